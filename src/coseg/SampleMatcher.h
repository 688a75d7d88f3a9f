#pragma once
// CSampleMatcher: for every sample point on the original model, the source
// triangle whose labels it takes in result mapping.
//
// In: A, the source triangles' centroids (index = source triangle), and B,
// the original's sample points. One tree holds A followed by B; each sample
// looks at its 21 nearest points there (fewer when the tree holds fewer) and
// takes the farthest A point among them. A sample with no A point among its
// 21 (an original much denser than the source, whose samples crowd each
// other) takes the nearest A point from a second tree over A alone.
//
// The queries run on several threads; each sample's answer depends only on
// the trees, so the matches are the same for every thread count and order.
// They run in the joined tree's storage order, in chunks taken in turn by the
// threads: consecutive queries then walk the same nodes (the tree is far
// larger than the cache), and no thread waits on another with a slower half.

#include "base/Vector3.h"
#include "numerics/ThreadSafeKdTree.h"

#include <vector>

class CSampleMatcher {
public:
    static constexpr int kCandidates = 21;
    // Queries are handed out to the threads in chunks of this many: small
    // enough to even out the threads' ends, large enough that taking one
    // costs nothing next to its queries.
    static constexpr int kQueryChunk = 4096;

    // Builds both trees (copies of the points) on up to `threads` threads
    // (<= 0: one per core).
    CSampleMatcher(const std::vector<Vector3>& sources, const std::vector<Vector3>& samples, int threads = 0);

    // match[b] = the A index of sample b; empty when A is empty. `threads`
    // <= 0 means one per core.
    void match(std::vector<int>& matches, int threads = 0) const;

    // How many samples of the last match() found no A point among their
    // candidates and took the nearest one instead.
    int fallbackCount() const { return m_fallbacks; }

    // Threads that `threads` stands for (<= 0: one per core, at least 1).
    static int threadCountFor(int threads);

private:
    // A sample and its index, kept in the joined tree's storage order so that
    // the queries read them one after the other.
    struct Query {
        Vector3 point;
        int sample;
    };

    void matchQueries(const Query* queries, int count, std::vector<int>& matches, int& fallbacks) const;

    std::vector<Query> m_queries;
    int m_nSources;
    CThreadSafeKdTree m_joined;   // A then B
    CThreadSafeKdTree m_sources;  // A alone
    mutable int m_fallbacks = 0;
};
