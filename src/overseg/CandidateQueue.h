#pragma once
// The max-priority queue of merge candidates, in two tiers. Most queued keys
// belong to small flat pairs far down the order and wait long before they
// come out; keeping them in one large heap makes every pop walk cold memory.
// So only the keys at or above a threshold live in a CandidateHeap (small,
// cache-resident); the others wait in buckets by the leading bits of their
// cost (128 buckets per power of two). When the heap runs empty the highest
// buckets move into it, whole, until it holds a batch, and the threshold
// drops to the lower bound of the last bucket moved. Keys come out in exactly
// the order of a single heap: every bucketed key is below the threshold,
// every key in the heap at or above it.

#include "overseg/CandidateHeap.h"

#include <cstdint>
#include <vector>

class CandidateQueue {
public:
    using Key = CandidateHeap::Key;

    CandidateQueue() : m_buckets(kBucketCount), m_nonEmpty(kBucketCount / 64, 0) {}

    // A hint: about n keys will pass through. The heap part holds a batch or
    // so at a time, so that is what it gets room for; buckets grow as filled.
    void reserve(std::size_t n) { m_heap.reserve(n < kBatch ? n : kBatch); }
    bool empty() const { return m_heap.empty() && m_bucketed == 0; }

    // The key the next pop will most likely return (the heap's largest; a
    // later push may still overtake it), or 0 when the heap part is empty.
    Key likelyNext() const { return m_heap.empty() ? Key(0) : m_heap.top(); }
    // Likewise the key after that one, or 0.
    Key likelyAfterNext() const { return m_heap.second(); }

    void push(Key key)
    {
        const std::size_t bucket = bucketOf(key);
        if (bucket >= m_thresholdBucket) {
            m_heap.push(key);
            return;
        }
        m_buckets[bucket].push_back(key);
        m_nonEmpty[bucket / 64] |= std::uint64_t(1) << (bucket % 64);
        ++m_bucketed;
    }

    // Removes and returns the largest key; the queue must not be empty.
    Key pop()
    {
        if (m_heap.empty())
            refill();
        return m_heap.pop();
    }

private:
    // Keys are ordered by their cost's bits first (costs are never
    // negative), so the bits below the sign give the bucket: the exponent
    // and the leading seven bits of the mantissa.
    static constexpr int kBucketShift = 64 + 16;
    static constexpr std::size_t kBucketCount = std::size_t(1) << 15;
    static constexpr std::size_t kBatch = 4096;

    static std::size_t bucketOf(Key key) { return static_cast<std::size_t>(key >> kBucketShift); }

    // The highest non-empty bucket (there must be one). Buckets from the
    // threshold's up are empty (their keys go to the heap), as is every
    // bucket a refill has already moved, so the search starts below it.
    std::size_t highestBucket() const
    {
        std::size_t word = (m_thresholdBucket - 1) / 64 + 1;
        while (m_nonEmpty[--word] == 0) {
        }
        return word * 64 + 63 - static_cast<std::size_t>(__builtin_clzll(m_nonEmpty[word]));
    }

    void refill()
    {
        std::size_t moved = 0;
        std::size_t bucket = 0;
        do {
            bucket = highestBucket();
            std::vector<Key>& keys = m_buckets[bucket];
            for (const Key key : keys)
                m_heap.append(key);
            moved += keys.size();
            m_bucketed -= keys.size();
            keys.clear();
            m_nonEmpty[bucket / 64] &= ~(std::uint64_t(1) << (bucket % 64));
            m_thresholdBucket = bucket;
        } while (moved < kBatch && m_bucketed > 0);
        m_heap.heapify();
    }

    CandidateHeap m_heap;
    std::vector<std::vector<Key>> m_buckets;
    std::vector<std::uint64_t> m_nonEmpty;  // one bit per bucket
    std::size_t m_bucketed = 0;
    // Keys of this bucket or higher go to the heap. It starts above every
    // bucket, so the first keys are bucketed.
    std::size_t m_thresholdBucket = kBucketCount;
};
