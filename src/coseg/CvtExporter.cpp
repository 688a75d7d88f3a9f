/*
 * Builds the ".cvt" export in steps on one exporter. loadSamplePoints reads and checks the sample
 * file into m_smpPts and resets m_smpTri to -1 per sample. mapSamplesToTriangles then fills
 * m_smpTri from a k-d tree of triangle centroids, and calcCreaseWeights fills m_edgeWeight from
 * the normals of neighbouring triangles. saveCvtFile writes whatever these steps have produced, so
 * it comes last: samples never mapped are written as -1 and missing weights as 0. Every failure is
 * reported on the console and returned as false.
 */
#include "coseg/CvtExporter.h"

#include "base/Progress.h"

#include "geometry/TriMesh.h"
#include "io/AtomicFile.h"
#include "io/FileBuffer.h"
#include "io/TextScanner.h"
#include "numerics/KdTree.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace {

// Prints the refusal and returns false, so a caller can end with `return refuse(...)`.
bool refuse(const std::string& path, const std::string& why)
{
    std::printf("  $$ ERROR: Fail to load sample points %s: %s!\n", path.c_str(), why.c_str());
    std::fflush(stdout);
    return false;
}

// The point count: a whole, non-negative number that fills its word (a
// count "2.5" would otherwise shift every coordinate by one number). Returns
// null, or what is wrong with it.
const char* readCount(std::string_view word, int& count)
{
    // std::from_chars does not accept a leading '+', so it is skipped here; "+7" reads as 7.
    const char* begin = word.data() + (!word.empty() && word[0] == '+' ? 1 : 0);
    const char* end = word.data() + word.size();
    long long value = 0;
    const auto [stop, ec] = std::from_chars(begin, end, value);
    // Three cases land here: an empty word, no digits at the start, or a number followed by more
    // text. The float scan only picks the message. "2.5" parses as 2 with ".5" left over but reads
    // fully as a float, so it "is not a whole number"; "abc" "is not a number". A number too large
    // for long long leaves ec set and is not caught here.
    if (word.empty() || stop == begin || (ec == std::errc() && stop != end)) {
        float number = 0.0f;
        IO::TextScanner asFloat(word);
        const bool isNumber = asFloat.Float(number) && asFloat.AtEnd();
        return isNumber ? "is not a whole number" : "is not a number";
    }
    // value stays 0 when from_chars reports out of range, so a too-large negative such as
    // "-99999999999999999999" is recognised by its sign instead.
    if (value < 0 || (ec != std::errc() && word[0] == '-'))
        return "is negative";
    // Anything else too large, for long long or for int (such as "5000000000"), is out of range.
    if (ec != std::errc() || value > INT_MAX)
        return "is out of range";
    count = static_cast<int>(value);
    return nullptr;
}

}  // namespace

CCvtExporter::CCvtExporter(const Tri::CTriMesh& mesh) : m_mesh(mesh) {}

bool CCvtExporter::loadSamplePoints(const std::string& path)
{
    // Cleared first, so a refused file leaves no points of an earlier load behind.
    m_smpPts.clear();
    m_smpTri.clear();
    std::string text, why;
    if (!IO::ReadWholeFile(path.c_str(), text, &why))
        return refuse(path, "cannot read the file (" + why + ")");
    IO::TextScanner scanner(text);
    int count = 0;
    if (const char* problem = readCount(scanner.Word(), count))
        return refuse(path, std::string("the point count ") + problem);
    // Never more points than the text could hold (six characters a point at
    // least), so a wrong count cannot reserve unbounded memory.
    std::vector<Vector3> points;
    // Example: a count of 1000000000 in a 60-byte file reserves 11 points; the loop still runs to
    // the count and refuses at the first missing coordinate.
    points.reserve(std::min<std::size_t>(static_cast<std::size_t>(count), text.size() / 6 + 1));
    for (int i = 0; i < count; ++i) {
        Vector3 p;
        if (!scanner.Float(p.x) || !scanner.Float(p.y) || !scanner.Float(p.z))
            return refuse(path, "fewer points than its count, or a coordinate that is not a number");
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return refuse(path, "a coordinate that is not finite");
        points.push_back(p);
    }
    // Points are kept only once all of them have been read and checked; text after the last point
    // is not looked at.
    m_smpPts.swap(points);
    // -1 marks a sample not yet mapped to a triangle.
    m_smpTri.assign(m_smpPts.size(), -1);
    return true;
}

void CCvtExporter::mapSamplesToTriangles()
{
    // Without samples or triangles, every entry of m_smpTri stays -1.
    if (m_smpPts.empty() || m_mesh.m_nTriangles == 0)
        return;
    std::vector<Vector3> centroids;
    centroids.reserve(static_cast<std::size_t>(m_mesh.m_nTriangles));
    for (int t = 0; t < m_mesh.m_nTriangles; ++t)
        centroids.push_back(m_mesh.m_pTriangles[t].m_center);
    const CKdTree tree(centroids);
    std::vector<int> nearest;
    Progress::Task task("sample points", static_cast<double>(m_smpPts.size()));
    for (std::size_t s = 0; s < m_smpPts.size(); ++s) {
        // Progress is updated at samples 0, 4096, 8192, ..., not on every sample.
        if ((s & 4095) == 0) {
            task.Set(static_cast<double>(s));
            task.Checkpoint();
        }
        // A mesh with fewer triangles answers with as many as it has.
        tree.Search(m_smpPts[s], kNearestCentroids, nearest);
        // The first answer of the search becomes the sample's triangle; m_smpTri must already have
        // one entry per sample, as loadSamplePoints leaves it.
        m_smpTri[s] = nearest.front();
    }
}

void CCvtExporter::calcCreaseWeights()
{
    const int n = m_mesh.m_nTriangles;
    const Tri::CTriangle* tri = m_mesh.m_pTriangles;
    m_edgeWeight.assign(static_cast<std::size_t>(n), Vector3{0.0f, 0.0f, 0.0f});

    // The angles never exceed 1 radian, so 10 is above all of them; 10 is what gets printed as the
    // minimum when no triangle has a neighbour.
    float minAngle = 10.0f, maxAngle = 0.0f;
    for (int t = 0; t < n; ++t)
        for (int k = 0; k < 3; ++k) {
            const int u = tri[t].m_nbIdx[k];
            if (u < 0)
                continue;  // open boundary: weight 0, not part of the range
            // Clamped because rounding can push the dot product just past -1 or 1, where acos
            // gives NaN.
            const float c = std::clamp(tri[t].m_normal.Dot(tri[u].m_normal), -1.0f, 1.0f);
            const float angle = std::min(std::acos(c), 1.0f);
            m_edgeWeight[static_cast<std::size_t>(t)][k] = angle;
            minAngle = std::min(minAngle, angle);
            maxAngle = std::max(maxAngle, angle);
        }
    std::printf("min_angle = %g, max_angle = %g\n", minAngle, maxAngle);

    // A flat mesh (largest angle 0) keeps weight 0 everywhere.
    if (maxAngle > 0.0f)
        for (Vector3& w : m_edgeWeight)
            for (int k = 0; k < 3; ++k)
                w[k] /= maxAngle;

    float convexMax = 0.0f, convexMin = 10.0f, concaveMax = 0.0f, concaveMin = 10.0f;
    for (int t = 0; t < n; ++t)
        for (int k = 0; k < 3; ++k) {
            const int u = tri[t].m_nbIdx[k];
            if (u < 0)
                continue;
            // sense compares the two normals along the line between the centroids. Seen from u, d
            // is negated and the normals swap, so sense keeps its sign and both sides of an edge
            // get the same weight.
            const Vector3 d = tri[t].m_center - tri[u].m_center;
            const float sense = d.Dot(tri[u].m_normal) - d.Dot(tri[t].m_normal);
            float& weight = m_edgeWeight[static_cast<std::size_t>(t)][k];
            // Example: a normalised angle of 0.5 gives 0.5^0.33, about 0.80, and 0.08 when the
            // edge is convex; a weight of 0 stays 0.
            float w = std::pow(weight, kAngleExponent);
            // A sense of exactly 0 keeps the powered weight but joins neither printed range.
            if (sense < 0.0f) {
                w *= kConvexFactor;
                convexMax = std::max(convexMax, w);
                convexMin = std::min(convexMin, w);
            } else if (sense > 0.0f) {
                concaveMax = std::max(concaveMax, w);
                concaveMin = std::min(concaveMin, w);
            }
            weight = w;
        }
    std::printf("convex: max = %g, min = %g\n", convexMax, convexMin);
    std::printf("concave: max = %g, min = %g\n", concaveMax, concaveMin);
    std::fflush(stdout);
}

bool CCvtExporter::saveCvtFile(const std::string& path) const
{
    IO::AtomicFile file;
    bool ok = file.Open(path);
    if (ok) {
        std::FILE* f = file.Stream();
        const Tri::CTriangle* tri = m_mesh.m_pTriangles;
        // Layout: the sample count, all sample triangles on one line, the triangle count, one
        // centroid line per triangle, then for each triangle its three neighbours, each followed
        // by that edge's weight.
        std::fprintf(f, "%d\n", static_cast<int>(m_smpTri.size()));
        for (std::size_t s = 0; s < m_smpTri.size(); ++s)
            std::fprintf(f, s == 0 ? "%d" : " %d ", m_smpTri[s]);
        std::fprintf(f, "\n%d\n", m_mesh.m_nTriangles);
        for (int t = 0; t < m_mesh.m_nTriangles; ++t)
            std::fprintf(f, "%f %f %f\n", tri[t].m_center.x, tri[t].m_center.y, tri[t].m_center.z);
        for (int t = 0; t < m_mesh.m_nTriangles; ++t) {
            // Weights not computed yet (calcCreaseWeights not run) are written as 0.
            const Vector3 w = t < static_cast<int>(m_edgeWeight.size()) ? m_edgeWeight[static_cast<std::size_t>(t)]
                                                                        : Vector3{0.0f, 0.0f, 0.0f};
            const int* nb = tri[t].m_nbIdx;
            std::fprintf(f, "%d %f %d %f %d %f\n", nb[0], w.x, nb[1], w.y, nb[2], w.z);
        }
        // The write counts as done only when Commit also succeeds.
        ok = file.Commit();
    }
    if (!ok) {
        std::printf("  $$ ERROR: Fail to write file %s!\n", path.c_str());
        std::fflush(stdout);
    }
    return ok;
}
