// CCoSeg's minimal rule graph: how strongly a curvature-like vertex value
// marks the boundary between each pair of adjacent patches.
#include "coseg/CoSeg.h"

#include "geometry/TriMesh.h"
#include "io/AtomicFile.h"
#include "coseg/LabelFileIO.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Writes one line "p q w" for every pair of patches that share at least one edge, with p < q,
// where w in [0, 1] ranks that pair's mean boundary value against all other adjacent pairs. It
// returns 1 on success and 0, with a message, on too few values, unusable labels or a failed
// write.
int CCoSeg::calcMinimalRuleGraph(Tri::CTriMesh* mesh, std::vector<float>& vertexValues, const std::string& path)
{
    const std::size_t nVertices = static_cast<std::size_t>(mesh->m_nVertices);
    if (vertexValues.size() < nVertices) {
        std::printf("  $$ ERROR: %s: %zu vertex values for %zu vertices; no minimal rule file!\n",
                    mesh->m_fileName.c_str(), vertexValues.size(), nVertices);
        std::fflush(stdout);
        return 0;
    }
    if (mesh->m_nPatches <= 0 || !patchLabelsUsable(*mesh))
        return 0;
    standardizeValues(vertexValues);
    std::printf("%zu\n", vertexValues.size());

    const std::size_t n = static_cast<std::size_t>(mesh->m_nPatches);
    std::vector<float> sums(n * n, 0.0f);
    std::vector<int> counts(n * n, 0);
    // Only edges whose two triangles carry different labels count; border edges (a negative
    // triangle index) and edges inside one patch are skipped.
    for (int e = 0; e < mesh->m_nEdges; ++e) {
        const Tri::CEdge& edge = mesh->m_pEdges[e];
        if (edge.m_tIdx[0] < 0 || edge.m_tIdx[1] < 0)
            continue;
        const int a = mesh->m_pTriangles[edge.m_tIdx[0]].m_label;
        const int b = mesh->m_pTriangles[edge.m_tIdx[1]].m_label;
        if (a == b)
            continue;
        // One slot per unordered pair, p * n + q with p < q, so the edge's orientation does not
        // matter.
        const std::size_t pq = static_cast<std::size_t>(std::min(a, b)) * n + static_cast<std::size_t>(std::max(a, b));
        counts[pq] += 1;
        sums[pq] += std::fabs(vertexValues[static_cast<std::size_t>(edge.m_vIdx[0])]) +
                    std::fabs(vertexValues[static_cast<std::size_t>(edge.m_vIdx[1])]);
    }

    float smallest = 100000.0f, largest = -100000.0f;
    for (std::size_t pq = 0; pq < n * n; ++pq)
        if (counts[pq] > 0) {
            // The mean value per endpoint: e.g. 4 boundary edges whose endpoint magnitudes sum to
            // 8 give 8 / 4 * 0.5 = 1.0.
            sums[pq] = sums[pq] / static_cast<float>(counts[pq]) * 0.5f;
            // Infinite means are kept out of the range, so they cannot stretch it for the finite
            // pairs.
            if (std::isfinite(sums[pq])) {
                smallest = std::min(smallest, sums[pq]);
                largest = std::max(largest, sums[pq]);
            }
        }

    IO::AtomicFile file;
    bool ok = file.Open(path);
    for (std::size_t p = 0; ok && p < n; ++p)
        for (std::size_t q = p + 1; q < n; ++q) {
            const std::size_t pq = p * n + q;
            if (counts[pq] == 0)
                continue;
            // All pairs alike (or a single pair) carry no contrast: weight 0.
            // A boundary value standardised to infinity is as strong as any.
            float w = 0.0f;
            if (!std::isfinite(sums[pq]))
                w = 1.0f;
            else if (largest > smallest)
                w = (sums[pq] - smallest) / (largest - smallest);
            if (std::fprintf(file.Stream(), "%d %d %f\n", static_cast<int>(p), static_cast<int>(q), w) < 0)
                file.SetFailed();
        }
    // A failed open skips the loop and is reported here, as is a failed commit.
    if (!ok || !file.Commit()) {
        LabelFile::PrintWriteError(path);
        return 0;
    }
    return 1;
}
