// CBoundaryRefiner: regions, their geodesic centres, and one minimum cut per
// pair of neighbouring regions.

#include "coseg/BoundaryRefiner.h"

#include "base/Progress.h"

#include "coseg/CoSeg.h"
#include "geometry/TriMesh.h"
#include "coseg/GeodesicDist.h"
#include "numerics/MaxFlowGraph.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

// Triangles whose vertices are much closer to one centre than to the other
// are fixed to that centre's region.
constexpr float kSeedThreshold = 0.3f;
// Terminal capacity of a seed: more than any cut through the fuzzy region.
constexpr float kSeedWeight = 100000.0f;
// Normal deviations below this count as flat.
constexpr float kFlatDeviation = 0.0001f;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The ascending, distinct vertices of the given triangles.
std::vector<int> VerticesOf(const Tri::CTriMesh& mesh, const std::vector<int>& triangles)
{
    std::vector<int> vertices;
    vertices.reserve(triangles.size() * 3);
    for (int t : triangles)
        for (int k = 0; k < 3; ++k)
            vertices.push_back(mesh.m_pTriangles[t].m_vIdx[k]);
    std::sort(vertices.begin(), vertices.end());
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
    return vertices;
}

}  // namespace

CBoundaryRefiner::CBoundaryRefiner(Tri::CTriMesh* mesh) : m_mesh(mesh)
{
    vnRegion.resize(static_cast<size_t>(std::max(0, mesh->m_nTriangles)));
    for (int t = 0; t < mesh->m_nTriangles; ++t)
        vnRegion[t] = mesh->m_pTriangles[t].m_label;
}

CBoundaryRefiner::~CBoundaryRefiner() = default;

bool CBoundaryRefiner::run()
{
    buildRegions();
    if (!refineAllPairs())
        return false;
    for (int t = 0; t < m_mesh->m_nTriangles; ++t)
        m_mesh->m_pTriangles[t].m_label = vnRegionLabel[vnRegion[t]];
    return true;
}

void CBoundaryRefiner::buildRegions()
{
    // Connected pieces of equal label in the order of their lowest triangle;
    // -1 is a label like any other, so its pieces are regions too.
    int pieces = 0;
    vnRegion = CCoSeg::connectedRegionLabels(*m_mesh, &pieces);
    vnRegionLabel.assign(static_cast<size_t>(pieces), 0);
    for (int t = m_mesh->m_nTriangles - 1; t >= 0; --t)
        vnRegionLabel[vnRegion[t]] = m_mesh->m_pTriangles[t].m_label;
}

std::vector<std::pair<int, int>> CBoundaryRefiner::neighbourPairs() const
{
    std::vector<std::pair<int, int>> pairs;
    for (int e = 0; e < m_mesh->m_nEdges; ++e) {
        const Tri::CEdge& edge = m_mesh->m_pEdges[e];
        if (edge.m_tIdx[0] < 0 || edge.m_tIdx[1] < 0)
            continue;  // open boundary
        const int r0 = vnRegion[edge.m_tIdx[0]], r1 = vnRegion[edge.m_tIdx[1]];
        if (r0 >= 0 && r1 >= 0 && r0 != r1)
            pairs.emplace_back(std::min(r0, r1), std::max(r0, r1));
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

bool CBoundaryRefiner::initGeodesics()
{
    if (m_geodesics)
        return true;
    if (m_geodesicsFailed)
        return false;
    // One engine serves the centres and every pair: the geometry does not
    // change during a run, only the regions do.
    auto geodesics = std::make_unique<CGeodesicDist>(m_mesh);
    geodesics->SetAlgorithmType(1);
    if (geodesics->Init() != 0 || !geodesics->Algorithm()) {
        m_geodesicsFailed = true;
        return false;
    }
    m_geodesics = std::move(geodesics);
    return true;
}

bool CBoundaryRefiner::regionCentres(std::vector<int>& centres)
{
    const Clock::time_point start = Clock::now();
    if (!initGeodesics())
        return false;
    const int regionCount = static_cast<int>(vnRegionLabel.size());
    // Triangles of each region, by counting sort.
    std::vector<int> offset(static_cast<size_t>(regionCount) + 1, 0);
    for (int r : vnRegion)
        if (r >= 0)
            ++offset[r + 1];
    for (int q = 0; q < regionCount; ++q)
        offset[q + 1] += offset[q];
    std::vector<int> trianglesByRegion(static_cast<size_t>(offset[regionCount]));
    {
        std::vector<int> fill(offset.begin(), offset.end() - 1);
        for (int t = 0; t < m_mesh->m_nTriangles; ++t)
            if (vnRegion[t] >= 0)
                trianglesByRegion[fill[vnRegion[t]]++] = t;
    }

    centres.assign(static_cast<size_t>(regionCount), -1);
    for (int q = 0; q < regionCount; ++q) {
        const std::vector<int> triangles(trianglesByRegion.begin() + offset[q], trianglesByRegion.begin() + offset[q + 1]);
        const std::vector<int> P = VerticesOf(*m_mesh, triangles);
        // Row sums of the all-pairs distance matrix of P, each accumulated in
        // single precision in column order, without holding the matrix: row
        // j's columns before j arrive with the earlier rows.
        std::vector<float> sums(P.size(), 0.0f);
        const int status = m_geodesics->ForEachPairwiseRow(P, [&sums](std::size_t j, const double* d, std::size_t n) {
            for (std::size_t k = 0; k < n; ++k) {
                const std::size_t l = j + 1 + k;
                sums[j] = static_cast<float>(sums[j] + d[k]);
                sums[l] = static_cast<float>(sums[l] + d[k]);
            }
        });
        if (status != 0)
            return false;
        // The smallest sum wins, the last of equal ones. The search starts
        // above every sum, so that large regions (sums beyond any fixed
        // bound) still get a centre.
        float best = std::numeric_limits<float>::infinity();
        int centre = P.empty() ? -1 : P.front();
        for (size_t j = 0; j < P.size(); ++j)
            if (sums[j] <= best) {
                best = sums[j];
                centre = P[j];
            }
        centres[q] = centre;
        std::printf("%d ", q);
        std::fflush(stdout);
    }
    std::printf("\n");
    std::fflush(stdout);
    m_times.centres += SecondsSince(start);
    return true;
}

bool CBoundaryRefiner::refineAllPairs()
{
    // Pairs and centres come from the regions as built; the cuts then move
    // the borders one pair after another.
    const std::vector<std::pair<int, int>> pairs = neighbourPairs();
    std::vector<int> centres;
    {
        // The geodesic rows of the centre search poll for a cancel.
        Progress::Task task("region centres", 0);
        if (!regionCentres(centres))
            return false;
    }
    Progress::Task task("boundary refinement", static_cast<double>(pairs.size()));
    for (const auto& [s, d] : pairs) {
        task.Checkpoint();
        std::printf("patch pair = %d %d\n", s, d);
        std::fflush(stdout);
        if (!refinePair(centres[s], centres[d]))
            return false;
        task.Advance();
    }
    return true;
}

int CBoundaryRefiner::regionAtVertex(int v) const
{
    const Tri::CVertex& vertex = m_mesh->m_pVertices[v];
    for (int k = 0; k < vertex.m_nFaces; ++k)
        if (vnRegion[vertex.m_pFaces[k]] >= 0)
            return vnRegion[vertex.m_pFaces[k]];
    return -1;
}

bool CBoundaryRefiner::buildPairGraph(int cA, int cB, PairGraph& graph)
{
    if (!initGeodesics())
        return false;
    const Tri::CTriangle* tris = m_mesh->m_pTriangles;
    const int A = regionAtVertex(cA), B = regionAtVertex(cB);
    graph = PairGraph();
    graph.regionA = A;
    graph.regionB = B;
    if (A < 0 || B < 0)
        return true;  // nothing to cut
    auto inPair = [&](int t) { return t >= 0 && (vnRegion[t] == A || vnRegion[t] == B); };

    std::vector<int> nodeOf(static_cast<size_t>(m_mesh->m_nTriangles), -1);
    for (int t = 0; t < m_mesh->m_nTriangles; ++t)
        if (inPair(t)) {
            nodeOf[t] = static_cast<int>(graph.triangles.size());
            graph.triangles.push_back(t);
        }

    // Edges with both triangles in the pair, in mesh edge order; edges on an
    // open boundary have no second triangle and are left out.
    std::vector<int> edgeIds;
    for (int t : graph.triangles)
        for (int k = 0; k < 3; ++k)
            if (tris[t].m_eIdx[k] >= 0)
                edgeIds.push_back(tris[t].m_eIdx[k]);
    std::sort(edgeIds.begin(), edgeIds.end());
    edgeIds.erase(std::unique(edgeIds.begin(), edgeIds.end()), edgeIds.end());
    std::vector<float> deviation;
    float deviationSum = 0.0f;
    for (int e : edgeIds) {
        const Tri::CEdge& edge = m_mesh->m_pEdges[e];
        const int t0 = edge.m_tIdx[0], t1 = edge.m_tIdx[1];
        if (!inPair(t0) || !inPair(t1))
            continue;
        float delta = 1.0f - Dot(tris[t0].m_normal, tris[t1].m_normal);
        if (delta < kFlatDeviation)
            delta = 0.0f;
        graph.edges.push_back({nodeOf[t0], nodeOf[t1], 1.0f});
        deviation.push_back(delta);
        deviationSum += delta;
    }
    // Capacity 1 / (delta / mean + 1): 1 on flat ground, 1/2 at an average
    // crease, towards 0 at sharp ones. When every edge of the pair is flat
    // the mean is 0 and every edge costs the same (capacity 1).
    const float mean = graph.edges.empty() ? 0.0f : deviationSum / static_cast<float>(graph.edges.size());
    if (mean > 0.0f)
        for (size_t k = 0; k < graph.edges.size(); ++k)
            graph.edges[k].capacity = 1.0f / (deviation[k] / mean + 1.0f);

    // Seeds from the geodesic distances of every pair vertex to both centres.
    const std::vector<int> V = VerticesOf(*m_mesh, graph.triangles);
    std::vector<std::vector<double>> distances;
    if (m_geodesics->BuildGeoDistMatrix(V, {cA, cB}, distances) != 0)
        return false;
    for (size_t l = 0; l < V.size(); ++l) {
        const float dA = static_cast<float>(distances[0][l]);
        const float dB = static_cast<float>(distances[1][l]);
        const float rho = dB / (dA + dB);
        int fixed = -1;
        if (rho >= 1.0f - kSeedThreshold)
            fixed = A;
        else if (rho <= kSeedThreshold)
            fixed = B;
        if (fixed < 0)
            continue;
        const Tri::CVertex& v = m_mesh->m_pVertices[V[l]];
        for (int k = 0; k < v.m_nFaces; ++k) {
            const int t = v.m_pFaces[k];
            if (vnRegion[t] == fixed)
                (fixed == A ? graph.sourceSeeds : graph.sinkSeeds).push_back(nodeOf[t]);
        }
    }
    for (std::vector<int>* seeds : {&graph.sourceSeeds, &graph.sinkSeeds}) {
        std::sort(seeds->begin(), seeds->end());
        seeds->erase(std::unique(seeds->begin(), seeds->end()), seeds->end());
    }
    return true;
}

bool CBoundaryRefiner::refinePair(int cA, int cB)
{
    Clock::time_point start = Clock::now();
    PairGraph pair;
    if (!buildPairGraph(cA, cB, pair))
        return false;
    std::printf("fuzzy region\n");
    std::fflush(stdout);
    if (m_observer)
        m_observer(pair);
    const int nodes = static_cast<int>(pair.triangles.size());
    CMaxFlowGraph graph(nodes, static_cast<int>(pair.edges.size()));
    for (int n = 0; n < nodes; ++n)
        graph.addNodes(1);
    for (const PairGraph::Edge& e : pair.edges)
        graph.addEdge(e.node0, e.node1, e.capacity, e.capacity);
    for (int n : pair.sourceSeeds)
        graph.addTerminalWeights(n, kSeedWeight, 0.0f);
    for (int n : pair.sinkSeeds)
        graph.addTerminalWeights(n, 0.0f, kSeedWeight);
    m_times.pairs += SecondsSince(start);

    start = Clock::now();
    const float flow = graph.maxflow();
    std::printf("Flow = %f\n\n", static_cast<double>(flow));
    std::fflush(stdout);
    // Nodes reached by neither tree stay with the first centre's region.
    for (int n = 0; n < nodes; ++n)
        vnRegion[pair.triangles[n]] = graph.segmentOf(n) == CMaxFlowGraph::SOURCE ? pair.regionA : pair.regionB;
    m_times.cuts += SecondsSince(start);
    return true;
}
