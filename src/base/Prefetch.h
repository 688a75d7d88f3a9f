#pragma once
// Cache hints for loops that walk memory in an order known a step or two
// ahead (heap candidates, adjacency lists, queue entries). A hint changes no
// result; where the compiler has no prefetch builtin it compiles to nothing.

template <class T>
inline void PrefetchForRead(const T* p)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p, 0);
#else
    (void)p;
#endif
}

template <class T>
inline void PrefetchForWrite(const T* p)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p, 1);
#else
    (void)p;
#endif
}
