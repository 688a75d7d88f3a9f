// Goblets: a solid foot, a stem with an optional knob and a hollow bowl with
// a flat rim, as one profile revolved around the y axis.
#include "FamilyRandom.h"
#include "RevolutionMesher.h"
#include "ShapeFamily.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace family {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Part labels of the profile pieces: foot, stem and bowl.
constexpr int kBase = 0, kStem = 1, kCup = 2;
// Each curve is sampled at 65 parameter values (0 to 1 in steps of 1/64); RevolveProfile later
// resamples them at the mesh spacing.
constexpr int kDense = 64;  // points per curved piece before resampling

struct GobletShape {
    double baseRadius, baseThickness, footRise;
    double stemRadius, stemHeight, knob;
    double cupRadius, cupHeight, bowlExponent, wall, bottom;
};

// Draws the fields in a fixed order from the generator, so changing that order changes every
// goblet made from a given seed.
GobletShape randomShape(FamilyRandom& random)
{
    GobletShape s;
    s.baseRadius = random.Uniform(0.30, 0.50);
    s.baseThickness = random.Uniform(0.02, 0.05);
    s.footRise = random.Uniform(0.05, 0.15);
    s.stemRadius = random.Uniform(0.035, 0.07);
    s.stemHeight = random.Uniform(0.25, 0.70);
    s.knob = random.Uniform(0.0, 0.8);
    s.cupRadius = random.Uniform(0.30, 0.55);
    s.cupHeight = random.Uniform(0.35, 0.80);
    s.bowlExponent = random.Uniform(1.5, 3.0);
    // A wall thinner than the stem keeps the inside of the bowl above its
    // outside everywhere.
    s.wall = std::min(random.Uniform(0.02, 0.035), 0.8 * s.stemRadius);
    s.bottom = random.Uniform(0.03, 0.08);
    return s;
}

ProfilePiece line(ProfilePoint a, ProfilePoint b, int label)
{
    return {{a, b}, label};
}

// Samples `at` at kDense + 1 evenly spaced parameters, t = 0 and t = 1 included, into one piece.
template <class Curve>
ProfilePiece curve(Curve at, int label)
{
    ProfilePiece piece;
    piece.label = label;
    for (int i = 0; i <= kDense; ++i)
        piece.points.push_back(at(static_cast<double>(i) / kDense));
    return piece;
}

// The profile runs from the axis under the foot, out and up the outside to the rim, and then down
// the inside of the bowl back to the axis. Because both ends lie at radius 0, RevolveProfile
// closes them with poles. Each piece starts where the previous one ends.
std::vector<ProfilePiece> profileOf(const GobletShape& s)
{
    std::vector<ProfilePiece> pieces;
    const double footTop = s.baseThickness + s.footRise;
    const double stemTop = footTop + s.stemHeight;
    const double rimTop = stemTop + s.cupHeight;
    const double inner = s.cupRadius - s.wall;

    pieces.push_back(line({0.0, 0.0}, {s.baseRadius, 0.0}, kBase));
    pieces.push_back(line({s.baseRadius, 0.0}, {s.baseRadius, s.baseThickness}, kBase));
    pieces.push_back(curve(
        [&](double t) {
            // The foot's top rises from the base's edge towards the stem; t^2.5 keeps it low near
            // the rim of the foot and lifts it steeply near the stem.
            return ProfilePoint{s.baseRadius + (s.stemRadius - s.baseRadius) * t,
                                s.baseThickness + s.footRise * std::pow(t, 2.5)};
        },
        kBase));
    pieces.push_back(curve(
        [&](double t) {
            // sin^2 is zero at both ends, so the stem meets the foot and the bowl at exactly
            // stemRadius. The knob is widest halfway up the stem, at stemRadius * (1 + knob).
            const double bump = std::sin(kPi * t);
            return ProfilePoint{s.stemRadius * (1.0 + s.knob * bump * bump), footTop + s.stemHeight * t};
        },
        kStem));
    pieces.push_back(curve(
        [&](double t) {
            // The outer bowl widens from stemRadius at stemTop to cupRadius at rimTop. With an
            // exponent above 1 the height grows slowly at first, giving a flat bottom and steep
            // sides.
            return ProfilePoint{s.stemRadius + (s.cupRadius - s.stemRadius) * t,
                                stemTop + s.cupHeight * std::pow(t, s.bowlExponent)};
        },
        kCup));
    // The flat rim, one wall thickness wide, pointing inwards.
    pieces.push_back(line({s.cupRadius, rimTop}, {inner, rimTop}, kCup));
    pieces.push_back(curve(
        [&](double t) {
            const double u = 1.0 - t;
            // The inside runs from the rim (u = 1: radius inner, height rimTop) down to the axis
            // at stemTop + bottom (u = 0), so the bowl's floor is `bottom` thick.
            return ProfilePoint{inner * u, stemTop + s.bottom + (s.cupHeight - s.bottom) * std::pow(u, s.bowlExponent)};
        },
        kCup));
    return pieces;
}

}  // namespace

FamilyModel MakeGoblet(std::uint32_t seed, int index, int triangles)
{
    // Family id 1 separates goblets from other families that share the seed and index.
    FamilyRandom random(seed, 1, static_cast<std::uint32_t>(index));
    const GobletShape shape = randomShape(random);
    // The request is jittered by ±25% per model and never falls below 200 triangles.
    const double target = std::max(200.0, triangles * random.Uniform(0.75, 1.25));
    const std::vector<ProfilePiece> profile = profileOf(shape);
    // A band of width h around radius r holds about 2 (2 pi r / h)
    // triangles: triangles ~ 2 area / h^2.
    const double spacing = std::sqrt(2.0 * RevolvedArea(profile) / target);

    char name[32];
    // For example, index 7 gives "goblet07".
    std::snprintf(name, sizeof name, "goblet%02d", index);
    return {name, RevolveProfile(profile, spacing)};
}

}  // namespace family
