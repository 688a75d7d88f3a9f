// CCoSeg's patch histograms: per-triangle values binned per patch, after the
// preprocessing each feature needs.
#include "coseg/CoSeg.h"

#include "coseg/GeodesicFeatures.h"
#include "geometry/TriMesh.h"

#include <cstdio>
#include <exception>

namespace {

// Flushing after each message makes progress visible before long computations.
void say(const char* text)
{
    std::fputs(text, stdout);
    std::fflush(stdout);
}

}  // namespace

// Only the first offending triangle is reported. The scan stops there.
bool patchLabelsUsable(const Tri::CTriMesh& mesh)
{
    for (int t = 0; t < mesh.m_nTriangles; ++t) {
        const int l = mesh.m_pTriangles[t].m_label;
        if (l < 0 || l >= mesh.m_nPatches) {
            std::printf("  $$ ERROR: %s: triangle %d carries label %d, outside its %d patches; nothing calculated!\n",
                        mesh.m_fileName.c_str(), t, l, mesh.m_nPatches);
            std::fflush(stdout);
            return false;
        }
    }
    return true;
}

int CCoSeg::calcScalarFeatureHistogramMatrix(Tri::CTriMesh* mesh, const std::vector<float>& values,
                                             std::vector<std::vector<float>>& matrix, int k)
{
    say("  * Construct Scalar Features Matrix... \n");
    const std::size_t nTriangles = static_cast<std::size_t>(mesh->m_nTriangles);
    // A list longer than the triangle count prints the error but continues, using only its first
    // nTriangles values. A shorter list, or no patches, stops here.
    if (values.size() != nTriangles || mesh->m_nPatches <= 0) {
        say("\n $ ERROR: Wrong! (CCoSeg::calcScalarFeatureHistogramMatrix())\n");
        if (mesh->m_nPatches <= 0 || values.size() < nTriangles)
            return 0;
    }
    // A bin count of zero or less is refused, because histBinIndex would then give a negative bin
    // (k - 1).
    if (k <= 0) {
        std::printf("  $$ ERROR: %d histogram bins asked for; nothing calculated!\n", k);
        return 0;
    }
    // Labels index the rows directly, so any label outside 0..m_nPatches-1 must be refused before
    // counting.
    if (!patchLabelsUsable(*mesh))
        return 0;

    std::printf("   - calculate feature vector ...nPatch = %d\n", mesh->m_nPatches);
    // A mistyped bin count (millions) must not take the machine's memory:
    // checked before anything is allocated, as zero-filling would touch it all.
    const double bytes = static_cast<double>(mesh->m_nPatches) * k * sizeof(float);
    // The matrix may take at most half the available memory. For example, 1000 patches x 1,000,000
    // bins x 4 bytes is 4 GB, which is refused unless at least 8 GB is available.
    if (bytes > static_cast<double>(GeoFeatures::AvailableMemoryBytes()) / 2) {
        std::printf("  $$ ERROR: %s: %d patches x %d bins do not fit in memory!\n", mesh->m_fileName.c_str(),
                    mesh->m_nPatches, k);
        std::fflush(stdout);
        return 0;
    }
    try {
        // Rows are built locally and appended only on success. On failure, matrix keeps exactly
        // the rows it had.
        std::vector<std::vector<float>> rows(static_cast<std::size_t>(mesh->m_nPatches),
                                             std::vector<float>(static_cast<std::size_t>(k), 0.0f));
        // Counting triangle by triangle gives each patch's row the counts its
        // triangles (in triangle order) would give.
        for (std::size_t t = 0; t < nTriangles; ++t)
            rows[static_cast<std::size_t>(mesh->m_pTriangles[t].m_label)]
                [static_cast<std::size_t>(histBinIndex(k, values[t]))] += 1.0f;
        // Rows are appended after any rows matrix already holds, not put in their place.
        matrix.insert(matrix.end(), rows.begin(), rows.end());
    } catch (const std::exception&) {  // bad_alloc, length_error: a k far too large
        std::printf("  $$ ERROR: %s: %d patches x %d bins do not fit in memory!\n", mesh->m_fileName.c_str(),
                    mesh->m_nPatches, k);
        std::fflush(stdout);
        return 0;
    }
    say("finished!\n");
    return 1;
}

int CCoSeg::calcFeatureMatrix_SDF(Tri::CTriMesh* mesh, std::vector<float>& values,
                                  std::vector<std::vector<float>>& matrix, int k)
{
    // Unlike the AGD, CG and UR forms, this returns 0 without a message. A negative m_nPatches
    // passes this test and is refused later by the histogram with its "Wrong!" line.
    if (mesh->m_nPatches == 0)
        return 0;
    say("  * Feature Matrix: SDF - Shape Diameter Function\n");
    // The caller's list is log-normalised in place before the histogram checks run, so it is
    // changed even when those checks then refuse.
    normalizeLog(values);
    return calcScalarFeatureHistogramMatrix(mesh, values, matrix, k);
}

int CCoSeg::calcFeatureMatrix_AGD(Tri::CTriMesh* mesh, std::vector<float>& values,
                                  std::vector<std::vector<float>>& matrix, int k)
{
    if (mesh->m_nPatches == 0) {
        say("\n $ ERROR: NO patch information! (CCoSeg::calcFeatureMatrix_AGD())\n");
        return 0;
    }
    say("  * Feature Matrix: AGD - Average Geodesic Distance\n");
    normalizeLog(values);
    return calcScalarFeatureHistogramMatrix(mesh, values, matrix, k);
}

int CCoSeg::calcFeatureMatrix_GCurv(Tri::CTriMesh* mesh, std::vector<float>& values,
                                    std::vector<std::vector<float>>& matrix, int k)
{
    if (mesh->m_nPatches == 0)
        return 0;
    // Clamping before min-max keeps the range within [-0.1, 0.1]. For example, with both ends
    // present, 0.05 maps to 0.75.
    clampCurvature(values);
    normalizeMinMax(values);
    return calcScalarFeatureHistogramMatrix(mesh, values, matrix, k);
}

void CCoSeg::clampCurvature(std::vector<float>& values)
{
    // Curvature spikes at creases and noise would squeeze every other value
    // into the first bins. A list clamped to a constant (every value beyond
    // 0.1) normalises to all 0, so every triangle counts in bin 0.
    for (float& v : values) {
        // In double, 0.1f lies slightly above 0.1, so a value of exactly 0.1f takes the first
        // branch and is rewritten with the same value.
        const double d = v;
        if (d > 0.1)
            v = 0.1f;
        else if (d < -0.1)
            v = -0.1f;
    }
}

int CCoSeg::calcFeatureMatrix_CGHist(Tri::CTriMesh* mesh, std::vector<float>& values,
                                     std::vector<std::vector<float>>& matrix, int k)
{
    if (mesh->m_nPatches == 0) {
        say("\n $ ERROR: NO patch information!\n");
        return 0;
    }
    say("  * Feature Matrix: CG - Conformal Factor\n");
    // Min-max normalisation puts the values into the [0, 1] range that histBinIndex bins. It
    // changes the caller's list in place.
    normalizeMinMax(values);
    return calcScalarFeatureHistogramMatrix(mesh, values, matrix, k);
}

int CCoSeg::calcFeatureMatrix_URHist(Tri::CTriMesh* mesh, std::vector<float>& values,
                                     std::vector<std::vector<float>>& matrix, int k)
{
    if (mesh->m_nPatches == 0) {
        say("\n $ ERROR: NO patch information!\n");
        return 0;
    }
    say("  * Feature Matrix: UR - Up-Right\n");
    // As for CG, the up-right values are min-max normalised in place before binning.
    normalizeMinMax(values);
    return calcScalarFeatureHistogramMatrix(mesh, values, matrix, k);
}
