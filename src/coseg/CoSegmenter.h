#pragma once
// Co-segmentation of a set of models whose patches are described alike:
// the patch groups of all models are clustered together in descriptor space
// (spectral clustering), which gives every group a probability per part;
// then each model's labelling is settled by a multi-label graph cut over its
// own patch graph, so that parts follow creases and stay in one piece where
// the descriptors allow.
//
//   descriptor  per group the concatenated blocks (histograms, LPS). The
//               histogram blocks are compared by their running sums
//               (cumulative histograms), so that the distance of two
//               histograms grows with how far their mass moves (the
//               one-dimensional earth mover's distance) rather than with how
//               many bins differ. Every block is then weighted by
//               1 / sqrt(2 x its total variance over all groups of the set),
//               so that each adds the same to the mean squared distance,
//               whatever its length.
//   strength    of a border between two groups of a model:
//                 (L / mean L) / (1 + c / mean c)
//               (L its length, c its crease, means over the model's
//               borders): long flat borders tie their groups, creases hardly.
//   clustering  SpectralCluster over all groups of the set, the affinity of
//               two neighbouring groups of one model raised by
//               adjacency x their border's strength (parts are pieces of
//               surface, not only alike descriptors); first into
//               `overClusters` clusters, merged by average linkage down to
//               the parts, which keeps a part spread over many groups (a
//               body, a cup) from taking several clusters while a small one
//               (a stem) gets none. A probability p(g, l) per part.
//   labelling   per model, alpha-expansion of
//                 sum_g -ln max(p(g, f_g), 1e-6)
//               + smoothness * sum_borders strength [f_a != f_b]:
//               cutting along a long flat border costs much, along a
//               strong crease little.
//   parts       numbered by their total area over the set, largest first.
//
// Memory grows with the number of groups (two dense matrices of them), not
// with triangles; the result depends only on the inputs and the seed, not
// on the thread count.

#include "coseg/PatchGraph.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CoSegModel {
    std::string name;
    PatchGraph groups;                             // the model's patch groups
    std::vector<std::vector<double>> descriptors;  // one row per group, blocks concatenated
};

struct CoSegParams {
    int parts = 3;
    double smoothness = 1.0;
    // Weight of the bonds between neighbouring groups of one model in the
    // clustering, times their border's strength.
    double adjacency = 1.0;
    int scaleNeighbour = 7;   // local scale: distance to this nearest group
    int kmeansStarts = 10;
    int overClusters = 0;     // first clusters before merging (see SpectralOptions)
    std::uint32_t seed = 1;
    unsigned threads = 0;     // 0 = one per core
    // Bytes the clustering may take; 0 = what the machine has available.
    std::size_t memoryLimit = 0;
    // The dense eigensolver's time grows with the cube of the groups (some
    // 20 s at 2000 on a busy core, a minute at 3000) and cannot be
    // cancelled: larger sets are refused.
    int maxGroups = 3000;
};

struct CoSegResult {
    std::vector<std::vector<int>> groupParts;  // per model, the part of each group
    std::vector<int> clusterSizes;             // groups per part after clustering
    std::vector<int> partSizes;                // groups per part after the graph cuts
    std::vector<double> eigenvalues;           // the leading ones of the affinity
};

// `blockSizes` splits a descriptor row into its blocks (their sum is the row
// length of every model). False, with `why`, when there are fewer groups
// than parts or more than maxGroups, rows of different lengths, or not
// enough memory.
bool CoSegment(const std::vector<CoSegModel>& models, const std::vector<int>& blockSizes, const CoSegParams& params,
               CoSegResult& result, std::string& why);
