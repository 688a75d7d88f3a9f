/*
 * Runs k-means from several independent starts in parallel. Each start seeds its own Mersenne
 * twister, picks k-means++ centres, then refines them with Lloyd iterations, and the run with the
 * smallest inertia wins. Points and centres are flat row-major arrays, so point i occupies entries
 * i*d to i*d+d-1. Each start writes only its own slot of runs, so the starts share nothing they
 * write.
 */
#include "numerics/PointKMeans.h"

#include "numerics/ParallelBlocks.h"

#include <algorithm>
#include <limits>
#include <random>

namespace {

double squaredDistance(const double* a, const double* b, int d)
{
    double s = 0.0;
    for (int j = 0; j < d; ++j) {
        const double t = a[j] - b[j];
        s += t * t;
    }
    return s;
}

// Uniform in [0, 1) from the engine's raw output (fixed by the standard,
// unlike the library's distributions).
double uniform01(std::mt19937& engine)
{
    // Dividing by 2^32 maps the 32-bit output to [0, 1): the largest output, 4294967295, gives
    // just under 1.
    return engine() / 4294967296.0;
}

// k-means++: the first centre uniformly, each next one with probability
// proportional to the squared distance to the nearest centre so far.
std::vector<double> seedCentres(const std::vector<double>& points, int n, int d, int k, std::mt19937& engine)
{
    std::vector<double> centres(static_cast<std::size_t>(k) * d);
    // nearest holds each point's squared distance to its closest chosen centre; starting at the
    // double maximum lets the first min take the first centre's distance.
    std::vector<double> nearest(n, std::numeric_limits<double>::max());
    // Clamping to n - 1 keeps the index in range should rounding make the product reach n.
    int chosen = std::min(n - 1, static_cast<int>(uniform01(engine) * n));
    for (int c = 0; c < k; ++c) {
        std::copy_n(&points[static_cast<std::size_t>(chosen) * d], d, &centres[static_cast<std::size_t>(c) * d]);
        double total = 0.0;
        for (int i = 0; i < n; ++i) {
            nearest[i] = std::min(nearest[i], squaredDistance(&points[static_cast<std::size_t>(i) * d],
                                                              &centres[static_cast<std::size_t>(c) * d], d));
            total += nearest[i];
        }
        if (c + 1 == k)
            break;
        if (total <= 0.0) {  // every point sits on a centre: take the next index
            chosen = (chosen + 1) % n;
            continue;
        }
        // Walks the running sum: with nearest = {1, 0, 3} and target 2.5, target becomes 1.5, 1.5,
        // -1.5, so point 2 is chosen. A point already on a centre (distance 0) can never be picked
        // this way, and chosen starts at n - 1 in case rounding leaves target non-negative.
        double target = uniform01(engine) * total;
        chosen = n - 1;
        for (int i = 0; i < n; ++i) {
            target -= nearest[i];
            if (target < 0.0) {
                chosen = i;
                break;
            }
        }
    }
    return centres;
}

PointKMeansResult lloyd(const std::vector<double>& points, int n, int d, int k, std::vector<double> centres,
                        int maxIterations)
{
    PointKMeansResult r;
    // Labels start at -1, so the first pass marks every point as moved.
    r.labels.assign(n, -1);
    std::vector<double> distance(n, 0.0);
    std::vector<double> sums(static_cast<std::size_t>(k) * d);
    std::vector<int> counts(k);
    for (int iteration = 0; iteration < maxIterations; ++iteration) {
        bool moved = false;
        for (int i = 0; i < n; ++i) {
            int best = 0;
            double bestDistance = std::numeric_limits<double>::max();
            for (int c = 0; c < k; ++c) {
                const double s = squaredDistance(&points[static_cast<std::size_t>(i) * d],
                                                 &centres[static_cast<std::size_t>(c) * d], d);
                if (s < bestDistance) {
                    bestDistance = s;
                    best = c;
                }
            }
            distance[i] = bestDistance;
            if (r.labels[i] != best) {
                r.labels[i] = best;
                moved = true;
            }
        }
        // Stops when an assignment pass changes no label; the centres last computed from those
        // same labels are kept.
        if (!moved && iteration > 0)
            break;
        std::fill(sums.begin(), sums.end(), 0.0);
        std::fill(counts.begin(), counts.end(), 0);
        for (int i = 0; i < n; ++i) {
            ++counts[r.labels[i]];
            for (int j = 0; j < d; ++j)
                sums[static_cast<std::size_t>(r.labels[i]) * d + j] += points[static_cast<std::size_t>(i) * d + j];
        }
        for (int c = 0; c < k; ++c) {
            if (counts[c] == 0) {
                // An empty cluster restarts at the point worst served.
                const int far = static_cast<int>(std::max_element(distance.begin(), distance.end()) - distance.begin());
                std::copy_n(&points[static_cast<std::size_t>(far) * d], d, &centres[static_cast<std::size_t>(c) * d]);
                distance[far] = 0.0;
                continue;
            }
            for (int j = 0; j < d; ++j)
                centres[static_cast<std::size_t>(c) * d + j] = sums[static_cast<std::size_t>(c) * d + j] / counts[c];
        }
    }
    // Inertia is recomputed against the final centres rather than taken from the last assignment
    // pass, because the centres may have moved after it when the iteration limit is reached.
    r.inertia = 0.0;
    for (int i = 0; i < n; ++i)
        r.inertia += squaredDistance(&points[static_cast<std::size_t>(i) * d],
                                     &centres[static_cast<std::size_t>(r.labels[i]) * d], d);
    r.centres = std::move(centres);
    return r;
}

}  // namespace

bool ClusterPoints(const std::vector<double>& points, int n, int d, int k, int starts, std::uint32_t seed,
                   PointKMeansResult& result, unsigned threads, int maxIterations)
{
    // points must also hold at least n*d values; starts below 1 are raised to one.
    if (k < 1 || k > n || d < 1 || points.size() < static_cast<std::size_t>(n) * d)
        return false;
    starts = std::max(1, starts);
    std::vector<PointKMeansResult> runs(static_cast<std::size_t>(starts));
    const bool done = Parallel::ForEachBlock(static_cast<std::size_t>(starts), threads, [&](std::size_t s) {
        std::seed_seq seq{seed, static_cast<std::uint32_t>(s)};
        std::mt19937 engine(seq);
        runs[s] = lloyd(points, n, d, k, seedCentres(points, n, d, k, engine), maxIterations);
    });
    // A failed or cancelled ForEachBlock leaves result untouched.
    if (!done)
        return false;
    int best = 0;
    for (int s = 1; s < starts; ++s)
        if (runs[s].inertia < runs[best].inertia)
            best = s;
    result = std::move(runs[best]);
    result.bestStart = best;
    return true;
}
