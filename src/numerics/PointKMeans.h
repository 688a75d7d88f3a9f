#pragma once
// k-means of points in d dimensions (Lloyd's iterations from k-means++
// seeds), run from several seeded starts, keeping the start of the smallest
// inertia (sum of squared distances to the assigned centres).
//
// In:  n points of dimension d, row-major; k clusters (1 <= k <= n).
// Out: per point its cluster, the k centres (row-major) and the inertia.
//
// Start s draws its seeds from a Mersenne twister seeded with (seed, s), so
// the result depends only on the points, k, the number of starts and the
// seed: starts run in parallel on `threads` threads (0 = one per core), each
// writing its own result, and ties between starts go to the lower start.
// A cluster left without points takes the point farthest from its centre.

#include <cstdint>
#include <vector>

struct PointKMeansResult {
    std::vector<int> labels;      // n
    std::vector<double> centres;  // k x d
    double inertia = 0.0;
    int bestStart = 0;
};

// False (result untouched) when k is not in [1, n] or d < 1.
bool ClusterPoints(const std::vector<double>& points, int n, int d, int k, int starts, std::uint32_t seed,
                   PointKMeansResult& result, unsigned threads = 0, int maxIterations = 300);
