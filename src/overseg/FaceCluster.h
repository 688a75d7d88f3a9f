#pragma once
// CFaceCluster: bottom-up clustering of a mesh's triangles. Every triangle
// starts as a cluster of its own; the pair of adjacent clusters with the
// highest merge priority is merged until the requested number of clusters is
// left. The priority grows with the flatness of the common border and shrinks
// with the clusters' areas, so creases (all of them, or only the concave or
// only the convex ones) end up as borders.
//
// Edges with a single triangle (open boundaries) take no part: they carry no
// weight and join nothing. When the mesh has more separate pieces than the
// requested count, clustering stops once no adjacent pair is left.

#include <vector>

namespace Tri {
class CTriMesh;
}

class CFaceCluster {
public:
    // Binds the mesh (not owned). The mesh needs its topology, normals,
    // centroids and areas.
    explicit CFaceCluster(Tri::CTriMesh* mesh);

    // 0 every crease counts, 1 only concave ones, -1 only convex ones.
    // Stored as given.
    void setBoundaryOption(int option) { nBoundaryOption = option; }

    // Computes weights and areas, then clusters into `count` clusters
    // (clamped to 1..triangle count). Fills `labels` with one cluster index
    // per triangle and returns the number of clusters formed.
    int run(int count, std::vector<int>& labels);

    // The steps of run, public so that each can be checked on its own.
    void calcEdgeWeights();
    void calcFaceAreas();
    int cluster(std::vector<int>& labels);
    // Merge priority of two clusters with border weight W and areas a1, a2,
    // evaluated in single precision.
    double mergeCost(double W, double a1, double a2) const;

    const std::vector<float>& edgeWeights() const { return vfEdgeWeight; }
    const std::vector<float>& faceAreas() const { return vfFaceArea; }

    float fMinWeight = 0.1f;   // weight of the sharpest edge
    float fAngleExp = 0.33f;   // exponent of the normalised dihedral angle
    float fAreaExp = 1.0f;     // exponent of the cluster areas in the priority
    int nBoundaryOption = 1;
    int nPatches = 0;

private:
    Tri::CTriMesh* mesh;
    std::vector<float> vfEdgeWeight;  // one per mesh edge
    std::vector<float> vfFaceArea;    // triangle area / total area
};
