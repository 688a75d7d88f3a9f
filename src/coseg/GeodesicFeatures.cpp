// AGD and shape-context kernels over the lower-triangle distance matrix.
#include "coseg/GeodesicFeatures.h"

#include "base/Progress.h"

#include "coseg/CoSeg.h"
#include "geometry/TriMesh.h"
#include "numerics/ParallelBlocks.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <unistd.h>

namespace GeoFeatures {

namespace {

// The angle range's end as the descriptor defines it: angles are limited to
// it in single precision, and the bin divides by it in double precision
// (theta * A is a float product, widened before the division).
constexpr float kPi = 3.1415926f;
constexpr double kPiDouble = 3.1415926;
constexpr std::size_t kRowBlock = 256;
constexpr std::size_t kColumnBlock = 512;
// Triangles whose corner columns are gathered together: one sweep over the
// matrix rows serves the whole block (the columns are strided in memory).
constexpr std::size_t kTriangleBlock = 16;

std::atomic<std::size_t> g_memoryOverride(0);

}  // namespace

std::vector<double> VertexAverageDistances(const DistanceMatrix& distances, unsigned threads)
{
    const std::size_t n = distances.size();
    std::vector<double> sums(n, 0.0);
    std::vector<std::size_t> counts(n, 0);
    // The sum of vertex i runs over j < i (row i), then over j > i (column i
    // of the later rows), each in increasing j: the order of a plain loop
    // over j, whatever the thread count.
    Parallel::ForEachBlock((n + kRowBlock - 1) / kRowBlock, threads, [&](std::size_t b) {
        for (std::size_t i = b * kRowBlock; i < std::min(n, (b + 1) * kRowBlock); ++i) {
            const std::vector<float>& row = distances[i];
            for (std::size_t j = 0; j < i; ++j)
                if (std::isfinite(row[j])) {
                    sums[i] += row[j];
                    ++counts[i];
                }
        }
    });
    Parallel::ForEachBlock((n + kColumnBlock - 1) / kColumnBlock, threads, [&](std::size_t b) {
        const std::size_t c0 = b * kColumnBlock, c1 = std::min(n, c0 + kColumnBlock);
        for (std::size_t i = c0 + 1; i < n; ++i) {
            const float* row = distances[i].data();
            for (std::size_t j = c0; j < std::min(c1, i); ++j)
                if (std::isfinite(row[j])) {
                    sums[j] += row[j];
                    ++counts[j];
                }
        }
    });
    // The blocks stop early only when the user cancels.
    Progress::ThrowIfCancelled();
    for (std::size_t i = 0; i < n; ++i)
        sums[i] = counts[i] ? sums[i] / static_cast<double>(counts[i]) : 0.0;
    return sums;
}

std::vector<float> TriangleAverages(const std::vector<double>& vertexValues, const Corners& corners)
{
    std::vector<float> out;
    out.reserve(corners.size());
    for (const std::array<int, 3>& c : corners)
        out.push_back(static_cast<float>((vertexValues[c[0]] + vertexValues[c[1]] + vertexValues[c[2]]) / 3.0));
    return out;
}

float NormalAngle(const Vector3& a, const Vector3& b)
{
    float d = Dot(a, b);
    if (std::isnan(d))
        d = 0.0f;  // a normal of a degenerate triangle says nothing: taken as perpendicular
    d = std::min(1.0f, std::max(-1.0f, d));
    const float theta = std::acos(d);
    return std::min(kPi, std::max(0.0f, theta));
}

int AngleBin(float theta, int angular)
{
    if (theta == kPi)
        return angular - 1;
    const int t = static_cast<int>(static_cast<double>(theta * static_cast<float>(angular)) / kPiDouble);
    // Rounding just below pi can still reach `angular`.
    return std::min(angular - 1, std::max(0, t));
}

namespace {

// The bins are found by comparing with precomputed boundaries instead of
// taking a log and an acos per triangle pair. Both bin rules are monotone
// (the distance bin rises with the 9-pair sum, the angle bin falls with the
// normals' dot product), so outside a narrow band around each boundary the
// comparison gives the rule's own bin; inside a band the rule itself is
// evaluated. The bands are far wider than the rounding of the rule's float
// steps.
constexpr double kAngleBand = 1e-5;

struct Boundaries {
    std::vector<double> low, high;  // the band around each boundary, ascending
};

// The angle bin falls as the dot product rises: bin t starts below cos(t pi / A).
Boundaries angleBoundaries(int angular)
{
    Boundaries b;
    for (int t = angular - 1; t >= 1; --t) {
        const double bound = std::cos(static_cast<double>(t) * kPiDouble / angular);
        b.low.push_back(bound - kAngleBand);
        b.high.push_back(bound + kAngleBand);
    }
    return b;
}

// The distance bins of one triangle's row: ln(sum / 9) min-max normalised
// over the row and binned as CCoSeg::normalizeMinMax and histBinIndex do
// (non-finite values at the ends, a constant row all in bin 0).
struct DistanceRule {
    bool constant = true;
    float min = 0, max = 0;
    Boundaries bounds;

    DistanceRule(const double* sums, std::size_t count, int radial)
    {
        double smallest = std::numeric_limits<double>::infinity(), largest = 0.0;
        for (std::size_t n = 0; n < count; ++n) {
            const double s = sums[n];
            if (s > 0.0 && std::isfinite(s)) {
                smallest = std::min(smallest, s);
                largest = std::max(largest, s);
            }
        }
        if (largest > 0.0) {
            min = static_cast<float>(std::log(smallest / 9.0));
            max = static_cast<float>(std::log(largest / 9.0));
            constant = !(max > min);
        }
        const double inf = std::numeric_limits<double>::infinity();
        const double band = 1e-5 * (1.0 + std::fabs(min) + std::fabs(max));
        for (int b = 1; b < radial; ++b) {
            const double g = min + (static_cast<double>(b) / radial) * (static_cast<double>(max) - min);
            // A constant row has no boundary within reach: everything in bin 0.
            bounds.low.push_back(constant ? inf : 9.0 * std::exp(g - band));
            bounds.high.push_back(constant ? inf : 9.0 * std::exp(g + band));
        }
    }
    int exactBin(double sum, int radial) const
    {
        if (constant)
            return 0;
        const float g = static_cast<float>(std::log(sum / 9.0));
        if (std::isinf(g))
            return g > 0 ? radial - 1 : 0;
        return CCoSeg::histBinIndex(radial, (g - min) / (max - min));
    }
};

// The number of boundaries x lies above (for the distance bins; the angle
// bins count the boundaries above x) and whether x lies within the band of
// the first boundary not passed: the only one it can be near, since the
// bands of the passed ones lie wholly on the other side. NaN counts as near.
inline int countAbove(double x, const Boundaries& b, bool& nearBound)
{
    const std::size_t n = b.high.size();
    std::size_t passed = 0;
    while (passed < n && x > b.high[passed])
        ++passed;
    nearBound = passed < n ? !(x < b.low[passed]) : std::isnan(x);
    return static_cast<int>(passed);
}

inline int countBelow(double x, const Boundaries& b, bool& nearBound)
{
    const std::size_t n = b.low.size();
    std::size_t passed = 0;
    while (passed < n && x < b.low[n - 1 - passed])
        ++passed;
    nearBound = passed < n ? !(x > b.high[n - 1 - passed]) : std::isnan(x);
    return static_cast<int>(passed);
}

}  // namespace

bool ShapeContextRows(const DistanceMatrix& distances, const Corners& corners, const std::vector<Vector3>& normals,
                      int radial, int angular, std::vector<std::vector<float>>& rows, unsigned threads)
{
    const std::size_t nt = corners.size(), nv = distances.size();
    const std::size_t width = static_cast<std::size_t>(radial) * static_cast<std::size_t>(angular);
    try {
        rows.assign(nt, std::vector<float>(width, 0.0f));
    } catch (const std::bad_alloc&) {
        rows.clear();
        return false;
    }
    auto distance = [&](std::size_t u, std::size_t v) { return u >= v ? distances[u][v] : distances[v][u]; };
    const Boundaries angleBounds = angleBoundaries(angular);
    // Normals apart, so that the dot products of a row vectorise.
    std::vector<float> nx(nt), ny(nt), nz(nt);
    for (std::size_t t = 0; t < nt; ++t) {
        nx[t] = normals[t].x;
        ny[t] = normals[t].y;
        nz[t] = normals[t].z;
    }

    // A vertex's distances to the later vertices lie down a column of the
    // lower triangle, one cache line per entry. When memory allows, the
    // columns are copied once into rows (the upper triangle), so every full
    // distance row is two sequential reads; otherwise each block of triangles
    // gathers the columns of its corners.
    std::vector<std::vector<float>> upper;  // upper[u][v - u] = distance between u and v >= u
    if (DistanceMatrixFits(nv, AvailableMemoryBytes())) {
        try {
            upper.resize(nv);
            for (std::size_t u = 0; u < nv; ++u)
                upper[u].resize(nv - u);
            if (!Parallel::ForEachBlock((nv + kColumnBlock - 1) / kColumnBlock, threads, [&](std::size_t b) {
                    const std::size_t u0 = b * kColumnBlock, u1 = std::min(nv, u0 + kColumnBlock);
                    for (std::size_t v = u0; v < nv; ++v) {
                        const float* row = distances[v].data();
                        for (std::size_t u = u0; u < std::min(u1, v + 1); ++u)
                            upper[u][v - u] = row[u];
                    }
                }))
                upper.clear();
        } catch (const std::bad_alloc&) {
            upper.clear();
        }
        if (upper.empty())
            std::vector<std::vector<float>>().swap(upper);
    }

    const std::size_t blocks = (nt + kTriangleBlock - 1) / kTriangleBlock;
    Progress::Task task("shape context", static_cast<double>(blocks));
    const bool ok = Parallel::ForEachBlock(blocks, threads, [&](std::size_t b) {
        task.Advance();
        const std::size_t t0 = b * kTriangleBlock, t1 = std::min(nt, t0 + kTriangleBlock);
        std::vector<int> blockCorners;
        std::vector<float> columns;  // columns[c * nv + v] = distance between blockCorners[c] and v
        if (upper.empty()) {
            for (std::size_t t = t0; t < t1; ++t)
                blockCorners.insert(blockCorners.end(), corners[t].begin(), corners[t].end());
            std::sort(blockCorners.begin(), blockCorners.end());
            blockCorners.erase(std::unique(blockCorners.begin(), blockCorners.end()), blockCorners.end());
            columns.resize(blockCorners.size() * nv);
            for (std::size_t v = 0; v < nv; ++v)
                for (std::size_t c = 0; c < blockCorners.size(); ++c)
                    columns[c * nv + v] = distance(static_cast<std::size_t>(blockCorners[c]), v);
        } else {
            columns.resize(3 * nv);
        }

        std::vector<double> cornerSums(nv), pairSums(nt);
        std::vector<float> dots(nt);
        std::vector<unsigned> tallies(4 * width);
        for (std::size_t i = t0; i < t1; ++i) {
            const float* col[3];
            for (int k = 0; k < 3; ++k) {
                const std::size_t u = static_cast<std::size_t>(corners[i][k]);
                if (upper.empty()) {
                    const auto at = std::lower_bound(blockCorners.begin(), blockCorners.end(), corners[i][k]);
                    col[k] = columns.data() + static_cast<std::size_t>(at - blockCorners.begin()) * nv;
                } else {
                    float* full = columns.data() + static_cast<std::size_t>(k) * nv;
                    std::copy(distances[u].begin(), distances[u].end() - 1, full);
                    std::copy(upper[u].begin(), upper[u].end(), full + u);
                    col[k] = full;
                }
            }
            // Summed once per triangle, the three rows give each pair's
            // 9-distance sum from three look-ups.
            for (std::size_t v = 0; v < nv; ++v)
                cornerSums[v] = static_cast<double>(col[0][v]) + col[1][v] + col[2][v];
            for (std::size_t j = 0; j < nt; ++j) {
                const std::array<int, 3>& c = corners[j];
                pairSums[j] = cornerSums[c[0]] + cornerSums[c[1]] + cornerSums[c[2]];
            }
            const float ax = nx[i], ay = ny[i], az = nz[i];
            for (std::size_t j = 0; j < nt; ++j)
                dots[j] = ax * nx[j] + ay * ny[j] + az * nz[j];
            // The row's range leaves triangle i itself out.
            std::swap(pairSums[i], pairSums[nt - 1]);
            const DistanceRule rule(pairSums.data(), nt - 1, radial);
            std::swap(pairSums[i], pairSums[nt - 1]);

            // Four interleaved tallies: consecutive pairs often share a bin,
            // and one tally would make each count wait for the previous one.
            std::fill(tallies.begin(), tallies.end(), 0u);
            for (std::size_t j = 0; j < nt; ++j) {
                if (j == i)
                    continue;
                bool nearDistanceBound = false, nearAngleBound = false;
                int r = countAbove(pairSums[j], rule.bounds, nearDistanceBound);
                int t = countBelow(dots[j], angleBounds, nearAngleBound);
                if (nearDistanceBound)
                    r = rule.exactBin(pairSums[j], radial);
                if (nearAngleBound)
                    t = AngleBin(NormalAngle(normals[i], normals[j]), angular);
                ++tallies[(j & 3u) * width + static_cast<std::size_t>(r * angular + t)];
            }
            std::vector<float>& row = rows[i];
            for (std::size_t bin = 0; bin < width; ++bin)
                row[bin] = static_cast<float>(tallies[bin] + tallies[width + bin] + tallies[2 * width + bin] +
                                              tallies[3 * width + bin]);
        }
    });
    if (!ok) {
        rows.clear();
        Progress::ThrowIfCancelled();  // a cancel, not a shortage of memory
    }
    return ok;
}

std::size_t DistanceMatrixBytes(std::size_t vertices)
{
    // Each row is a vector (three pointers) with its own heap block.
    const std::size_t perRow = sizeof(std::vector<float>) + 16;
    return vertices * (vertices + 1) / 2 * sizeof(float) + vertices * perRow;
}

bool DistanceMatrixFits(std::size_t vertices, std::size_t availableBytes)
{
    return DistanceMatrixBytes(vertices) <= availableBytes - availableBytes / 10;
}

std::size_t AvailableMemoryBytes()
{
    if (const std::size_t forced = g_memoryOverride.load())
        return forced;
    if (FILE* info = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        unsigned long long kib = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, info))
            found = std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1;
        std::fclose(info);
        if (found)
            return static_cast<std::size_t>(kib) * 1024;
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
    return static_cast<std::size_t>(-1);  // unknown: the allocation itself decides
}

void SetAvailableMemoryOverride(std::size_t bytes)
{
    g_memoryOverride = bytes;
}

Corners CornersOf(const Tri::CTriMesh& mesh)
{
    Corners corners(static_cast<std::size_t>(mesh.m_nTriangles));
    for (int t = 0; t < mesh.m_nTriangles; ++t)
        for (int k = 0; k < 3; ++k)
            corners[static_cast<std::size_t>(t)][static_cast<std::size_t>(k)] = mesh.m_pTriangles[t].m_vIdx[k];
    return corners;
}

std::vector<Vector3> NormalsOf(const Tri::CTriMesh& mesh)
{
    std::vector<Vector3> normals;
    normals.reserve(static_cast<std::size_t>(mesh.m_nTriangles));
    for (int t = 0; t < mesh.m_nTriangles; ++t)
        normals.push_back(mesh.m_pTriangles[t].m_normal);
    return normals;
}

}  // namespace GeoFeatures
