// Four-legged figures: a rounded box body cut into about square cells, four
// legs extruded from its bottom corner cells, a neck and head from the upper
// middle cell of its front, a tail from the upper middle cell of its back;
// then Catmull-Clark subdivision rounds everything off. Each coarse quad
// carries its part, so the part borders are the loops where the limbs leave
// the body.
#include "FamilyRandom.h"
#include "QuadMesh.h"
#include "ShapeFamily.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace family {

namespace {

constexpr int kBody = 0, kHead = 1, kLeg = 2, kTail = 3;

struct QuadrupedShape {
    double length, height, width;
    double legLength, legThickness, legSplay;
    double neckLength, neckRise, headSize, headLength, snout;
    double tailLength, tailDroop;
};

QuadrupedShape randomShape(FamilyRandom& random)
{
    QuadrupedShape s;
    s.length = random.Uniform(1.2, 1.8);
    s.height = random.Uniform(0.40, 0.60);
    s.width = random.Uniform(0.40, 0.60);
    s.legLength = random.Uniform(0.45, 0.95);
    s.legThickness = random.Uniform(0.7, 0.9);
    s.legSplay = random.Uniform(0.0, 0.08);
    s.neckLength = random.Uniform(0.25, 0.55);
    s.neckRise = random.Uniform(0.2, 0.9);
    s.headSize = random.Uniform(1.3, 1.7);
    s.headLength = random.Uniform(1.5, 2.5);
    s.snout = random.Uniform(0.15, 0.35);
    s.tailLength = random.Uniform(0.35, 0.75);
    s.tailDroop = random.Uniform(0.0, 0.5);
    return s;
}

double length(const Point& p)
{
    return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
}

// Pulls the box's vertices onto a superellipsoid (exponent 3) through the
// same centre and half extents, so that the body is rounded but its cells
// keep their places.
void roundBody(QuadMesh& mesh, const Point& centre, const Point& half)
{
    for (Point& p : mesh.positions) {
        double sum = 0.0;
        for (int a = 0; a < 3; ++a)
            sum += std::pow(std::fabs((p[a] - centre[a]) / half[a]), 3.0);
        const double s = std::cbrt(sum);
        for (int a = 0; a < 3; ++a)
            p[a] = centre[a] + (p[a] - centre[a]) / s;
    }
}

// Extrudes `quad` along `offset` in equal steps, its cross-section scaled
// to `scale` at the end and, when `turn` is set, its cap turned step by step
// towards `offset` (by at most 15 degrees a step). Subdivision narrows a limb to about half its cage but keeps its
// length, so steps are half as long as the cap is wide: the subdivided
// walls come out about square.
void extrudeLimb(QuadMesh& mesh, int quad, const Point& offset, double scale, int label, bool turn = true)
{
    const auto& q = mesh.quads[quad];
    double width = 0.0;
    for (int k = 0; k < 4; ++k) {
        const Point& a = mesh.positions[q[k]];
        const Point& b = mesh.positions[q[(k + 1) % 4]];
        width += length({a[0] - b[0], a[1] - b[1], a[2] - b[2]}) / 4;
    }
    width *= (1.0 + scale) / 2;
    const double distance = length(offset);
    const Point direction{offset[0] / distance, offset[1] / distance, offset[2] / distance};
    const Point normal = mesh.Normal(quad);
    Point axis{normal[1] * direction[2] - normal[2] * direction[1], normal[2] * direction[0] - normal[0] * direction[2],
               normal[0] * direction[1] - normal[1] * direction[0]};
    const double sine = length(axis);
    const double angle = std::atan2(sine, normal[0] * direction[0] + normal[1] * direction[1] + normal[2] * direction[2]);
    for (double& a : axis)
        a = sine > 1e-12 ? a / sine : 0.0;
    const int steps = std::max(1, static_cast<int>(std::lround(1.6 * distance / width)));
    // At most 15 degrees of turn per step: more squeezes the walls on the
    // inside of the bend. What is left over shears the walls instead.
    const double stepTurn = std::min(angle / steps, 15.0 * 3.14159265358979323846 / 180.0);

    const Point step{offset[0] / steps, offset[1] / steps, offset[2] / steps};
    const double stepScale = std::pow(scale, 1.0 / steps);
    for (int i = 0; i < steps; ++i) {
        mesh.Extrude(quad, step, stepScale, label);
        if (turn && sine > 1e-12)
            mesh.Turn(quad, axis, stepTurn);
    }
}

// `distance` along the outward normal of `quad`. Every limb starts with
// such a stump whose cap is then made square: the rounded body's cells tilt
// and are squeezed near its edges, and a limb grown from the square keeps
// well-shaped walls.
Point outward(const QuadMesh& mesh, int quad, double distance)
{
    const Point n = mesh.Normal(quad);
    return {n[0] * distance, n[1] * distance, n[2] * distance};
}

QuadMesh coarseFigure(const QuadrupedShape& s)
{
    const double x = s.length / 2, z = s.width / 2;
    const double bottom = s.legLength, top = bottom + s.height;
    // About square cells, three across the width: limbs leave the body as
    // square stumps and no quad is much longer than wide.
    const double cell = s.width / 3;
    const int nx = std::max(3, static_cast<int>(std::lround(s.length / cell)));
    const int ny = std::max(2, static_cast<int>(std::lround(s.height / cell)));
    const double cellX = s.length / nx, cellY = s.height / ny;
    QuadMesh mesh = QuadMesh::Box({-x, bottom, -z}, {x, top, z}, nx, ny, 3, kBody);
    roundBody(mesh, {0.0, (bottom + top) / 2, 0.0}, {x, s.height / 2, z});

    // Legs from the four bottom corner cells: a short stump narrows the
    // cell to the leg, then the leg tapers to the ground.
    for (int ix : {-1, 1})
        for (int iz : {-1, 1}) {
            const int q = mesh.FaceNear(1, -1, {ix * (x - cellX / 2), bottom, iz * (z - cell / 2)});
            extrudeLimb(mesh, q, outward(mesh, q, cell * 0.4), 1.0, kLeg, false);
            mesh.MakeSquare(q, cell * s.legThickness);
            extrudeLimb(mesh, q, {ix * s.legSplay, -s.legLength, iz * s.legSplay}, 0.8, kLeg);
        }

    // Neck and head from the front (+x), upper middle cell.
    int q = mesh.FaceNear(0, 1, {x, top - cellY / 2, 0.0});
    extrudeLimb(mesh, q, outward(mesh, q, cell * 0.3), 1.0, kHead, false);
    mesh.MakeSquare(q, cell * 0.85);
    const Point neck{std::cos(s.neckRise), std::sin(s.neckRise), 0.0};
    extrudeLimb(mesh, q, {neck[0] * s.neckLength, neck[1] * s.neckLength, 0.0}, 0.85, kHead);
    // The head widens out of the neck, then bends halfway towards looking
    // ahead and slightly down.
    extrudeLimb(mesh, q, outward(mesh, q, cell * 0.3), s.headSize, kHead, false);
    Point head{neck[0] + 1.5, neck[1] - 0.25, 0.0};
    const double h = 1.0 / length(head);
    head = {head[0] * h, head[1] * h, 0.0};
    extrudeLimb(mesh, q, {head[0] * cell * s.headLength, head[1] * cell * s.headLength, 0.0}, 1.0, kHead);
    extrudeLimb(mesh, q, {head[0] * s.snout, head[1] * s.snout, 0.0}, 0.65, kHead);

    // Tail from the back (-x), upper middle cell, thinning as it goes.
    q = mesh.FaceNear(0, -1, {-x, top - cellY / 2, 0.0});
    extrudeLimb(mesh, q, outward(mesh, q, cell * 0.3), 1.0, kTail, false);
    mesh.MakeSquare(q, cell * 0.7);
    extrudeLimb(mesh, q, {-s.tailLength, -s.tailDroop * s.tailLength, 0.0}, 0.6, kTail);
    return mesh;
}

}  // namespace

FamilyModel MakeQuadruped(std::uint32_t seed, int index, int triangles)
{
    FamilyRandom random(seed, 2, static_cast<std::uint32_t>(index));
    const QuadrupedShape shape = randomShape(random);
    QuadMesh mesh = coarseFigure(shape);

    // The subdivision level and quad split whose triangle count comes
    // nearest to the request: 2 or 4 triangles per quad, quads x 4 per level.
    int bestLevels = 1;
    bool bestCentre = false;
    long bestGap = -1;
    for (int levels = 1; levels <= 3; ++levels)
        for (bool centre : {false, true}) {
            const long count = static_cast<long>(mesh.quads.size()) * (1L << (2 * levels)) * (centre ? 4 : 2);
            const long gap = std::labs(count - triangles);
            if (bestGap < 0 || gap < bestGap) {
                bestGap = gap;
                bestLevels = levels;
                bestCentre = centre;
            }
        }
    for (int level = 0; level < bestLevels; ++level)
        mesh = CatmullClark(mesh);

    char name[32];
    std::snprintf(name, sizeof name, "quadruped%02d", index);
    FamilyMesh triangulated = Triangulate(mesh, bestCentre);
    OrientOutward(triangulated);
    return {name, std::move(triangulated)};
}

}  // namespace family
