/*
 * Measures a triangle mesh and corrects its winding. SignedVolume6 sums one triple product per
 * triangle, OrientOutward reads the sign of that sum to decide whether to flip every triangle, and
 * SmallestAngleDegrees scans every corner of every triangle for the sharpest one, as a quality
 * measure.
 */
#include "FamilyMesh.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace family {

namespace {

Point minus(const Point& a, const Point& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

double dot(const Point& a, const Point& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double angleAt(const Point& corner, const Point& a, const Point& b)
{
    const Point u = minus(a, corner), v = minus(b, corner);
    // The cosine of the angle between the two edges leaving the corner, from their dot product
    // over the product of their lengths.
    const double c = dot(u, v) / std::sqrt(dot(u, u) * dot(v, v));
    // Rounding can push the cosine just past -1 or 1, where acos returns NaN; clamping keeps the
    // angle at 0 or 180 degrees instead.
    return std::acos(std::clamp(c, -1.0, 1.0));
}

}  // namespace

double SignedVolume6(const FamilyMesh& mesh)
{
    double volume = 0.0;
    for (const auto& t : mesh.triangles) {
        const Point& a = mesh.positions[t[0]];
        const Point& b = mesh.positions[t[1]];
        const Point& c = mesh.positions[t[2]];
        // a · (b × c) is six times the signed volume of the tetrahedron from the origin to the
        // triangle; over a closed mesh the origin's share cancels, leaving the enclosed volume.
        volume += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                  a[2] * (b[0] * c[1] - b[1] * c[0]);
    }
    return volume;
}

void OrientOutward(FamilyMesh& mesh)
{
    // Zero counts as outward, so a flat mesh or one with no triangles is left as it is.
    if (SignedVolume6(mesh) >= 0.0)
        return;
    // Swapping two corners reverses a triangle's winding and negates its term, so the total
    // changes sign.
    for (auto& t : mesh.triangles)
        std::swap(t[1], t[2]);
}

double SmallestAngleDegrees(const FamilyMesh& mesh)
{
    // Starting at 180 means a mesh without triangles reports 180.
    double smallest = 180.0;
    for (const auto& t : mesh.triangles)
        for (int k = 0; k < 3; ++k) {
            const double a = angleAt(mesh.positions[t[k]], mesh.positions[t[(k + 1) % 3]],
                                     mesh.positions[t[(k + 2) % 3]]);
            smallest = std::min(smallest, a * 180.0 / 3.14159265358979323846);
        }
    return smallest;
}

}  // namespace family
