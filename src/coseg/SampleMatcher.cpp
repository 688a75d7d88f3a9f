#include "coseg/SampleMatcher.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace {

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
    : m_samples(samples),
      m_nSources(static_cast<int>(sources.size())),
      m_joined(joined(sources, samples), threadCountFor(threads)),
      m_sources(sources, threadCountFor(threads))
{
}

int CSampleMatcher::threadCountFor(int threads)
{
    if (threads > 0)
        return threads;
    return std::max(1u, std::thread::hardware_concurrency());
}

void CSampleMatcher::matchRange(int begin, int end, std::vector<int>& matches, int& fallbacks) const
{
    std::vector<int> found;
    std::vector<double> dists;
    int local = 0;  // counted here, so threads do not share a cache line per sample
    for (int b = begin; b < end; ++b) {
        const Vector3& sample = m_samples[static_cast<std::size_t>(b)];
        m_joined.Search(sample, kCandidates, found, &dists);
        int match = -1;
        // Results come nearest first: the last A point met is the farthest.
        for (const int i : found)
            if (i < m_nSources)
                match = i;
        if (match < 0) {
            m_sources.Search(sample, 1, found, &dists);
            match = found.front();
            ++local;
        }
        matches[static_cast<std::size_t>(b)] = match;
    }
    fallbacks += local;
}

void CSampleMatcher::match(std::vector<int>& matches, int threads) const
{
    m_fallbacks = 0;
    matches.clear();
    if (m_nSources == 0)
        return;
    const int n = static_cast<int>(m_samples.size());
    matches.assign(static_cast<std::size_t>(n), 0);
    const int count = std::max(1, std::min(threadCountFor(threads), n));
    std::vector<int> fallbacks(static_cast<std::size_t>(count), 0);
    std::vector<std::thread> workers;
    auto range = [&](int t, int& begin, int& end) {
        begin = static_cast<int>(static_cast<long long>(n) * t / count);
        end = static_cast<int>(static_cast<long long>(n) * (t + 1) / count);
    };
    int t = 1;
    for (; t < count; ++t) {
        int begin = 0, end = 0;
        range(t, begin, end);
        try {
            workers.emplace_back(
                [this, begin, end, &matches, &fallbacks, t] { matchRange(begin, end, matches, fallbacks[t]); });
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the calling thread does the rest
        }
    }
    int begin = 0, end = 0;
    range(0, begin, end);
    matchRange(begin, end, matches, fallbacks[0]);
    for (int rest = t; rest < count; ++rest) {
        range(rest, begin, end);
        matchRange(begin, end, matches, fallbacks[static_cast<std::size_t>(rest)]);
    }
    for (std::thread& worker : workers)
        worker.join();
    for (const int f : fallbacks)
        m_fallbacks += f;
}
