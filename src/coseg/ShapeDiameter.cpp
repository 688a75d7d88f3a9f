/*
 * Computes a per-triangle thickness by casting rays into the mesh. Compute copies the mesh into
 * flat float position and corner arrays for a CRayCaster and builds one fixed cone of directions
 * with ConeRays. It then processes blocks of triangles in parallel: each triangle casts that cone
 * around its inward normal from its centroid and reduces the hit distances with robustMean. Each
 * triangle writes only its own slot, so blocks share only the read-only mesh, caster and cone,
 * plus the progress task. Triangles left NaN are then filled from their neighbours by fillMissing.
 */
#include "coseg/ShapeDiameter.h"

#include "base/Progress.h"
#include "geometry/TriMesh.h"
#include "numerics/ParallelBlocks.h"
#include "numerics/RayCaster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ShapeDiameter {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Triangles per parallel work item and per progress step: 1000 triangles make 4 blocks of 256,
// 256, 256 and 232.
constexpr std::size_t kBlockTriangles = 256;
// Rays start this far along from the centroid (normalised units, model
// diagonal 2), below any real thickness but above rounding noise.
constexpr float kRayStart = 1e-6f;

// Orthonormal basis for one triangle's cone: a cone ray (x, y, z) becomes x u + y v + z axis.
struct Frame {
    double axis[3], u[3], v[3];
};

// An orthonormal frame around the unit vector `a` (branchless, continuous
// except at a.z = 0 sign changes; any frame serves as long as it is fixed).
Frame frameAround(const double a[3])
{
    Frame f{};
    // For a unit `a`, |sign + a[2]| is at least 1, so p never divides by zero. For a = (0,0,1): p
    // = -0.5, q = 0, u = (1,0,0), v = (0,1,0). For a = (0,0,-1): u = (1,0,0), v = (0,-1,0), and u
    // x v is still the axis.
    const double sign = std::copysign(1.0, a[2]);
    const double p = -1.0 / (sign + a[2]);
    const double q = a[0] * a[1] * p;
    f.axis[0] = a[0];
    f.axis[1] = a[1];
    f.axis[2] = a[2];
    f.u[0] = 1.0 + sign * a[0] * a[0] * p;
    f.u[1] = sign * q;
    f.u[2] = -sign * a[0];
    f.v[0] = q;
    f.v[1] = sign + a[1] * a[1] * p;
    f.v[2] = -a[1];
    return f;
}

// Weighted mean of the lengths within one standard deviation of their
// median; NaN without any length.
double robustMean(std::vector<std::pair<double, double>>& lengthWeights)
{
    const std::size_t n = lengthWeights.size();
    // An empty list gives NaN, which fillMissing treats as a triangle still to fill.
    if (n == 0)
        return std::numeric_limits<double>::quiet_NaN();
    std::vector<double> sorted;
    sorted.reserve(n);
    double mean = 0.0;
    for (const auto& lw : lengthWeights) {
        sorted.push_back(lw.first);
        mean += lw.first;
    }
    mean /= static_cast<double>(n);
    std::sort(sorted.begin(), sorted.end());
    // Even counts take the mean of the two middle values. For lengths 1, 2, 3, 10: median 2.5,
    // mean 4, deviation about 3.54; 10 is 7.5 away and is dropped, so with equal weights the
    // result is 2.
    const double median = n % 2 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
    double variance = 0.0;
    for (double l : sorted)
        variance += (l - mean) * (l - mean);
    const double deviation = std::sqrt(variance / static_cast<double>(n));
    double sum = 0.0, weights = 0.0;
    for (const auto& [length, weight] : lengthWeights)
        if (std::fabs(length - median) <= deviation) {
            sum += weight * length;
            weights += weight;
        }
    // If the kept weights sum to zero, the median is returned instead.
    return weights > 0.0 ? sum / weights : median;
}

// Gives every triangle without a value (NaN) the mean of its neighbours'
// values, pass after pass (each pass reads the previous one's values, so
// the order of the triangles does not matter); what stays empty gets
// `fallback`.
void fillMissing(const Tri::CTriMesh& mesh, std::vector<double>& values, double fallback)
{
    std::vector<int> missing;
    for (int t = 0; t < mesh.m_nTriangles; ++t)
        if (std::isnan(values[t]))
            missing.push_back(t);
    while (!missing.empty()) {
        std::vector<std::pair<int, double>> filled;
        std::vector<int> still;
        for (int t : missing) {
            double sum = 0.0;
            int count = 0;
            // Negative neighbour indices (no triangle across that edge) are skipped.
            for (int nb : mesh.m_pTriangles[t].m_nbIdx)
                if (nb >= 0 && !std::isnan(values[nb])) {
                    sum += values[nb];
                    ++count;
                }
            if (count > 0)
                filled.emplace_back(t, sum / count);
            else
                still.push_back(t);
        }
        // No triangle gained a value this pass, so the rest lie in pieces with no measured
        // triangle; they fall through to `fallback`.
        if (filled.empty())
            break;
        for (const auto& [t, value] : filled)
            values[t] = value;
        missing.swap(still);
    }
    for (int t : missing)
        values[t] = fallback;
}

}  // namespace

std::vector<ConeRay> ConeRays(int rays, double coneAngleDegrees)
{
    // Half of the cone angle, in radians. A 120-degree cone gives 60 degrees (pi/3), and sigma is
    // then 20 degrees.
    const double half = 0.5 * coneAngleDegrees * kPi / 180.0;
    const double sigma = half / 3.0;
    // The golden angle, about 2.39996 rad (137.5 degrees), turning each ray away from the previous
    // ones.
    const double golden = kPi * (3.0 - std::sqrt(5.0));
    std::vector<ConeRay> cone;
    for (int i = 0; i < rays; ++i) {
        // The square root spreads the rays evenly over the cone's cross-section instead of
        // bunching them near the axis. With 30 rays and a 60-degree half angle, ray 15 sits at
        // sqrt(0.5) x 60, about 42.4 degrees. The last ray stays just inside the rim.
        const double theta = std::sqrt(static_cast<double>(i) / rays) * half;
        const double phi = golden * i;
        cone.push_back({std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta),
                        std::exp(-theta * theta / (2.0 * sigma * sigma))});
    }
    return cone;
}

bool Compute(const Tri::CTriMesh& mesh, const Params& params, std::vector<float>& values, std::string& why)
{
    // The negated comparison also rejects a NaN angle.
    if (params.rays < 1 || !(params.coneAngleDegrees > 0.0 && params.coneAngleDegrees < 180.0)) {
        why = "the rays (" + std::to_string(params.rays) + ") or the cone angle are out of range";
        return false;
    }
    const int nV = mesh.m_nVertices, nF = mesh.m_nTriangles;
    std::vector<float> positions(3 * static_cast<std::size_t>(nV));
    for (int v = 0; v < nV; ++v) {
        const Vector3& p = mesh.m_pVertices[v].m_position;
        positions[3 * v] = p.x;
        positions[3 * v + 1] = p.y;
        positions[3 * v + 2] = p.z;
    }
    std::vector<int> corners(3 * static_cast<std::size_t>(nF));
    for (int t = 0; t < nF; ++t)
        for (int k = 0; k < 3; ++k)
            corners[3 * t + k] = mesh.m_pTriangles[t].m_vIdx[k];

    const CRayCaster caster(positions, corners);
    if (!caster.Ready()) {
        why = caster.Error();
        return false;
    }
    const std::vector<ConeRay> cone = ConeRays(params.rays, params.coneAngleDegrees);

    // NaN marks a triangle not yet measured; the parallel blocks overwrite only their own indices.
    std::vector<double> sdf(static_cast<std::size_t>(nF), std::numeric_limits<double>::quiet_NaN());
    Progress::Task task("shape diameter", nF);
    // Ceiling division, so a final partial block is included.
    const std::size_t blocks = (static_cast<std::size_t>(nF) + kBlockTriangles - 1) / kBlockTriangles;
    const bool done = Parallel::ForEachBlock(blocks, params.threads, [&](std::size_t block) {
        const std::size_t first = block * kBlockTriangles;
        const std::size_t last = std::min<std::size_t>(first + kBlockTriangles, static_cast<std::size_t>(nF));
        // Hit buffer reused for every triangle in the block, cleared before each.
        std::vector<std::pair<double, double>> hits;
        for (std::size_t t = first; t < last; ++t) {
            const Tri::CTriangle& tri = mesh.m_pTriangles[t];
            const Vector3 p0 = mesh.m_pVertices[tri.m_vIdx[0]].m_position;
            const Vector3 p1 = mesh.m_pVertices[tri.m_vIdx[1]].m_position;
            const Vector3 p2 = mesh.m_pVertices[tri.m_vIdx[2]].m_position;
            const double nx = tri.m_normal.x, ny = tri.m_normal.y, nz = tri.m_normal.z;
            const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
            // Written negated so a zero or NaN normal is also skipped. The triangle keeps NaN and
            // is filled from its neighbours later.
            if (!(length > 0.5))
                continue;  // degenerate: no direction to look in
            const double inward[3] = {-nx / length, -ny / length, -nz / length};
            const Frame frame = frameAround(inward);
            CRayCaster::Ray ray;
            ray.origin[0] = (p0.x + p1.x + p2.x) / 3.0f;
            ray.origin[1] = (p0.y + p1.y + p2.y) / 3.0f;
            ray.origin[2] = (p0.z + p1.z + p2.z) / 3.0f;
            ray.tNear = kRayStart;
            // Excluding the starting triangle keeps each ray from hitting the surface it leaves.
            ray.skipTriangle = static_cast<int>(t);
            ray.facing = CRayCaster::Facing::BackOnly;
            hits.clear();
            for (const ConeRay& c : cone) {
                for (int k = 0; k < 3; ++k)
                    ray.direction[k] =
                        static_cast<float>(c.x * frame.u[k] + c.y * frame.v[k] + c.z * frame.axis[k]);
                const CRayCaster::Hit hit = caster.FirstHit(ray);
                if (hit.triangle >= 0)
                    hits.emplace_back(hit.distance, c.weight);
            }
            sdf[t] = robustMean(hits);
        }
        // Progress advances by the block's triangle count once the whole block is done.
        task.Advance(static_cast<double>(last - first));
    });
    if (!done) {
        // A cancel is rethrown on this thread; any other failure of the parallel run becomes a
        // false return.
        Progress::ThrowIfCancelled();
        why = "the rays could not be cast (out of memory?)";
        return false;
    }

    // The smallest measured value is the fallback for unreachable pieces. It stays infinite, and
    // the fallback becomes 0, when no ray hit anything.
    double smallest = std::numeric_limits<double>::infinity();
    for (double v : sdf)
        if (!std::isnan(v))
            smallest = std::min(smallest, v);
    fillMissing(mesh, sdf, std::isfinite(smallest) ? smallest : 0.0);
    values.assign(sdf.begin(), sdf.end());
    return true;
}

}  // namespace ShapeDiameter
