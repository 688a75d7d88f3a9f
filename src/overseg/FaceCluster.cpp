// Edge weights and normalised areas of CFaceCluster; the greedy merging
// itself is ClusterMerger's.

#include "overseg/FaceCluster.h"

#include "geometry/TriMesh.h"
#include "overseg/ClusterMerger.h"

#include <algorithm>
#include <cmath>


CFaceCluster::CFaceCluster(Tri::CTriMesh* mesh_) : mesh(mesh_) {}

int CFaceCluster::run(int count, std::vector<int>& labels)
{
    nPatches = count;
    calcEdgeWeights();
    calcFaceAreas();
    return cluster(labels);
}

void CFaceCluster::calcEdgeWeights()
{
    const int nEdges = mesh->m_nEdges;
    const Tri::CTriangle* tris = mesh->m_pTriangles;
    // One pass over the edges reads the two triangles of each (the costly
    // part) and keeps the angle and whether the option flattens the edge;
    // the second pass needs only these and the maximum angle.
    std::vector<float> angle(nEdges, 0.0f);
    std::vector<char> flattened(nEdges, 1);  // also every edge without two triangles
    float maxAngle = 0.0f;
    for (int i = 0; i < nEdges; ++i) {
        const Tri::CEdge& e = mesh->m_pEdges[i];
        if (!IsClusterEdge(*mesh, i))
            continue;
        const Tri::CTriangle& t0 = tris[e.m_tIdx[0]];
        const Tri::CTriangle& t1 = tris[e.m_tIdx[1]];
        float c = t0.m_normal.Dot(t1.m_normal);
        c = std::min(1.0f, std::max(-1.0f, c));
        // Every dihedral deviation above one radian counts as one radian.
        const float theta = std::min(std::acos(c), 1.0f);
        angle[i] = theta;
        maxAngle = std::max(maxAngle, theta);  // taken before the concave/convex filter
        const Vector3 d = t0.m_center - t1.m_center;
        const float s = d.Dot(t1.m_normal) - d.Dot(t0.m_normal);  // > 0 concave, < 0 convex
        flattened[i] = (nBoundaryOption > 0 && s < 0.0f) || (nBoundaryOption < 0 && s > 0.0f);
    }

    vfEdgeWeight.assign(nEdges, 1.0f);
    for (int i = 0; i < nEdges; ++i) {
        // A mesh without any bend (a flat sheet) leaves every edge flat
        // instead of dividing zero by zero.
        const float theta = flattened[i] || !(maxAngle > 0.0f) ? 0.0f : angle[i] / maxAngle;
        // A flat edge weighs exactly 1 (0 to any power is 0): no pow needed.
        if (theta > 0.0f)
            vfEdgeWeight[i] = 1.0f - (1.0f - fMinWeight) * std::pow(theta, fAngleExp);
    }
}

void CFaceCluster::calcFaceAreas()
{
    const int n = mesh->m_nTriangles;
    vfFaceArea.assign(n, 0.0f);
    const float total = mesh->m_totalArea;
    // A mesh of zero area leaves every normalised area at zero.
    if (!(total > 0.0f))
        return;
    for (int i = 0; i < n; ++i)
        vfFaceArea[i] = mesh->m_pTriangles[i].m_area / total;
}

double CFaceCluster::mergeCost(double W, double a1, double a2) const
{
    const float w = static_cast<float>(W);
    const float f1 = static_cast<float>(a1);
    const float f2 = static_cast<float>(a2);
    const float p1 = fAreaExp == 1.0f ? f1 : std::pow(f1, fAreaExp);
    const float p2 = fAreaExp == 1.0f ? f2 : std::pow(f2, fAreaExp);
    const float cost = w / p1 + w / p2;
    // Zero-area clusters give an infinite priority; 0/0 (no border weight
    // can be zero, but keep the heap order total) is taken as infinite too.
    return std::isnan(cost) ? HUGE_VAL : static_cast<double>(cost);
}

int CFaceCluster::cluster(std::vector<int>& labels)
{
    const int F = mesh->m_nTriangles;
    labels.assign(F, -1);
    if (F <= 0)
        return 0;
    const int K = std::min(std::max(nPatches, 1), F);
    ClusterMerger merger(*this, *mesh, vfEdgeWeight, vfFaceArea, K);
    const int merges = merger.mergeAll();
    return merger.label(merges, labels);
}
