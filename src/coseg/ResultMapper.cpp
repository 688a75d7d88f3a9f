/*
 * Transfers per-triangle labels from a source mesh to an original mesh. Each original triangle
 * gets four sample points, each sample is matched to a source triangle centroid through
 * CSampleMatcher, and a vote over the four matches gives the triangle's label. The voted labels
 * are then smoothed and tiny parts are removed. setSourceLabels must run before mapLabels, which
 * checks that there is one label per source triangle. mapLabels runs the steps in order and keeps
 * its result in m_dstLabels.
 */
#include "coseg/ResultMapper.h"

#include "base/Progress.h"
#include "coseg/SampleMatcher.h"
#include "geometry/TriMesh.h"

#include <algorithm>
#include <cstdio>

CResultMapper::CResultMapper(const Tri::CTriMesh& original, const Tri::CTriMesh& source)
    : m_original(original), m_source(source)
{
}

void CResultMapper::setSourceLabels(const std::vector<float>& labels)
{
    m_srcLabels = labels;
    std::printf("target data = %zu\n", m_srcLabels.size());
    std::fflush(stdout);
}

void CResultMapper::sampleTriangle(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                                   std::vector<Vector3>& out)
{
    const Vector3 c = (p0 + p1 + p2) * 0.333333f;
    out.push_back(c);
    for (const Vector3* p : {&p0, &p1, &p2})
        out.push_back(c * 0.5f + *p * 0.5f);
}

std::vector<Vector3> CResultMapper::sampleOriginal() const
{
    std::vector<Vector3> samples;
    // Four samples per triangle, appended in triangle order, so sample 4t + s belongs to triangle
    // t; voteLabels reads matches in that layout.
    samples.reserve(static_cast<std::size_t>(m_original.m_nTriangles) * 4);
    const Tri::CVertex* v = m_original.m_pVertices;
    for (int t = 0; t < m_original.m_nTriangles; ++t) {
        const int* c = m_original.m_pTriangles[t].m_vIdx;
        sampleTriangle(v[c[0]].m_position, v[c[1]].m_position, v[c[2]].m_position, samples);
    }
    return samples;
}

std::vector<Vector3> CResultMapper::sourceCentroids() const
{
    std::vector<Vector3> centroids;
    centroids.reserve(static_cast<std::size_t>(m_source.m_nTriangles));
    for (int t = 0; t < m_source.m_nTriangles; ++t)
        centroids.push_back(m_source.m_pTriangles[t].m_center);
    return centroids;
}

void CResultMapper::matchSamples(const std::vector<Vector3>& sources, const std::vector<Vector3>& samples,
                                 std::vector<int>& matches, int threads)
{
    // The matcher and its trees are built anew on every call.
    const CSampleMatcher matcher(sources, samples, threads);
    matcher.match(matches, threads);
}

float CResultMapper::vote(const float (&labels)[4])
{
    int bestCount = 0;
    float best = labels[0];
    // Each label is counted against all four. {2,3,3,2} gives counts 2,2,2,2, so the first
    // sample's 2 wins. {1,2,3,3} gives 1,1,2,2, so 3 wins.
    for (int i = 0; i < 4; ++i) {
        int count = 0;
        for (int j = 0; j < 4; ++j)
            count += labels[j] == labels[i];
        if (count > bestCount) {  // strictly more: the first met keeps ties
            bestCount = count;
            best = labels[i];
        }
    }
    return best;
}

std::vector<float> CResultMapper::voteLabels(const std::vector<int>& matches) const
{
    const int n = m_original.m_nTriangles;
    std::vector<float> labels(static_cast<std::size_t>(n), 0.0f);
    for (int t = 0; t < n; ++t) {
        float four[4];
        for (int s = 0; s < 4; ++s)
            four[s] = m_srcLabels[static_cast<std::size_t>(matches[static_cast<std::size_t>(4 * t + s)])];
        labels[static_cast<std::size_t>(t)] = vote(four);
    }
    return labels;
}

void CResultMapper::smoothLabels(std::vector<float>& labels) const
{
    static constexpr int kPairs[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    // Labels are changed in place, so later triangles in the same pass already see the labels
    // changed earlier in that pass; the triangle order therefore shapes the result.
    for (int pass = 0; pass < kSmoothingPasses; ++pass) {
        for (int t = 0; t < m_original.m_nTriangles; ++t) {
            const int* nb = m_original.m_pTriangles[t].m_nbIdx;
            // The pair rules in order; a pair with a missing neighbour
            // (open boundary) does not count.
            for (const auto& pair : kPairs) {
                const int a = nb[pair[0]], b = nb[pair[1]];
                if (a < 0 || b < 0)
                    continue;
                // Neighbours 0 and 1 labelled 4 and 7, and neighbours 1 and 2 both labelled 7,
                // give the triangle 7.
                if (labels[static_cast<std::size_t>(a)] == labels[static_cast<std::size_t>(b)]) {
                    labels[static_cast<std::size_t>(t)] = labels[static_cast<std::size_t>(a)];
                    break;
                }
            }
        }
    }
}

void CResultMapper::removeTinyParts(std::vector<float>& labels) const
{
    const int n = m_original.m_nTriangles;
    if (n == 0)
        return;
    // A mesh with a single label is left as it is.
    bool allEqual = true;
    for (int t = 1; t < n && allEqual; ++t)
        allEqual = labels[static_cast<std::size_t>(t)] == labels[0];
    if (allEqual)
        return;

    // Parts: connected across edges with one label, found from each
    // unvisited triangle in ascending order, triangles listed ascending.
    std::vector<int> partOf(static_cast<std::size_t>(n), -1);
    std::vector<std::vector<int>> parts;
    std::vector<int> stack;
    // Depth-first search with an explicit stack. partOf is set when a triangle is pushed, so no
    // triangle is pushed twice.
    for (int seed = 0; seed < n; ++seed) {
        if (partOf[static_cast<std::size_t>(seed)] >= 0)
            continue;
        const int part = static_cast<int>(parts.size());
        const float label = labels[static_cast<std::size_t>(seed)];
        parts.emplace_back();
        std::vector<int>& members = parts.back();
        partOf[static_cast<std::size_t>(seed)] = part;
        stack.assign(1, seed);
        while (!stack.empty()) {
            const int t = stack.back();
            stack.pop_back();
            members.push_back(t);
            for (const int u : m_original.m_pTriangles[t].m_nbIdx)
                if (u >= 0 && partOf[static_cast<std::size_t>(u)] < 0 && labels[static_cast<std::size_t>(u)] == label) {
                    partOf[static_cast<std::size_t>(u)] = part;
                    stack.push_back(u);
                }
        }
        // Sorted so the replacement search below walks each part's triangles in ascending order.
        std::sort(members.begin(), members.end());
    }
    std::printf("find tiny isolate part!\n");

    // A total area of 200 gives a limit of 1.0; a part of area exactly 1.0 is still replaced.
    const double limit = kTinyPartShare * static_cast<double>(m_original.m_totalArea);
    for (std::size_t p = 0; p < parts.size(); ++p) {
        float area = 0.0f;
        for (const int t : parts[p])
            area += m_original.m_pTriangles[t].m_area;
        if (static_cast<double>(area) > limit)
            continue;
        std::printf("find tiny isolated patch: %zu\n", p);
        // The first differing neighbour label that is not 0; 0 does not end
        // the search (and is the answer when nothing else is found).
        float replacement = 0.0f;
        // Per triangle, only the first neighbour with a different label is looked at. If that
        // label is 0, the search moves on to the next triangle of the part.
        for (const int t : parts[p]) {
            const float own = labels[static_cast<std::size_t>(t)];
            float found = own;
            for (const int u : m_original.m_pTriangles[t].m_nbIdx)
                if (u >= 0 && labels[static_cast<std::size_t>(u)] != own) {
                    found = labels[static_cast<std::size_t>(u)];
                    break;
                }
            if (found != own && found != 0.0f) {
                replacement = found;
                break;
            }
        }
        // Replacements are written at once, so parts checked later see the new labels of their
        // neighbours. The part split itself was fixed before any change.
        for (const int t : parts[p])
            labels[static_cast<std::size_t>(t)] = replacement;
    }
    std::fflush(stdout);
}

bool CResultMapper::mapLabels(std::vector<float>& labels)
{
    labels.clear();
    std::printf("cmp face mapping\n");
    std::fflush(stdout);
    // Labels stay empty on this return, as on the one below.
    if (static_cast<int>(m_srcLabels.size()) != m_source.m_nTriangles)
        return false;
    const std::vector<Vector3> samples = sampleOriginal();
    std::printf("subdivision = %d, %zu\n", m_original.m_nTriangles, samples.size());
    std::fflush(stdout);
    // Matching is most of the work; it polls for a cancel itself.
    Progress::Task task("mapping", 3);
    std::vector<int> matches;
    // Matching may throw when the user cancels; nothing after it then runs.
    matchSamples(sourceCentroids(), samples, matches, m_threads);
    task.Set(2);
    task.Checkpoint();
    std::printf("best mapping = %zu\n", matches.size());
    std::fflush(stdout);
    // CSampleMatcher returns no matches when there are no source centroids. An original without
    // triangles gives two empty vectors and goes on with empty labels.
    if (matches.size() != samples.size())
        return false;  // a source without triangles: nothing to match against
    labels = voteLabels(matches);
    std::printf("map finished!\n");
    std::fflush(stdout);
    smoothLabels(labels);
    task.Checkpoint();
    removeTinyParts(labels);
    // A copy kept for vfDstLabel.
    m_dstLabels = labels;
    return true;
}
