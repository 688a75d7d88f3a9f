#include "numerics/SpectralClustering.h"

#include "numerics/ParallelBlocks.h"
#include "numerics/PointKMeans.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr int kRowsPerBlock = 64;
constexpr double kSmallestSpread = 0.01;

// Squared distances into the matrix, rows in parallel blocks.
bool fillSquaredDistances(const std::vector<double>& points, int n, int d, unsigned threads, Eigen::MatrixXd& m)
{
    const std::size_t blocks = (static_cast<std::size_t>(n) + kRowsPerBlock - 1) / kRowsPerBlock;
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
        int m = 0;
        for (int j = 0; j < n; ++j)
            if (j != i)
                row[m++] = squared(i, j);
        std::nth_element(row.begin(), row.begin() + (neighbour - 1), row.begin() + m);
        scales[i] = std::sqrt(row[neighbour - 1]);
    }
    const double largest = *std::max_element(scales.begin(), scales.end());
    const double floor = largest > 0.0 ? largest * 1e-6 : 1.0;
    for (double& s : scales)
        s = std::max(s, floor);
    return scales;
}

}  // namespace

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
        const int neighbour = std::max(1, std::min(options.scaleNeighbour, n - 1));
        if (n > 1) {
            const std::vector<double> scales = localScales(affinity, n, neighbour);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    affinity(i, j) = i == j ? 0.0 : std::exp(-affinity(i, j) / (scales[i] * scales[j]));
        } else {
            affinity(0, 0) = 1.0;
        }
        // Normalised affinity D^-1/2 W D^-1/2; an isolated point (all its
        // affinities underflowed) keeps a zero row.
        Eigen::VectorXd inverseRoot(n);
        for (int i = 0; i < n; ++i) {
            const double degree = affinity.row(i).sum();
            inverseRoot(i) = degree > 0.0 ? 1.0 / std::sqrt(degree) : 0.0;
        }
        affinity = inverseRoot.asDiagonal() * affinity * inverseRoot.asDiagonal();

        Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(affinity);
        if (solver.info() != Eigen::Success) {
            why = "the eigensolver did not converge";
            return false;
        }
        Eigen::MatrixXd().swap(affinity);

        SpectralResult r;
        r.embedding.assign(static_cast<std::size_t>(n) * k, 0.0);
        for (int c = 0; c < k; ++c) {
            const int column = n - 1 - c;  // eigenvalues come in ascending order
            r.eigenvalues.push_back(solver.eigenvalues()(column));
            for (int i = 0; i < n; ++i)
                r.embedding[static_cast<std::size_t>(i) * k + c] = solver.eigenvectors()(i, column);
        }
        for (int i = 0; i < n; ++i) {
            double norm = 0.0;
            for (int c = 0; c < k; ++c)
                norm += r.embedding[static_cast<std::size_t>(i) * k + c] * r.embedding[static_cast<std::size_t>(i) * k + c];
            norm = std::sqrt(norm);
            if (norm > 0.0)
                for (int c = 0; c < k; ++c)
                    r.embedding[static_cast<std::size_t>(i) * k + c] /= norm;
        }

        PointKMeansResult clusters;
        if (!ClusterPoints(r.embedding, n, k, k, options.starts, options.seed, clusters, options.threads)) {
            why = "k-means failed";
            return false;
        }
        r.labels = clusters.labels;

        // Soft assignment with the spread of the clusters themselves.
        std::vector<double> squared(static_cast<std::size_t>(n) * k);
        double spread = 0.0;
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < k; ++c) {
                double s = 0.0;
                for (int j = 0; j < k; ++j) {
                    const double t = r.embedding[static_cast<std::size_t>(i) * k + j] - clusters.centres[static_cast<std::size_t>(c) * k + j];
                    s += t * t;
                }
                squared[static_cast<std::size_t>(i) * k + c] = s;
                if (c == r.labels[i])
                    spread += s;
            }
        spread = std::max(spread / n, kSmallestSpread);
        r.probabilities.assign(static_cast<std::size_t>(n) * k, 0.0);
        for (int i = 0; i < n; ++i) {
            const double* row = &squared[static_cast<std::size_t>(i) * k];
            const double nearest = *std::min_element(row, row + k);
            double total = 0.0;
            for (int c = 0; c < k; ++c)
                total += r.probabilities[static_cast<std::size_t>(i) * k + c] = std::exp(-(row[c] - nearest) / (2.0 * spread));
            for (int c = 0; c < k; ++c)
                r.probabilities[static_cast<std::size_t>(i) * k + c] /= total;
        }
        result = std::move(r);
        return true;
    } catch (const std::bad_alloc&) {
        why = "not enough memory for " + std::to_string(n) + " points";
        return false;
    }
}
