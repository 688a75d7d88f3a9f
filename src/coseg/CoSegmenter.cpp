/*
 * Checks that every model's descriptor rows match its group count and the block sizes, and that
 * the total group count fits the part count, the group limit and the memory, before anything is
 * computed. The groups of all models are laid out in one global order, model by model, which the
 * descriptor rows, the adjacency links, the clustering labels and the probabilities all share
 * through a running offset. Spectral clustering gives labels and probabilities; parts are then
 * renumbered by area, and each model is relabelled on its own by alpha-expansion started from its
 * clustering labels. The result is assigned only after every model is done.
 */
#include "coseg/CoSegmenter.h"

#include "base/Progress.h"
#include "numerics/AlphaExpansion.h"
#include "numerics/AvailableMemory.h"
#include "numerics/SpectralClustering.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Floor on a part probability before its log, capping a group's data cost at -ln 1e-6, about 13.8.
constexpr double kSmallestProbability = 1e-6;

// How strongly each border ties its two groups (see CoSegmenter.h).
std::vector<double> borderStrengths(const std::vector<PatchBorder>& borders)
{
    std::vector<double> strengths;
    if (borders.empty())
        return strengths;
    double meanLength = 0.0, meanCrease = 0.0;
    for (const PatchBorder& b : borders) {
        meanLength += b.length;
        meanCrease += b.crease;
    }
    meanLength /= borders.size();
    meanCrease /= borders.size();
    for (const PatchBorder& b : borders) {
        const double lengthTerm = meanLength > 0.0 ? b.length / meanLength : 1.0;
        const double creaseTerm = meanCrease > 0.0 ? 1.0 / (1.0 + b.crease / meanCrease) : 1.0;
        strengths.push_back(lengthTerm * creaseTerm);
    }
    return strengths;
}

// All groups' rows, one after another: histogram blocks summed up, each
// block weighted to equal average influence on the squared distances.
std::vector<double> weightedRows(const std::vector<CoSegModel>& models, const std::vector<int>& blockSizes, int n,
                                 int d)
{
    // Row i starts at i * d, in the same model-by-model order as CoSegment's offsets.
    std::vector<double> rows;
    rows.reserve(static_cast<std::size_t>(n) * d);
    for (const CoSegModel& model : models)
        for (const std::vector<double>& row : model.descriptors)
            rows.insert(rows.end(), row.begin(), row.end());
    // Running sums of the histogram blocks (all but the last, LPS).
    int start = 0;
    // A histogram block [0.2, 0.3, 0.5] becomes [0.2, 0.5, 1.0]; the last block is left alone, so
    // a single block gets no running sums.
    for (std::size_t b = 0; b + 1 < blockSizes.size(); ++b) {
        for (int i = 0; i < n; ++i)
            for (int j = start + 1; j < start + blockSizes[b]; ++j)
                rows[static_cast<std::size_t>(i) * d + j] += rows[static_cast<std::size_t>(i) * d + j - 1];
        start += blockSizes[b];
    }
    // The weights are computed after the running sums, from the values the distances will actually
    // see.
    int first = 0;
    for (std::size_t b = 0; b < blockSizes.size(); ++b) {
        const int size = blockSizes[b];
        double variance = 0.0;
        for (int j = first; j < first + size; ++j) {
            double mean = 0.0, squares = 0.0;
            for (int i = 0; i < n; ++i)
                mean += rows[static_cast<std::size_t>(i) * d + j];
            mean /= n;
            for (int i = 0; i < n; ++i) {
                const double t = rows[static_cast<std::size_t>(i) * d + j] - mean;
                squares += t * t;
            }
            variance += squares / n;
        }
        // A block that does not vary says nothing; it stays as it is (and
        // adds nothing to any distance).
        const double weight = variance > 0.0 ? 1.0 / std::sqrt(2.0 * variance) : 1.0;
        for (int i = 0; i < n; ++i)
            for (int j = first; j < first + size; ++j)
                rows[static_cast<std::size_t>(i) * d + j] *= weight;
        first += size;
    }
    return rows;
}

// The model's labelling problem: data from the probabilities of its groups
// (rows `offset`.. of `probabilities`), links from its borders.
PottsProblem labellingProblem(const CoSegModel& model, const std::vector<double>& probabilities, int offset,
                              int parts, double smoothness)
{
    // One node per group, one label per part; data row g reads row offset + g of the n x parts
    // probability matrix.
    PottsProblem p;
    p.nodes = model.groups.size();
    p.labels = parts;
    p.data.resize(static_cast<std::size_t>(p.nodes) * parts);
    for (int g = 0; g < p.nodes; ++g)
        for (int l = 0; l < parts; ++l) {
            const double prob = probabilities[static_cast<std::size_t>(offset + g) * parts + l];
            p.data[static_cast<std::size_t>(g) * parts + l] =
                static_cast<float>(-std::log(std::max(prob, kSmallestProbability)));
        }
    const std::vector<PatchBorder>& borders = model.groups.borders;
    const std::vector<double> strengths = borderStrengths(borders);
    for (std::size_t i = 0; i < borders.size(); ++i)
        p.links.push_back({borders[i].a, borders[i].b, static_cast<float>(smoothness * strengths[i])});
    return p;
}

}  // namespace

bool CoSegment(const std::vector<CoSegModel>& models, const std::vector<int>& blockSizes, const CoSegParams& params,
               CoSegResult& result, std::string& why)
{
    // d is the row length that every descriptor must have.
    const int d = std::accumulate(blockSizes.begin(), blockSizes.end(), 0);
    int n = 0;
    for (const CoSegModel& model : models) {
        if (static_cast<int>(model.descriptors.size()) != model.groups.size()) {
            why = model.name + ": " + std::to_string(model.descriptors.size()) + " descriptors for " +
                  std::to_string(model.groups.size()) + " patch groups";
            return false;
        }
        for (const std::vector<double>& row : model.descriptors)
            if (static_cast<int>(row.size()) != d) {
                why = model.name + ": a descriptor of " + std::to_string(row.size()) + " values, not " +
                      std::to_string(d);
                return false;
            }
        n += model.groups.size();
    }
    // d < 1 is refused under the same message as too few groups.
    if (params.parts < 1 || n < params.parts || d < 1) {
        why = std::to_string(n) + " patch groups cannot make " + std::to_string(params.parts) + " parts";
        return false;
    }
    if (n > params.maxGroups) {
        why = std::to_string(n) + " patch groups are more than " + std::to_string(params.maxGroups) +
              " can be clustered at once (fewer patches or models)";
        return false;
    }
    // When neither a limit nor a machine figure is available (0), the memory check is skipped.
    const std::size_t available = params.memoryLimit ? params.memoryLimit : AvailableMemoryBytes();
    if (available && SpectralBytes(static_cast<std::size_t>(n)) > available) {
        why = "not enough memory to cluster " + std::to_string(n) + " patch groups";
        return false;
    }

    SpectralResult clusters;
    {
        Progress::Task task("clustering patches", 1);
        SpectralOptions options;
        options.clusters = params.parts;
        options.scaleNeighbour = params.scaleNeighbour;
        options.starts = params.kmeansStarts;
        options.overClusters = params.overClusters;
        options.seed = params.seed;
        options.threads = params.threads;
        // Links use global group indices, offset by the groups of earlier models, to match the row
        // order weightedRows builds; a non-positive adjacency adds no links.
        if (params.adjacency > 0.0) {
            int offset = 0;
            for (const CoSegModel& model : models) {
                const std::vector<double> strengths = borderStrengths(model.groups.borders);
                for (std::size_t i = 0; i < strengths.size(); ++i)
                    options.links.push_back({offset + model.groups.borders[i].a, offset + model.groups.borders[i].b,
                                             params.adjacency * strengths[i]});
                offset += model.groups.size();
            }
        }
        if (!SpectralCluster(weightedRows(models, blockSizes, n, d), n, d, options, clusters, why)) {
            // A failure is checked for cancellation before false is returned.
            Progress::ThrowIfCancelled();
            return false;
        }
        task.Checkpoint();
    }

    // Parts by their total area over the set, largest first.
    const int parts = params.parts;
    std::vector<double> partArea(parts, 0.0);
    {
        int offset = 0;
        for (const CoSegModel& model : models) {
            for (int g = 0; g < model.groups.size(); ++g)
                partArea[clusters.labels[offset + g]] += model.groups.areas[g];
            offset += model.groups.size();
        }
    }
    // Stable sort: parts of equal area keep their cluster order. E.g. areas [2, 5, 1] give order
    // [1, 0, 2] and rank [1, 0, 2], so cluster 1 becomes part 0.
    std::vector<int> order(parts);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return partArea[a] > partArea[b]; });
    std::vector<int> rank(parts);
    for (int r = 0; r < parts; ++r)
        rank[order[r]] = r;
    // Probability columns are permuted by the same rank, so p(g, l) refers to the renumbered
    // parts.
    std::vector<double> probabilities(clusters.probabilities.size());
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < parts; ++c)
            probabilities[static_cast<std::size_t>(i) * parts + rank[c]] =
                clusters.probabilities[static_cast<std::size_t>(i) * parts + c];

    CoSegResult r;
    r.eigenvalues = clusters.eigenvalues;
    r.clusterSizes.assign(parts, 0);
    r.partSizes.assign(parts, 0);
    // Counted after renumbering, so clusterSizes[0] belongs to the largest part.
    for (int label : clusters.labels)
        ++r.clusterSizes[rank[label]];
    Progress::Task task("labelling each model", static_cast<double>(models.size()));
    int offset = 0;
    for (const CoSegModel& model : models) {
        const PottsProblem problem = labellingProblem(model, probabilities, offset, parts, params.smoothness);
        // The expansion starts from the clustering's labels, renumbered, rather than from each
        // group's most probable part.
        std::vector<int> start(static_cast<std::size_t>(model.groups.size()));
        for (int g = 0; g < model.groups.size(); ++g)
            start[g] = rank[clusters.labels[offset + g]];
        ExpansionResult labelled = MinimiseByAlphaExpansion(problem, start);
        for (int part : labelled.labelling)
            ++r.partSizes[part];
        r.groupParts.push_back(std::move(labelled.labelling));
        offset += model.groups.size();
        task.Advance();
        task.Checkpoint();
    }
    // result is only touched here, so a false return or an exception leaves it as it was.
    result = std::move(r);
    return true;
}
