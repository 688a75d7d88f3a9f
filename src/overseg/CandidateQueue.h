#pragma once
// The max-priority queue of merge candidates, in two tiers. Most queued keys
// belong to small flat pairs far down the order and wait long before they
// come out; keeping them in one large heap makes every pop walk cold memory.
// So only the keys at or above a threshold live in a CandidateHeap (small,
// cache-resident); the others are appended to an unordered buffer. When the
// heap runs empty the largest part of the buffer (a selection, linear time)
// moves into it and the threshold drops to the smallest key moved. Keys come
// out in exactly the order of a single heap: every buffered key is below the
// threshold or equal to it, every key in the heap at or above it.

#include "overseg/CandidateHeap.h"

#include <algorithm>
#include <vector>

class CandidateQueue {
public:
    using Key = CandidateHeap::Key;

    void reserve(std::size_t n) { m_buffer.reserve(n); }
    bool empty() const { return m_heap.empty() && m_buffer.empty(); }

    // The key the next pop will most likely return (the heap's largest; a
    // later push may still overtake it), or 0 when the heap part is empty.
    Key likelyNext() const { return m_heap.empty() ? Key(0) : m_heap.top(); }

    void push(Key key)
    {
        if (key >= m_threshold)
            m_heap.push(key);
        else
            m_buffer.push_back(key);
    }

    // Removes and returns the largest key; the queue must not be empty.
    Key pop()
    {
        if (m_heap.empty())
            refill();
        return m_heap.pop();
    }

private:
    // Moves the largest eighth of the buffer (at least kMinBatch keys) into
    // the heap. Copies of the smallest key moved may stay in the buffer: they
    // equal the threshold, so they still come out after every key above it.
    void refill()
    {
        const std::size_t take = std::max(kMinBatch, m_buffer.size() / 8);
        auto moveFrom = m_buffer.begin();
        if (take < m_buffer.size()) {
            moveFrom = m_buffer.end() - static_cast<std::ptrdiff_t>(take);
            std::nth_element(m_buffer.begin(), moveFrom, m_buffer.end());
            m_threshold = *moveFrom;
        } else {
            m_threshold = 0;  // everything moves: later keys all go to the heap
        }
        for (auto it = moveFrom; it != m_buffer.end(); ++it)
            m_heap.append(*it);
        m_buffer.erase(moveFrom, m_buffer.end());
        m_heap.heapify();
    }

    static constexpr std::size_t kMinBatch = 32768;
    CandidateHeap m_heap;
    std::vector<Key> m_buffer;
    // Keys at or above it go to the heap. It starts above every key (the
    // cost's bits never reach all ones), so the first keys are buffered.
    Key m_threshold = ~Key(0);
};
