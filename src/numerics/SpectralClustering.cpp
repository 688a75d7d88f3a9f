/*
 * Runs the whole clustering in one call: squared distances are filled in parallel blocks, turned
 * into a locally scaled Gaussian affinity plus explicit links, normalised and decomposed by
 * Eigen's dense solver, and the leading eigenvectors become unit-length rows that PointKMeans
 * groups into C clusters. Those clusters are merged down to k by mean affinity on the
 * un-normalised matrix, renumbered, and given soft probabilities from distances to the first-level
 * centres. One n x n matrix holds the distances, then the affinity, then its normalised form and W
 * again, so these steps must run in this order. Allocation failures anywhere inside are caught and
 * reported through why.
 */
#include "numerics/SpectralClustering.h"

#include "numerics/ParallelBlocks.h"
#include "numerics/PointKMeans.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <numeric>

namespace {

// Each parallel block fills this many consecutive rows; e.g. n = 130 gives three blocks, rows
// 0-63, 64-127 and 128-129.
constexpr int kRowsPerBlock = 64;
// Lower bound for the spread v of the soft assignment, so the exponent never divides by zero when
// every point sits on its centre.
constexpr double kSmallestSpread = 0.01;

// Squared distances into the matrix, rows in parallel blocks.
bool fillSquaredDistances(const std::vector<double>& points, int n, int d, unsigned threads, Eigen::MatrixXd& m)
{
    const std::size_t blocks = (static_cast<std::size_t>(n) + kRowsPerBlock - 1) / kRowsPerBlock;
    // Each block writes only its own rows of m; the flag ForEachBlock returns is passed on as
    // success.
    return Parallel::ForEachBlock(blocks, threads, [&](std::size_t b) {
        const int first = static_cast<int>(b) * kRowsPerBlock, last = std::min(n, first + kRowsPerBlock);
        for (int i = first; i < last; ++i)
            for (int j = 0; j < n; ++j) {
                double s = 0.0;
                for (int k = 0; k < d; ++k) {
                    const double t = points[static_cast<std::size_t>(i) * d + k] - points[static_cast<std::size_t>(j) * d + k];
                    s += t * t;
                }
                m(i, j) = s;
            }
    });
}

// s_i: the distance to the k-th nearest other point; points on top of each
// other would give 0, so a scale never falls below a millionth of the
// largest one (or 1 when all points coincide).
std::vector<double> localScales(const Eigen::MatrixXd& squared, int n, int neighbour)
{
    std::vector<double> scales(n, 0.0), row(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Gathers the n - 1 distances to the other points, so the zero self-distance never counts
        // as a neighbour.
        int m = 0;
        for (int j = 0; j < n; ++j)
            if (j != i)
                row[m++] = squared(i, j);
        // Only the neighbour-th smallest needs to be in place; e.g. neighbour = 7 puts the seventh
        // smallest squared distance at row[6]. The caller clamps neighbour to 1..n-1, inside the m
        // = n - 1 filled entries.
        std::nth_element(row.begin(), row.begin() + (neighbour - 1), row.begin() + m);
        scales[i] = std::sqrt(row[neighbour - 1]);
    }
    const double largest = *std::max_element(scales.begin(), scales.end());
    // E.g. a largest scale of 2.0 gives a floor of 2e-6; if every scale is 0 the floor is 1, so
    // the kernel never divides by zero.
    const double floor = largest > 0.0 ? largest * 1e-6 : 1.0;
    for (double& s : scales)
        s = std::max(s, floor);
    return scales;
}

}  // namespace

// The two n x n matrices dominate: n = 10000 needs 1.6e9 bytes plus 1.28e6 for the vectors.
std::size_t SpectralBytes(std::size_t n)
{
    // The affinity and the eigenvectors, plus the solver's vectors.
    return 2 * n * n * sizeof(double) + 16 * n * sizeof(double);
}

bool SpectralCluster(const std::vector<double>& points, int n, int d, const SpectralOptions& options,
                     SpectralResult& result, std::string& why)
{
    const int k = options.clusters;
    if (k < 1 || n < k || d < 1 || points.size() < static_cast<std::size_t>(n) * d) {
        why = "cannot make " + std::to_string(k) + " clusters of " + std::to_string(n) + " points";
        return false;
    }
    try {
        Eigen::MatrixXd affinity(n, n);
        if (!fillSquaredDistances(points, n, d, options.threads, affinity)) {
            why = "the distances could not be computed";
            return false;
        }
        // Clamped to 1..n-1: with n = 5 and the default 7, the fourth nearest point sets each
        // scale.
        const int neighbour = std::max(1, std::min(options.scaleNeighbour, n - 1));
        // A lone point has no neighbours; its self-affinity of 1 gives it a positive degree and an
        // inverse root of 1.
        if (n > 1) {
            const std::vector<double> scales = localScales(affinity, n, neighbour);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    affinity(i, j) = i == j ? 0.0 : std::exp(-affinity(i, j) / (scales[i] * scales[j]));
        } else {
            affinity(0, 0) = 1.0;
        }
        // Pairs of a point with itself and indices outside 0..n-1 are skipped; a valid link adds
        // its weight to both symmetric entries, and repeated links add up.
        for (const AffinityLink& link : options.links)
            if (link.a != link.b && link.a >= 0 && link.b >= 0 && link.a < n && link.b < n) {
                affinity(link.a, link.b) += link.weight;
                affinity(link.b, link.a) += link.weight;
            }
        // Normalised affinity D^-1/2 W D^-1/2; an isolated point (all its
        // affinities underflowed) keeps a zero row.
        Eigen::VectorXd inverseRoot(n);
        for (int i = 0; i < n; ++i) {
            const double degree = affinity.row(i).sum();
            inverseRoot(i) = degree > 0.0 ? 1.0 / std::sqrt(degree) : 0.0;
        }
        affinity = inverseRoot.asDiagonal() * affinity * inverseRoot.asDiagonal();

        // The solver keeps its eigenvectors in its own storage, so affinity can be rewritten below
        // while they stay valid.
        Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(affinity);
        if (solver.info() != Eigen::Success) {
            why = "the eigensolver did not converge";
            return false;
        }
        // Back to W (without the normalisation) for the merging below.
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                affinity(i, j) = inverseRoot(i) > 0.0 && inverseRoot(j) > 0.0
                                     ? affinity(i, j) / (inverseRoot(i) * inverseRoot(j))
                                     : 0.0;

        // C >= k eigenvectors and as many first clusters.
        const int c = std::max(k, std::min(options.overClusters, n));
        SpectralResult r;
        // Row-major n x c: row i holds point i's coordinates on the c leading eigenvectors.
        std::vector<double> embedding(static_cast<std::size_t>(n) * c, 0.0);
        for (int e = 0; e < c; ++e) {
            // e = 0 takes the last column, the largest eigenvalue; e.g. n = 100 and c = 3 read
            // columns 99, 98 and 97, and only the first k values are reported.
            const int column = n - 1 - e;  // eigenvalues come in ascending order
            if (e < k)
                r.eigenvalues.push_back(solver.eigenvalues()(column));
            for (int i = 0; i < n; ++i)
                embedding[static_cast<std::size_t>(i) * c + e] = solver.eigenvectors()(i, column);
        }
        for (int i = 0; i < n; ++i) {
            double norm = 0.0;
            for (int e = 0; e < c; ++e)
                norm += embedding[static_cast<std::size_t>(i) * c + e] * embedding[static_cast<std::size_t>(i) * c + e];
            norm = std::sqrt(norm);
            // A zero row, from a point whose normalised affinities are all zero, stays zero rather
            // than being divided by zero.
            if (norm > 0.0)
                for (int e = 0; e < c; ++e)
                    embedding[static_cast<std::size_t>(i) * c + e] /= norm;
        }

        PointKMeansResult clusters;
        // The c-dimensional rows are split into c clusters with the caller's starts, seed and
        // threads.
        if (!ClusterPoints(embedding, n, c, c, options.starts, options.seed, clusters, options.threads)) {
            why = "k-means failed";
            return false;
        }
        // Merge the C clusters down to k by average linkage on W: the pair
        // with the largest mean affinity between their points goes first.
        std::vector<int> merged(c);
        std::iota(merged.begin(), merged.end(), 0);
        {
            // link[a][b] sums W over all point pairs labelled a and b; size counts the points per
            // label.
            std::vector<std::vector<double>> link(c, std::vector<double>(c, 0.0));
            std::vector<double> size(c, 0.0);
            for (int i = 0; i < n; ++i) {
                size[clusters.labels[i]] += 1.0;
                for (int j = 0; j < n; ++j)
                    link[clusters.labels[i]][clusters.labels[j]] += affinity(i, j);
            }
            std::vector<bool> alive(c, true);
            // Each pass merges one pair, so c - k passes leave exactly k live clusters; the
            // higher-numbered cluster is folded into the lower one, whose sums absorb its row and
            // column.
            for (int left = c; left > k; --left) {
                int bestA = -1, bestB = -1;
                double best = -1.0;
                for (int a = 0; a < c; ++a)
                    for (int b = a + 1; b < c; ++b)
                        if (alive[a] && alive[b]) {
                            // A cluster k-means left empty goes first.
                            const double score = size[a] > 0 && size[b] > 0 ? link[a][b] / (size[a] * size[b])
                                                                            : std::numeric_limits<double>::max();
                            if (score > best) {
                                best = score;
                                bestA = a;
                                bestB = b;
                            }
                        }
                alive[bestB] = false;
                size[bestA] += size[bestB];
                for (int x = 0; x < c; ++x) {
                    link[bestA][x] += link[bestB][x];
                    link[x][bestA] += link[x][bestB];
                }
                // merged maps each first-level cluster to the live cluster holding it; rewriting
                // every entry equal to bestB keeps the map one step deep.
                for (int& m : merged)
                    if (m == bestB)
                        m = bestA;
            }
        }
        // Number the merged clusters 0..k-1 in the order of their first cluster.
        std::vector<int> number(c, -1);
        int next = 0;
        // E.g. merged = {0, 0, 2} gives number[0] = 0 and number[2] = 1, so labels follow first
        // appearance.
        for (int a = 0; a < c; ++a)
            if (number[merged[a]] < 0)
                number[merged[a]] = next++;
        r.labels.resize(n);
        for (int i = 0; i < n; ++i)
            r.labels[i] = number[merged[clusters.labels[i]]];

        // Soft assignment: the distance to the nearest first-level centre of
        // each merged cluster, against the spread of the first clusters.
        std::vector<double> squared(static_cast<std::size_t>(n) * k, std::numeric_limits<double>::max());
        double spread = 0.0;
        for (int i = 0; i < n; ++i)
            for (int a = 0; a < c; ++a) {
                double s = 0.0;
                for (int e = 0; e < c; ++e) {
                    const double t = embedding[static_cast<std::size_t>(i) * c + e] - clusters.centres[static_cast<std::size_t>(a) * c + e];
                    s += t * t;
                }
                // Each point keeps, per merged cluster, the smallest squared distance over that
                // cluster's first-level centres; every merged cluster has at least one, so no slot
                // stays at the maximum.
                double& slot = squared[static_cast<std::size_t>(i) * k + number[merged[a]]];
                slot = std::min(slot, s);
                // Sums each point's squared distance to its own k-means centre, averaged over n
                // below.
                if (a == clusters.labels[i])
                    spread += s;
            }
        // E.g. a mean of 0.002 is raised to 0.01.
        spread = std::max(spread / n, kSmallestSpread);
        r.embedding = std::move(embedding);
        r.probabilities.assign(static_cast<std::size_t>(n) * k, 0.0);
        for (int i = 0; i < n; ++i) {
            const double* row = &squared[static_cast<std::size_t>(i) * k];
            // Subtracting the nearest distance makes the largest term exp(0) = 1, so total is at
            // least 1 and the terms cannot all underflow.
            const double nearest = *std::min_element(row, row + k);
            double total = 0.0;
            for (int l = 0; l < k; ++l)
                total += r.probabilities[static_cast<std::size_t>(i) * k + l] = std::exp(-(row[l] - nearest) / (2.0 * spread));
            for (int l = 0; l < k; ++l)
                r.probabilities[static_cast<std::size_t>(i) * k + l] /= total;
        }
        // result is assigned only here, so every failure path leaves the caller's result as it
        // was.
        result = std::move(r);
        return true;
    } catch (const std::bad_alloc&) {
        why = "not enough memory for " + std::to_string(n) + " points";
        return false;
    }
}
