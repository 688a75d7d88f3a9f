/*
 * Scores a triangle segmentation against a ground truth on the same mesh. CLabelOverlap supplies
 * the area-weighted overlap measures. CutDiscrepancy measures how far the cut edges of each
 * labelling lie from the other's, using geodesic distances scaled by the mesh's mean radius.
 * SetAccuracy matches labels over a whole set of models at once with a maximum-weight assignment
 * and reports each model's accuracy under that one matching.
 */
#include "coseg/SegmentationScores.h"

#include "coseg/GeodesicDist.h"
#include "geometry/TriMesh.h"
#include "numerics/Assignment.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace SegScores {

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<int> verticesOf(const std::vector<std::pair<int, int>>& edges, int vertexCount)
{
    std::vector<char> on(static_cast<std::size_t>(vertexCount), 0);
    for (const auto& [a, b] : edges)
        on[a] = on[b] = 1;
    std::vector<int> vertices;
    for (int v = 0; v < vertexCount; ++v)
        if (on[v])
            vertices.push_back(v);
    return vertices;
}

double edgeLength(const Tri::CTriMesh& mesh, const std::pair<int, int>& e)
{
    return (mesh.m_pVertices[e.first].m_position - mesh.m_pVertices[e.second].m_position).Length();
}

// Length-weighted mean over `edges` of the distance of their ends.
double meanEdgeDistance(const Tri::CTriMesh& mesh, const std::vector<std::pair<int, int>>& edges,
                        const std::vector<double>& distance)
{
    double weighted = 0.0, length = 0.0;
    for (const auto& e : edges) {
        const double l = edgeLength(mesh, e);
        // An edge of length 2 whose ends lie at distances 1 and 3 adds 2 * 2 = 4 to the weighted
        // sum and 2 to the length.
        weighted += l * 0.5 * (distance[e.first] + distance[e.second]);
        length += l;
    }
    // No edges, or only zero-length ones, give 0.
    return length > 0.0 ? weighted / length : 0.0;
}

}  // namespace

std::vector<double> TriangleAreas(const Tri::CTriMesh& mesh)
{
    // max(0, ...) turns a negative triangle count into an empty vector.
    std::vector<double> areas(static_cast<std::size_t>(std::max(0, mesh.m_nTriangles)));
    for (std::size_t t = 0; t < areas.size(); ++t)
        areas[t] = mesh.m_pTriangles[t].m_area;
    return areas;
}

std::vector<int> TriangleLabels(const Tri::CTriMesh& mesh)
{
    std::vector<int> labels(static_cast<std::size_t>(std::max(0, mesh.m_nTriangles)));
    for (std::size_t t = 0; t < labels.size(); ++t)
        labels[t] = mesh.m_pTriangles[t].m_label;
    return labels;
}

std::vector<std::pair<int, int>> CutEdges(const Tri::CTriMesh& mesh, const std::vector<int>& labels)
{
    std::vector<std::pair<int, int>> cuts;
    for (int e = 0; e < mesh.m_nEdges; ++e) {
        const Tri::CEdge& edge = mesh.m_pEdges[e];
        const int t0 = edge.m_tIdx[0], t1 = edge.m_tIdx[1];
        // Edges with a missing triangle on one side are never cuts.
        if (t0 < 0 || t1 < 0 || labels[t0] == labels[t1])
            continue;
        cuts.emplace_back(edge.m_vIdx[0], edge.m_vIdx[1]);
    }
    return cuts;
}

double MeanRadius(const Tri::CTriMesh& mesh)
{
    double total = 0.0, cx = 0.0, cy = 0.0, cz = 0.0;
    for (int t = 0; t < mesh.m_nTriangles; ++t) {
        const Tri::CTriangle& tri = mesh.m_pTriangles[t];
        total += tri.m_area;
        cx += tri.m_area * tri.m_center.x;
        cy += tri.m_area * tri.m_center.y;
        cz += tri.m_area * tri.m_center.z;
    }
    // The negated test also catches a NaN total.
    if (!(total > 0.0))
        return 0.0;
    cx /= total;
    cy /= total;
    cz /= total;
    double radius = 0.0;
    for (int t = 0; t < mesh.m_nTriangles; ++t) {
        const Tri::CTriangle& tri = mesh.m_pTriangles[t];
        const double dx = tri.m_center.x - cx, dy = tri.m_center.y - cy, dz = tri.m_center.z - cz;
        radius += tri.m_area * std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    return radius / total;
}

double CutDiscrepancy(const Tri::CTriMesh& mesh, const std::vector<int>& labels, const std::vector<int>& truth,
                      bool* ok)
{
    if (ok)
        *ok = true;
    const auto cutsA = CutEdges(mesh, labels), cutsB = CutEdges(mesh, truth);
    // Two unsegmented labellings agree exactly. When only one has cuts, there is no distance to
    // measure, so the result is NaN.
    if (cutsA.empty() && cutsB.empty())
        return 0.0;
    if (cutsA.empty() || cutsB.empty())
        return kNaN;
    const double radius = MeanRadius(mesh);
    if (!(radius > 0.0))
        return kNaN;
    // The engine takes a mutable mesh but only reads it.
    CGeodesicDist geodesics(const_cast<Tri::CTriMesh*>(&mesh));
    geodesics.SetAlgorithmType(1);
    std::vector<double> toA, toB;
    if (geodesics.Init() != 0 ||
        geodesics.BuildNearestSourceDistances(verticesOf(cutsA, mesh.m_nVertices), toA) != 0 ||
        geodesics.BuildNearestSourceDistances(verticesOf(cutsB, mesh.m_nVertices), toB) != 0) {
        if (ok)
            *ok = false;
        return kNaN;
    }
    // A piece of the mesh without cuts of the other side is never reached
    // (1e100): its cut edges take no part rather than swamp the mean.
    auto reached = [](std::vector<std::pair<int, int>> edges, const std::vector<double>& distance) {
        edges.erase(std::remove_if(edges.begin(), edges.end(),
                                   [&](const std::pair<int, int>& e) {
                                       return !(distance[e.first] < 1e99 && distance[e.second] < 1e99);
                                   }),
                    edges.end());
        return edges;
    };
    const auto fromA = reached(cutsA, toB), fromB = reached(cutsB, toA);
    if (fromA.empty() || fromB.empty())
        return kNaN;
    // The sum of both directed means, divided by the mean radius so the score does not depend on
    // the mesh's scale. Means 0.2 and 0.4 with radius 2 give 0.3.
    return (meanEdgeDistance(mesh, fromA, toB) + meanEdgeDistance(mesh, fromB, toA)) / radius;
}

Scores Score(const Tri::CTriMesh& mesh, const std::vector<int>& labels, const std::vector<int>& truth)
{
    const CLabelOverlap overlap(labels, truth, TriangleAreas(mesh));
    Scores s;
    s.randIndexError = overlap.RandIndexError();
    s.gce = overlap.GlobalConsistencyError();
    s.lce = overlap.LocalConsistencyError();
    s.hammingRm = overlap.HammingMissingRate();
    s.hammingRf = overlap.HammingFalseAlarmRate();
    s.hamming = 0.5 * (s.hammingRm + s.hammingRf);
    s.cutDiscrepancy = CutDiscrepancy(mesh, labels, truth);
    const std::vector<int> matching = overlap.BestMatching();
    // An empty matching while the labelling has labels means NaN.
    s.accuracy = matching.empty() && !overlap.labelsA().empty() ? kNaN : overlap.MatchedFraction(matching);
    return s;
}

SetMatching SetAccuracy(const std::vector<CLabelOverlap>& models)
{
    // The labels of every model, each side numbered once for the whole set.
    std::map<int, int> indexA, indexB;
    for (const CLabelOverlap& m : models) {
        for (int l : m.labelsA())
            indexA.emplace(l, 0);
        for (int l : m.labelsB())
            indexB.emplace(l, 0);
    }
    if (!CLabelOverlap::Matchable(indexA.size(), indexB.size()))
        return {};
    int next = 0;
    for (auto& entry : indexA)
        entry.second = next++;
    next = 0;
    std::vector<int> truthLabelOf;
    for (auto& entry : indexB) {
        entry.second = next++;
        truthLabelOf.push_back(entry.first);
    }
    const std::size_t na = indexA.size(), nb = indexB.size();
    std::vector<double> weights(na * nb, 0.0);
    for (const CLabelOverlap& m : models) {
        // Models without area add no weight but still get an accuracy below.
        if (!(m.totalArea() > 0.0))
            continue;
        for (const CLabelOverlap::Cell& c : m.cells())
            weights[static_cast<std::size_t>(indexA[m.labelsA()[c.a]]) * nb +
                    static_cast<std::size_t>(indexB[m.labelsB()[c.b]])] += c.area / m.totalArea();
    }
    const std::vector<int> matching = Assignment::MaximumWeightMatching(weights, na, nb);

    SetMatching result;
    for (const CLabelOverlap& m : models) {
        // This model's own label indices under the set's matching.
        std::vector<int> own(m.labelsA().size(), -1);
        for (std::size_t k = 0; k < own.size(); ++k) {
            // A negative entry means this label got no truth label in the set's matching.
            const int global = matching[static_cast<std::size_t>(indexA[m.labelsA()[k]])];
            if (global < 0)
                continue;
            const int truthLabel = truthLabelOf[static_cast<std::size_t>(global)];
            // The binary search relies on labelsB() being sorted ascending.
            const auto found = std::lower_bound(m.labelsB().begin(), m.labelsB().end(), truthLabel);
            // A truth label matched for the set but absent from this model leaves -1.
            if (found != m.labelsB().end() && *found == truthLabel)
                own[k] = static_cast<int>(found - m.labelsB().begin());
        }
        result.accuracies.push_back(m.MatchedFraction(own));
    }
    double sum = 0.0;
    for (double a : result.accuracies)
        sum += a;
    // Plain mean over models; an empty set gives 0.
    result.meanAccuracy = result.accuracies.empty() ? 0.0 : sum / static_cast<double>(result.accuracies.size());
    return result;
}

}  // namespace SegScores
