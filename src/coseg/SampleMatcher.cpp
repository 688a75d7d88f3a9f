/*
 * Matches each sample point to a source centroid index using two kd-trees: one over the sources
 * followed by the samples, one over the sources alone. The constructor builds both trees and lists
 * the queries in the joined tree's storage order. match hands out chunks of those queries to
 * threads through an atomic counter. Each sample index is written by exactly one query, so the
 * threads fill disjoint slots of matches. Each thread counts fallbacks in its own slot, and the
 * slots are summed after the join.
 */
#include "coseg/SampleMatcher.h"

#include "base/Progress.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace {

// The order matters: joined indices below sources.size() are sources, and the rest are samples
// shifted by that count.
std::vector<Vector3> joined(const std::vector<Vector3>& a, const std::vector<Vector3>& b)
{
    std::vector<Vector3> all;
    all.reserve(a.size() + b.size());
    all.insert(all.end(), a.begin(), a.end());
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

}  // namespace

CSampleMatcher::CSampleMatcher(const std::vector<Vector3>& sources, const std::vector<Vector3>& samples,
                               int threads)
    : m_nSources(static_cast<int>(sources.size())),
      m_joined(joined(sources, samples), threadCountFor(threads)),
      m_sources(sources, threadCountFor(threads))
{
    m_queries.reserve(samples.size());
    for (const int i : m_joined.IndicesInTreeOrder())
        if (i >= m_nSources)
            m_queries.push_back(Query{samples[static_cast<std::size_t>(i - m_nSources)], i - m_nSources});
}

int CSampleMatcher::threadCountFor(int threads)
{
    if (threads > 0)
        return threads;
    // hardware_concurrency may report 0, hence the floor of 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

void CSampleMatcher::matchQueries(const Query* queries, int count, std::vector<int>& matches, int& fallbacks) const
{
    std::vector<int> found;
    std::vector<double> dists;
    int local = 0;  // counted here, so threads do not share a cache line per sample
    for (int q = 0; q < count; ++q) {
        const Vector3& sample = queries[q].point;
        m_joined.Search(sample, kCandidates, found, &dists);
        int match = -1;
        // Results come nearest first: the last A point met is the farthest.
        for (const int i : found)
            if (i < m_nSources)
                match = i;
        if (match < 0) {
            // match has already returned when there are no sources, so this tree is not empty and
            // found.front() exists.
            m_sources.Search(sample, 1, found, &dists);
            match = found.front();
            ++local;
        }
        matches[static_cast<std::size_t>(queries[q].sample)] = match;
    }
    fallbacks += local;
}

void CSampleMatcher::match(std::vector<int>& matches, int threads) const
{
    m_fallbacks = 0;
    matches.clear();
    if (m_nSources == 0)
        return;
    const int n = static_cast<int>(m_queries.size());
    matches.assign(static_cast<std::size_t>(n), 0);
    std::atomic<long long> nextChunk{0};  // wide enough to run past n without wrapping
    // Ceiling division: n = 10000 gives 2 full chunks plus 1, so 3 chunks and at most 3 threads.
    const int chunks = n / kQueryChunk + (n % kQueryChunk != 0);
    const int count = std::max(1, std::min(threadCountFor(threads), chunks));
    std::vector<int> fallbacks(static_cast<std::size_t>(count), 0);
    // Every chunk first asks whether the user cancelled; the calling thread
    // throws once all have stopped.
    const Progress::Context caller = Progress::CurrentContext();
    auto work = [this, n, &nextChunk, &matches, &caller](int& fallbackCount) {
        Progress::Adopt adopt(caller);
        for (;;) {
            if (Progress::CancelRequested())
                return;
            // Every thread may take one more chunk past n before stopping, so the counter can
            // exceed n by several chunks.
            const long long begin = nextChunk.fetch_add(kQueryChunk, std::memory_order_relaxed);
            if (begin >= n)
                return;
            const int size = static_cast<int>(std::min<long long>(kQueryChunk, n - begin));
            matchQueries(m_queries.data() + begin, size, matches, fallbackCount);
        }
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < count; ++t) {
        try {
            // fallbacks is sized before any thread starts and never grows, so each thread's
            // reference to its own slot stays valid.
            workers.emplace_back([&work, &fallbacks, t] { work(fallbacks[static_cast<std::size_t>(t)]); });
        } catch (const std::exception&) {
            break;  // no thread (or no room to keep one): the others take the chunks
        }
    }
    // The calling thread works too; with count 1 no thread is started.
    work(fallbacks[0]);
    for (std::thread& worker : workers)
        worker.join();
    // Thrown only after every worker has joined, so no thread still writes to matches when the
    // exception leaves.
    Progress::ThrowIfCancelled();
    for (const int f : fallbacks)
        m_fallbacks += f;
}
