/*
 * Turns a 2D profile of (radius, height) pieces into a closed triangle mesh revolved about the y
 * axis. RevolveProfile resamples each piece at the mesh spacing and joins the pieces into one
 * sample chain. Each inner sample becomes a ring of vertices, with neighbouring rings offset by
 * half a step, and the two end samples become poles. Fans close the bands at the poles, zip fills
 * the bands between rings, and the result is oriented outward. RevolvedArea gives the surface
 * area, which callers use to choose the spacing.
 */
#include "RevolutionMesher.h"

#include <algorithm>
#include <cmath>

namespace family {

namespace {

constexpr double kPi = 3.14159265358979323846;

double distance(const ProfilePoint& a, const ProfilePoint& b)
{
    return std::hypot(a[0] - b[0], a[1] - b[1]);
}

// Samples at equal arc length along a polyline, both ends included.
std::vector<ProfilePoint> resample(const std::vector<ProfilePoint>& line, double spacing)
{
    // along[i] is the arc length from the start of the line to point i.
    std::vector<double> along(line.size(), 0.0);
    for (std::size_t i = 1; i < line.size(); ++i)
        along[i] = along[i - 1] + distance(line[i - 1], line[i]);
    const double length = along.back();
    // At least one step, so even a zero-length line yields both of its ends.
    const int steps = std::max(1, static_cast<int>(std::lround(length / spacing)));
    std::vector<ProfilePoint> samples;
    std::size_t segment = 1;
    for (int s = 0; s <= steps; ++s) {
        if (s == steps) {
            samples.push_back(line.back());
            break;
        }
        const double target = length * s / steps;
        // Targets only grow, so the segment search moves forward and never restarts. It needs a
        // line of at least two points.
        while (segment + 1 < line.size() && along[segment] < target)
            ++segment;
        const double span = along[segment] - along[segment - 1];
        // A zero-length segment would divide by zero, so it yields its start point.
        const double f = span > 0.0 ? (target - along[segment - 1]) / span : 0.0;
        const ProfilePoint& a = line[segment - 1];
        const ProfilePoint& b = line[segment];
        samples.push_back({a[0] + f * (b[0] - a[0]), a[1] + f * (b[1] - a[1])});
    }
    return samples;
}

struct Ring {
    int first = 0;   // index of its first vertex
    int count = 1;   // vertices (1 for a pole)
    double turn = 0; // angular offset in steps
};

double angleOf(const Ring& ring, int i)
{
    // turn = 0.5 shifts a ring by half a step, staggering its vertices between those of the ring
    // next to it.
    return 2.0 * kPi * (i + ring.turn) / ring.count;
}

// Triangles between two rings (neither a pole), walking both by angle.
void zip(const Ring& a, const Ring& b, int label, FamilyMesh& mesh)
{
    int i = 0, j = 0;
    while (i < a.count || j < b.count) {
        // Advances along whichever ring's next vertex comes first by angle; ties go to ring a.
        // After a full turn of both rings it has emitted a.count + b.count triangles.
        const bool advanceA = j == b.count || (i < a.count && angleOf(a, i + 1) <= angleOf(b, j + 1));
        const int ai = a.first + i % a.count, bj = b.first + j % b.count;
        if (advanceA) {
            mesh.triangles.push_back({ai, a.first + (i + 1) % a.count, bj});
            ++i;
        } else {
            mesh.triangles.push_back({ai, b.first + (j + 1) % b.count, bj});
            ++j;
        }
        mesh.labels.push_back(label);
    }
}

}  // namespace

// Each segment adds the lateral area of a cone frustum, π (r1 + r2) times its slant length.
double RevolvedArea(const std::vector<ProfilePiece>& pieces)
{
    double area = 0.0;
    for (const ProfilePiece& piece : pieces)
        for (std::size_t i = 1; i < piece.points.size(); ++i)
            area += kPi * (piece.points[i - 1][0] + piece.points[i][0]) *
                    distance(piece.points[i - 1], piece.points[i]);
    return area;
}

FamilyMesh RevolveProfile(const std::vector<ProfilePiece>& pieces, double spacing)
{
    // Samples along the whole profile and the label of the band after each.
    std::vector<ProfilePoint> samples;
    std::vector<int> bandLabels;
    for (const ProfilePiece& piece : pieces) {
        std::vector<ProfilePoint> s = resample(piece.points, spacing);
        // Every piece after the first begins with the previous piece's last sample, so that sample
        // is dropped.
        for (std::size_t i = samples.empty() ? 0 : 1; i < s.size(); ++i)
            samples.push_back(s[i]);
        // One band per gap between consecutive samples, so bandLabels[k] labels the band from
        // sample k to sample k+1.
        bandLabels.insert(bandLabels.end(), s.size() - 1, piece.label);
    }

    FamilyMesh mesh;
    std::vector<Ring> rings;
    for (std::size_t k = 0; k < samples.size(); ++k) {
        Ring ring;
        ring.first = static_cast<int>(mesh.positions.size());
        // The first and last samples become single vertices on the axis, whatever their radius.
        const bool pole = k == 0 || k + 1 == samples.size();
        const double r = samples[k][0], y = samples[k][1];
        if (pole) {
            mesh.positions.push_back({0.0, y, 0.0});
        } else {
            // About circumference / spacing vertices, and at least 3.
            ring.count = std::max(3, static_cast<int>(std::lround(2.0 * kPi * r / spacing)));
            // Odd samples take the half-step offset.
            ring.turn = (k % 2) * 0.5;
            for (int i = 0; i < ring.count; ++i) {
                const double a = angleOf(ring, i);
                mesh.positions.push_back({r * std::cos(a), y, r * std::sin(a)});
            }
        }
        rings.push_back(ring);
    }

    const std::size_t last = rings.size() - 1;
    for (std::size_t k = 0; k < last; ++k) {
        const Ring& a = rings[k];
        const Ring& b = rings[k + 1];
        const int label = bandLabels[k];
        if (k == 0) {  // fan around the first pole
            for (int j = 0; j < b.count; ++j) {
                // Corners are ordered so that this fan winds the same way as the zipped bands;
                // OrientOutward then flips all of them together if needed.
                mesh.triangles.push_back({a.first, b.first + (j + 1) % b.count, b.first + j});
                mesh.labels.push_back(label);
            }
        } else if (k + 1 == last) {  // fan around the last pole
            for (int i = 0; i < a.count; ++i) {
                mesh.triangles.push_back({a.first + i, a.first + (i + 1) % a.count, b.first});
                mesh.labels.push_back(label);
            }
        } else {
            zip(a, b, label, mesh);
        }
    }
    // Winding is settled by the signed volume rather than assumed from the profile's direction.
    OrientOutward(mesh);
    return mesh;
}

}  // namespace family
