#pragma once
// The max-priority queue of merge candidates. A candidate (a, b, cost) is
// packed into one 128-bit key: the cost's single-precision bits (costs are
// never negative, so their bit patterns order like the values), then a, then
// b. Comparing keys thus orders by cost, then a, then b. The queue is an
// eight-way heap whose sibling groups sit in two adjacent cache lines (few
// levels, few cache misses per pop), popped by walking the larger children
// down to a leaf first, which keeps the millions of pushes and pops of a
// large mesh cheap.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

class CandidateHeap {
public:
    using Key = unsigned __int128;

    // `cost` must be a non-negative single-precision value (or +inf).
    static Key pack(int a, int b, float cost)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &cost, sizeof bits);
        return (static_cast<Key>(bits) << 64) | (static_cast<Key>(static_cast<std::uint32_t>(a)) << 32) |
               static_cast<std::uint32_t>(b);
    }
    static int firstOf(Key key) { return static_cast<int>(static_cast<std::uint32_t>(key >> 32)); }
    static int secondOf(Key key) { return static_cast<int>(static_cast<std::uint32_t>(key)); }

    void reserve(std::size_t n)
    {
        if (n > m_capacity)
            grow(n);
    }
    bool empty() const { return m_size == 0; }
    // The largest key; the heap must not be empty.
    Key top() const { return m_slots.get()[kOffset]; }
    std::size_t size() const { return m_size; }
    // The key a pop would leave on top (the largest child of the top), or 0
    // when the heap holds fewer than two keys.
    Key second() const
    {
        if (m_size < 2)
            return 0;
        const std::size_t end = m_size < kArity + 1 ? m_size : kArity + 1;
        Key best = m_slots.get()[kOffset + 1];
        for (std::size_t c = 2; c < end; ++c)
            if (best < m_slots.get()[kOffset + c])
                best = m_slots.get()[kOffset + c];
        return best;
    }

    // Appends without keeping heap order; call heapify() before popping.
    void append(Key key)
    {
        if (m_size == m_capacity)
            grow(m_capacity ? 2 * m_capacity : 1024);
        at(m_size++) = key;
    }

    void heapify()
    {
        if (m_size < 2)
            return;
        for (std::size_t i = (m_size - 2) / kArity + 1; i-- > 0;)
            siftDown(i, at(i));
    }

    void push(Key key)
    {
        append(key);
        siftUp(m_size - 1, key);
    }

    // Removes and returns the largest key; the heap must not be empty.
    Key pop()
    {
        const Key top = at(0);
        const Key last = at(--m_size);
        if (m_size == 0)
            return top;
        // Move the larger child up level by level to a leaf, then let the
        // former last key rise from there (it usually belongs near the
        // bottom, so this needs fewer comparisons than sifting it down).
        std::size_t hole = 0;
        while (true) {
            const std::size_t first = kArity * hole + 1;
            if (first >= m_size)
                break;
            std::size_t best;
            if (first + kArity <= m_size) {
                best = largestOfFullGroup(first);
            } else {
                best = first;
                for (std::size_t c = first + 1; c < m_size; ++c)
                    if (at(best) < at(c))
                        best = c;
            }
            at(hole) = at(best);
            hole = best;
        }
        siftUp(hole, last);
        return top;
    }

private:
    // Position p lives at slot p + 7 of a 128-byte aligned block, so the
    // children 8p+1 .. 8p+8 of every position fill two adjacent cache lines.
    static constexpr std::size_t kArity = 8;
    static constexpr std::size_t kOffset = kArity - 1;
    static constexpr std::size_t kAlign = kArity * sizeof(Key);
    struct Free {
        void operator()(Key* p) const { std::free(p); }
    };

    Key& at(std::size_t position) { return m_slots.get()[position + kOffset]; }

    void grow(std::size_t capacity)
    {
        std::size_t bytes = (capacity + kOffset) * sizeof(Key);
        bytes = (bytes + kAlign - 1) / kAlign * kAlign;
        Key* block = static_cast<Key*>(std::aligned_alloc(kAlign, bytes));
        if (!block)
            throw std::bad_alloc();
        if (m_size)
            std::memcpy(block + kOffset, m_slots.get() + kOffset, m_size * sizeof(Key));
        m_slots.reset(block);
        m_capacity = capacity;
    }

    // The position of the largest of the kArity keys from `first` on, as a
    // tournament of branch-free pairwise choices.
    std::size_t largestOfFullGroup(std::size_t first)
    {
        std::size_t winner[kArity];
        for (std::size_t c = 0; c < kArity; ++c)
            winner[c] = first + c;
        for (std::size_t width = kArity; width > 1; width /= 2)
            for (std::size_t c = 0; c < width / 2; ++c) {
                const std::size_t x = winner[2 * c], y = winner[2 * c + 1];
                winner[c] = at(x) < at(y) ? y : x;
            }
        return winner[0];
    }

    void siftUp(std::size_t i, Key key)
    {
        while (i > 0) {
            const std::size_t parent = (i - 1) / kArity;
            if (!(at(parent) < key))
                break;
            at(i) = at(parent);
            i = parent;
        }
        at(i) = key;
    }

    void siftDown(std::size_t i, Key key)
    {
        while (true) {
            const std::size_t first = kArity * i + 1;
            if (first >= m_size)
                break;
            const std::size_t end = first + kArity < m_size ? first + kArity : m_size;
            std::size_t best = first;
            for (std::size_t c = first + 1; c < end; ++c)
                if (at(best) < at(c))
                    best = c;
            if (!(key < at(best)))
                break;
            at(i) = at(best);
            i = best;
        }
        at(i) = key;
    }

    std::unique_ptr<Key, Free> m_slots;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};
