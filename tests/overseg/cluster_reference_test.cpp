// CFaceCluster against a plain, literal implementation of the clustering
// (every candidate in a std::priority_queue, one adjacency vector and one
// face vector per node): both must produce the same labels, ties included,
// on meshes full of equal costs and on curved ones under every option.
#include "overseg/FaceCluster.h"
#include "overseg/SegTestMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <queue>
#include <tuple>

namespace {

using segtest::build;

// The clustering exactly as described: candidates (cost, a, b) in a max
// queue, stale ones skipped when popped, adjacency rebuilt for the touched
// clusters, labels in node order.
std::vector<int> referenceClusters(const Tri::CTriMesh& mesh, const CFaceCluster& weights, int K)
{
    const int F = mesh.m_nTriangles;
    // K is clamped to 1 ... F. Each merge creates one node, and at most F - K merges happen, so F
    // leaves plus F - K merged nodes fit in 2F - K slots. For example, a cube has F = 12, so K = 1
    // gives 23 nodes.
    K = std::min(std::max(K, 1), F);
    const int nodes = 2 * F - K;
    std::vector<std::vector<int>> faces(nodes);
    std::vector<std::vector<std::pair<int, double>>> adjacency(nodes);
    std::vector<double> area(nodes, 0.0);
    std::vector<bool> active(nodes, false);
    for (int t = 0; t < F; ++t) {
        faces[t] = {t};
        area[t] = weights.faceAreas()[t];
        active[t] = true;
    }
    // The tuple order makes ties on cost go to the larger first id, then the larger second id,
    // which is the tie rule CFaceCluster is expected to follow.
    std::priority_queue<std::tuple<double, int, int>> queue;
    for (int i = 0; i < mesh.m_nEdges; ++i) {
        const Tri::CEdge& e = mesh.m_pEdges[i];
        // Border edges with only one triangle join nothing and get no candidate.
        if (e.m_tIdx[0] < 0 || e.m_tIdx[1] < 0)
            continue;
        const double w = weights.edgeWeights()[i];
        for (int j = 0; j < 2; ++j) {
            const int x = e.m_tIdx[j], y = e.m_tIdx[1 - j];
            adjacency[x].push_back({y, w});
            // Adjacency is stored both ways, but each pair is queued once, smaller id first.
            if (x < y)
                queue.push({weights.mergeCost(w, area[x], area[y]), x, y});
        }
    }
    int k = 0;
    // k survives the loop, so the labelling below knows how many merged nodes exist.
    for (; k < F - K; ++k) {
        int a = -1, b = -1;
        while (!queue.empty()) {
            const auto [cost, x, y] = queue.top();
            queue.pop();
            // Entries naming a cluster that has already been merged away are stale and get dropped
            // here.
            if (active[x] && active[y]) {
                a = x;
                b = y;
                break;
            }
        }
        // An empty queue means no adjacent pair is left, as with separate pieces. For two
        // tetrahedra with K = 1, merging stops after 6 merges and leaves two labels.
        if (a < 0)
            break;
        // Merged nodes get consecutive ids after the leaves, so node order is creation order.
        const int m = F + k;
        active[m] = true;
        area[m] = area[a] + area[b];
        faces[m] = faces[a];
        faces[m].insert(faces[m].end(), faces[b].begin(), faces[b].end());
        std::vector<int> ids;
        for (const auto& [n, w] : adjacency[a])
            if (n != b)
                ids.push_back(n);
        for (const auto& [n, w] : adjacency[b])
            if (n != a)
                ids.push_back(n);
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        // Each neighbour's edges to a and b are summed into one edge of weight W to the new node.
        // n is always smaller than m, so the candidate keeps the smaller-id-first form.
        for (const int n : ids) {
            double W = 0.0;
            std::vector<std::pair<int, double>> kept;
            for (const auto& entry : adjacency[n]) {
                if (entry.first == a || entry.first == b)
                    W += entry.second;
                else
                    kept.push_back(entry);
            }
            kept.push_back({m, W});
            adjacency[n] = kept;
            adjacency[m].push_back({n, W});
            queue.push({weights.mergeCost(W, area[n], area[m]), n, m});
        }
        // Clearing the lists leaves queued candidates naming a or b to be skipped as stale.
        active[a] = active[b] = false;
        faces[a].clear();
        faces[b].clear();
        adjacency[a].clear();
        adjacency[b].clear();
    }
    std::vector<int> labels(F, -1);
    int label = 0;
    // Unmerged triangles get the first labels in triangle order, then merged clusters follow in
    // creation order.
    for (int node = 0; node < F + k; ++node) {
        if (!active[node])
            continue;
        for (const int t : faces[node])
            labels[t] = label;
        ++label;
    }
    return labels;
}

// An nx by ny grid of unit quads lifted to z = height(x, y).
template <class Height>
segtest::MeshShape heightField(int nx, int ny, Height height)
{
    segtest::MeshShape m;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i)
            m.positions.push_back({static_cast<float>(i), static_cast<float>(j), height(i, j)});
    // Vertices are stored row by row, so (i, j) sits at j (nx + 1) + i.
    auto v = [&](int i, int j) { return j * (nx + 1) + i; };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            // Each quad is split along its (i, j) to (i + 1, j + 1) diagonal.
            m.triangles.push_back({v(i, j), v(i + 1, j), v(i + 1, j + 1)});
            m.triangles.push_back({v(i, j), v(i + 1, j + 1), v(i, j + 1)});
        }
    return m;
}

struct ReferenceCase {
    const char* name;
    segtest::MeshShape shape;
};

class MatchesReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(MatchesReference, SameLabelsForEveryOptionAndCount)
{
    Tri::CTriMesh mesh;
    build(mesh, GetParam().shape);
    for (int option : {0, 1, -1}) {
        // Counts above the triangle count, such as 30 on the cube, are clamped by both
        // implementations.
        for (int K : {1, 2, 7, 30, mesh.m_nTriangles / 2, mesh.m_nTriangles - 1}) {
            // A fresh cluster is made for each option and count, so each run starts from a new
            // state.
            CFaceCluster cluster(&mesh);
            cluster.setBoundaryOption(option);
            std::vector<int> labels;
            const int reached = cluster.run(K, labels);
            // The reference reads the weights and areas that run() left in the cluster, so it must
            // be called after run().
            const std::vector<int> expected = referenceClusters(mesh, cluster, K);
            EXPECT_EQ(labels, expected) << "option " << option << ", K " << K;
            // The reached count must equal the number of distinct labels.
            EXPECT_EQ(reached, *std::max_element(expected.begin(), expected.end()) + 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, MatchesReference,
    ::testing::Values(ReferenceCase{"FlatGridAllTies", heightField(12, 9, [](int, int) { return 0.0f; })},
                      ReferenceCase{"Bumps",
                                    heightField(14, 11,
                                                [](int i, int j) {
                                                    return 0.8f * std::sin(0.9f * i) * std::cos(0.7f * j);
                                                })},
                      ReferenceCase{"Steps", heightField(10, 10, [](int i, int j) { return float((i / 3 + j / 4) % 2); })},
                      // large enough for the adjacency storage to be repacked
                      ReferenceCase{"LargeWaves",
                                    heightField(150, 150,
                                                [](int i, int j) {
                                                    // With 150 x 150 quads the mesh has 45000 triangles.
                                                    return 3.0f * std::sin(0.15f * i) + 2.0f * std::cos(0.21f * j);
                                                })},
                      ReferenceCase{"TwoPieces", segtest::twoTetrahedra()},
                      ReferenceCase{"Cube", segtest::cube()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
