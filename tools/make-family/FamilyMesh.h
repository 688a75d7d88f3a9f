#pragma once
// FamilyMesh: a closed triangle mesh with one ground-truth part label per
// triangle, as the family generators build it (double precision, 0-based
// corners, counter-clockwise seen from outside).

#include <array>
#include <vector>

namespace family {

using Point = std::array<double, 3>;

struct FamilyMesh {
    std::vector<Point> positions;
    std::vector<std::array<int, 3>> triangles;
    std::vector<int> labels;  // one per triangle
};

// Six times the signed volume the triangles enclose (positive when they face
// outward).
double SignedVolume6(const FamilyMesh& mesh);

// Reverses every triangle when the mesh faces inward, so that it faces out.
void OrientOutward(FamilyMesh& mesh);

// The smallest interior angle over all triangles, in degrees.
double SmallestAngleDegrees(const FamilyMesh& mesh);

}  // namespace family
