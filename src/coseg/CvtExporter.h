#pragma once
// CCvtExporter: the ".cvt" file of the external sample-point tool for one
// normalised mesh: sample points, each attached to its nearest triangle, and
// the triangle graph with one crease weight per triangle edge.
//
// Crease weight of the edge between triangles t and u: the dihedral angle
// between their normals (at most 1 radian) divided by the largest such angle
// of the mesh, raised to kAngleExponent, and scaled by kConvexFactor when
// the edge is convex. An edge without a neighbour (open boundary) has weight
// 0 and is written with neighbour -1; a flat mesh has weight 0 everywhere.
//
// The mesh must outlive the exporter; it is not changed.

#include "base/Vector3.h"

#include <string>
#include <vector>

namespace Tri {
class CTriMesh;
}

class CCvtExporter {
public:
    static constexpr float kAngleExponent = 0.33f;
    static constexpr float kConvexFactor = 0.1f;
    static constexpr int kNearestCentroids = 5;

    explicit CCvtExporter(const Tri::CTriMesh& mesh);

    // Sample-point file: a count n, then n points of three numbers each. A
    // file that cannot be read, with a count that is negative or not a
    // number, or with fewer than n points of finite numbers, is refused with
    // a console message naming it (false, no points kept).
    bool loadSamplePoints(const std::string& path);
    // The nearest triangle (by centroid) of every sample.
    void mapSamplesToTriangles();
    // The weights of every triangle edge, with their console lines.
    void calcCreaseWeights();
    // Writes the ".cvt" file; false (with a console message) when it cannot
    // be written.
    bool saveCvtFile(const std::string& path) const;

    const std::vector<Vector3>& samplePoints() const { return m_smpPts; }  // vSmpPts
    const std::vector<int>& sampleTriangles() const { return m_smpTri; }   // vnSmpTri
    const std::vector<Vector3>& edgeWeights() const { return m_edgeWeight; }  // vEdgeWeight

private:
    const Tri::CTriMesh& m_mesh;
    std::vector<Vector3> m_smpPts;
    std::vector<int> m_smpTri;
    std::vector<Vector3> m_edgeWeight;  // component k: edge k of the triangle
};
