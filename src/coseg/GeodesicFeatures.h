#pragma once
// The per-triangle geodesic descriptors computed from an all-pairs vertex
// distance matrix: average geodesic distance (AGD) and standard shape
// context (SC). The matrix is the lower triangle of CGeodesicDist's form 2:
// row i holds the i+1 distances from vertex i to vertices 0..i (+inf for a
// vertex in another piece of the mesh).
//
// Work is spread over `threads` threads (0 = one per core) in blocks whose
// results do not depend on the thread that computes them, so every thread
// count gives the same values.

#include "base/Vector3.h"

#include <array>
#include <cstddef>
#include <vector>

namespace Tri {
class CTriMesh;
}

namespace GeoFeatures {

using DistanceMatrix = std::vector<std::vector<float>>;
using Corners = std::vector<std::array<int, 3>>;  // three vertex indices per triangle

// The mesh's triangle corners and triangle normals, in triangle order.
Corners CornersOf(const Tri::CTriMesh& mesh);
std::vector<Vector3> NormalsOf(const Tri::CTriMesh& mesh);

// Per vertex, the mean distance to every other vertex it can reach (summed in
// double, in increasing vertex order). Unreachable vertices of other pieces
// take no part, so a model made of several pieces gets each piece's own
// averages instead of infinity; a vertex that reaches nothing gets 0.
std::vector<double> VertexAverageDistances(const DistanceMatrix& distances, unsigned threads = 0);

// Per triangle, the mean of its three corners' values, as float.
std::vector<float> TriangleAverages(const std::vector<double>& vertexValues, const Corners& corners);

// F rows of radial x angular counts (row-major, distance bin first). For
// triangle i, every other triangle j adds 1 to the bin of
//   - the min-max normalised ln of the mean distance over the 9 corner pairs
//     of i and j (into `radial` bins), and
//   - the angle between the two normals (into `angular` bins over [0, pi]).
// The 9-pair sum is gathered from the summed distance rows of i's corners.
// Non-finite log distances (another piece: +inf, coinciding corners: -inf)
// go to the last and first distance bin; when every other triangle has the
// same mean distance they all go to bin 0. Every row sums to F - 1.
// False (rows emptied) when memory runs out.
bool ShapeContextRows(const DistanceMatrix& distances, const Corners& corners, const std::vector<Vector3>& normals,
                      int radial, int angular, std::vector<std::vector<float>>& rows, unsigned threads = 0);

// The angle bin of a normal pair's angle (radians, already limited to
// [0, 3.1415926]) and the bin count: A - 1 at the limit, else
// floor(theta * A / 3.1415926) with theta * A a float product divided in
// double precision (a pair on a bin edge stays in the lower bin).
int AngleBin(float theta, int angular);
// The angle between two unit normals as the descriptor takes it: acos of the
// single-precision dot product clamped to [-1, 1], limited to [0, 3.1415926].
float NormalAngle(const Vector3& a, const Vector3& b);

// Bytes the distance matrix of `vertices` vertices takes (its floats and the
// bookkeeping of its rows).
std::size_t DistanceMatrixBytes(std::size_t vertices);
// True when a matrix of `vertices` vertices fits in `availableBytes` with a
// tenth left over for everything else.
bool DistanceMatrixFits(std::size_t vertices, std::size_t availableBytes);
// The memory the machine has free now (MemAvailable, else free pages).
std::size_t AvailableMemoryBytes();
// Makes AvailableMemoryBytes report `bytes` (0: the machine's own figure
// again), so the out-of-memory path can be exercised.
void SetAvailableMemoryOverride(std::size_t bytes);

}  // namespace GeoFeatures
