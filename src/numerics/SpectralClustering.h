#pragma once
// Spectral clustering of points (Ng, Jordan and Weiss 2002, with the local
// scaling of Zelnik-Manor and Perona 2004):
//
//   1. affinity W_ij = exp(-|x_i - x_j|^2 / (s_i s_j)), W_ii = 0, where the
//      local scale s_i is the distance from x_i to its `scaleNeighbour`-th
//      nearest point (dense and sparse regions of the descriptor space are
//      judged each by its own yardstick), plus the weights of any known
//      links between points;
//   2. the C leading eigenvectors of D^-1/2 W D^-1/2 (D the row sums), from
//      Eigen's dense symmetric eigensolver, rows scaled to unit length;
//      C = max(k, overClusters);
//   3. k-means of those rows into C clusters (PointKMeans: several seeded
//      starts, the best kept), then, while more than k are left, the two
//      clusters of the largest mean affinity W between their points are
//      merged (average linkage);
//   4. a probability per point and cluster, exp(-d^2 / (2 v)) normalised
//      over the clusters, d the distance to the nearest first-level centre
//      of the cluster and v the mean squared distance of the points to
//      their own centres (at least 0.01, so that clean clusters give firm
//      but finite odds).
//
// In:  n points of dimension d, row-major. Out: see SpectralResult.
// Memory: two dense n x n matrices of doubles (SpectralBytes); the work
// grows with n^3 in the eigensolver. The result depends only on the points
// and the options, not on the thread count.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A known bond between two points, added to their affinity (both ways).
struct AffinityLink {
    int a, b;
    double weight;
};

struct SpectralOptions {
    int clusters = 2;
    int scaleNeighbour = 7;  // clamped to n - 1
    int starts = 10;         // k-means starts
    // First cluster into this many (at least k) with as many eigenvectors,
    // then merge clusters by average linkage on W down to k.
    int overClusters = 0;
    std::uint32_t seed = 1;
    unsigned threads = 0;    // 0 = one per core
    std::vector<AffinityLink> links;  // added to W after the Gaussian kernel
};

struct SpectralResult {
    std::vector<double> eigenvalues;    // the k leading, largest first
    std::vector<double> embedding;      // n x max(k, overClusters), rows of unit length
    std::vector<int> labels;            // n
    std::vector<double> probabilities;  // n x k, rows sum to 1
};

// Bytes the clustering of n points needs at its peak.
std::size_t SpectralBytes(std::size_t n);

// False, with `why`, when there are fewer points than clusters, fewer than
// one cluster, the eigensolver fails or memory runs out (result untouched).
bool SpectralCluster(const std::vector<double>& points, int n, int d, const SpectralOptions& options,
                     SpectralResult& result, std::string& why);
