// Edge weights, normalised areas and the greedy merging of CFaceCluster.
// Clusters are nodes 0..F-1 (single triangles) and F+k (the k-th merge).
// Candidates wait in a max-heap and are dropped lazily when popped after one
// of their clusters has gone into another merge.

#include "overseg/FaceCluster.h"

#include "geometry/TriMesh.h"

#include <algorithm>
#include <cmath>
#include <queue>

namespace {

struct MergeCandidate {
    int a;
    int b;  // a < b
    double cost;
};

// Heap order: larger cost first; at equal cost the larger a, then larger b.
struct CandidateBefore {
    bool operator()(const MergeCandidate& x, const MergeCandidate& y) const
    {
        if (x.cost != y.cost)
            return x.cost < y.cost;
        if (x.a != y.a)
            return x.a < y.a;
        return x.b < y.b;
    }
};

struct AdjacencyEntry {
    int node;
    double weight;  // summed weight of the border edges to that node
};

// True when the edge has a triangle on both sides (and not the same one).
bool isInnerEdge(const Tri::CEdge& e)
{
    return e.m_tIdx[0] >= 0 && e.m_tIdx[1] >= 0 && e.m_tIdx[0] != e.m_tIdx[1];
}

}  // namespace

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
    std::vector<float> angle(nEdges, 0.0f);
    float maxAngle = 0.0f;
    for (int i = 0; i < nEdges; ++i) {
        const Tri::CEdge& e = mesh->m_pEdges[i];
        if (!isInnerEdge(e))
            continue;
        float c = tris[e.m_tIdx[0]].m_normal.Dot(tris[e.m_tIdx[1]].m_normal);
        c = std::min(1.0f, std::max(-1.0f, c));
        // Every dihedral deviation above one radian counts as one radian.
        const float theta = std::min(std::acos(c), 1.0f);
        angle[i] = theta;
        maxAngle = std::max(maxAngle, theta);
    }

    vfEdgeWeight.assign(nEdges, 1.0f);
    for (int i = 0; i < nEdges; ++i) {
        const Tri::CEdge& e = mesh->m_pEdges[i];
        if (!isInnerEdge(e))
            continue;
        // A mesh without any bend (a flat sheet) leaves every edge flat
        // instead of dividing zero by zero.
        float theta = maxAngle > 0.0f ? angle[i] / maxAngle : 0.0f;
        const Tri::CTriangle& t0 = tris[e.m_tIdx[0]];
        const Tri::CTriangle& t1 = tris[e.m_tIdx[1]];
        const Vector3 d = t0.m_center - t1.m_center;
        const float s = d.Dot(t1.m_normal) - d.Dot(t0.m_normal);  // > 0 concave, < 0 convex
        if (nBoundaryOption > 0 && s < 0.0f)
            theta = 0.0f;
        if (nBoundaryOption < 0 && s > 0.0f)
            theta = 0.0f;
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
    const int maxMerges = F - K;
    const int nodeCount = F + maxMerges;

    std::vector<std::vector<AdjacencyEntry>> adjacency(nodeCount);
    std::vector<double> area(nodeCount, 0.0);
    std::vector<char> active(nodeCount, 0);
    // Each cluster's triangles as a chain: first/last triangle of the node,
    // next triangle of each triangle. Appending one chain to another is O(1).
    std::vector<int> firstFace(nodeCount, -1), lastFace(nodeCount, -1), nextFace(F, -1);

    for (int t = 0; t < F; ++t) {
        area[t] = vfFaceArea[t];
        active[t] = 1;
        firstFace[t] = lastFace[t] = t;
    }

    std::vector<MergeCandidate> storage;
    storage.reserve(static_cast<std::size_t>(mesh->m_nEdges) + 4 * static_cast<std::size_t>(maxMerges));
    std::priority_queue<MergeCandidate, std::vector<MergeCandidate>, CandidateBefore> heap(CandidateBefore(),
                                                                                           std::move(storage));
    for (int i = 0; i < mesh->m_nEdges; ++i) {
        const Tri::CEdge& e = mesh->m_pEdges[i];
        if (!isInnerEdge(e))
            continue;
        const double w = vfEdgeWeight[i];
        for (int j = 0; j < 2; ++j) {
            const int x = e.m_tIdx[j];
            const int y = e.m_tIdx[1 - j];
            adjacency[x].push_back({y, w});
            if (x < y)
                heap.push({x, y, mergeCost(w, area[x], area[y])});
        }
    }

    std::vector<int> neighbours;
    int merges = 0;
    for (; merges < maxMerges; ++merges) {
        MergeCandidate top{-1, -1, 0.0};
        bool found = false;
        while (!heap.empty()) {
            top = heap.top();
            heap.pop();
            if (active[top.a] && active[top.b]) {
                found = true;
                break;
            }
        }
        if (!found)
            break;  // no adjacent pair left: the mesh has more pieces than K

        const int a = top.a, b = top.b, m = F + merges;
        active[m] = 1;
        area[m] = area[a] + area[b];
        firstFace[m] = firstFace[a];
        nextFace[lastFace[a]] = firstFace[b];
        lastFace[m] = lastFace[b];

        neighbours.clear();
        for (const AdjacencyEntry& entry : adjacency[a])
            if (entry.node != b)
                neighbours.push_back(entry.node);
        for (const AdjacencyEntry& entry : adjacency[b])
            if (entry.node != a)
                neighbours.push_back(entry.node);
        std::sort(neighbours.begin(), neighbours.end());
        neighbours.erase(std::unique(neighbours.begin(), neighbours.end()), neighbours.end());

        // The merged node reuses a's storage.
        std::vector<AdjacencyEntry> merged = std::move(adjacency[a]);
        merged.clear();
        std::vector<AdjacencyEntry>().swap(adjacency[a]);
        std::vector<AdjacencyEntry>().swap(adjacency[b]);

        for (const int n : neighbours) {
            std::vector<AdjacencyEntry>& list = adjacency[n];
            double W = 0.0;
            std::size_t kept = 0;
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (list[i].node == a || list[i].node == b)
                    W += list[i].weight;
                else
                    list[kept++] = list[i];
            }
            list.resize(kept);
            list.push_back({m, W});
            merged.push_back({n, W});
            heap.push({n, m, mergeCost(W, area[n], area[m])});
        }
        adjacency[m] = std::move(merged);
        active[a] = active[b] = 0;
        firstFace[a] = lastFace[a] = firstFace[b] = lastFace[b] = -1;
    }

    int label = 0;
    const int usedNodes = F + merges;
    for (int node = 0; node < usedNodes; ++node) {
        if (!active[node])
            continue;
        for (int t = firstFace[node]; t >= 0; t = nextFace[t])
            labels[t] = label;
        ++label;
    }
    return label;
}
