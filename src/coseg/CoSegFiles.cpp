// CCoSeg's segmentation files: over-segmentations, patch and triangle
// segmentations, and the patch-to-segment conversion.

#include "coseg/CoSeg.h"

#include "coseg/LabelFileIO.h"
#include "geometry/TriMesh.h"

#include <algorithm>
#include <cstdio>

namespace {

void say(const char* text)
{
    std::printf("%s", text);
    std::fflush(stdout);
}

std::vector<int> currentLabels(const Tri::CTriMesh& mesh)
{
    std::vector<int> labels(mesh.m_nTriangles);
    for (int i = 0; i < mesh.m_nTriangles; ++i)
        labels[i] = mesh.m_pTriangles[i].m_label;
    return labels;
}

// Writes the labels after a progress line that has no line end yet.
bool writeLabelsAfterHeading(const Tri::CTriMesh& mesh, const std::string& path)
{
    if (!LabelFile::WriteInts(path, currentLabels(mesh))) {
        say("\n");
        LabelFile::PrintWriteError(path);
        return false;
    }
    say("finished!\n");
    return true;
}

}  // namespace

bool labelsWithinPatchCount(const Tri::CTriMesh& mesh, int count)
{
    for (int i = 0; i < mesh.m_nTriangles; ++i) {
        const int l = mesh.m_pTriangles[i].m_label;
        if (l < 0 || l >= count) {
            std::printf("  $$ ERROR: triangle %d carries label %d, outside the %d patches of the model!\n", i, l,
                        count);
            std::fflush(stdout);
            return false;
        }
    }
    return true;
}

void CCoSeg::clearPatchIdx(Tri::CTriMesh* mesh)
{
    mesh->SetDisplayFlag(kShowLabelColors, false);
    for (int i = 0; i < mesh->m_nTriangles; ++i)
        mesh->m_pTriangles[i].m_label = -1;
}

bool CCoSeg::loadOverSeg(Tri::CTriMesh* mesh, const std::string& path)
{
    say("  * Over-segmentation Result ... ");
    std::vector<int> values;
    if (!LabelFile::ReadInts(path, values)) {
        say("  $$ ERROR: Fail to load file!\n");
        return false;
    }
    int largest = 0;
    bool negative = false;
    for (const int v : values) {
        largest = std::max(largest, v);
        negative = negative || v < 0;
    }
    // A patch index below 0, or one no smaller than the triangle count (more
    // patches than triangles), cannot come from an over-segmentation of
    // this mesh.
    if (static_cast<int>(values.size()) != mesh->m_nTriangles || negative || largest >= mesh->m_nTriangles) {
        say("\n $ ERROR: Load Over-segmentation result FAIL! (Check file)\n");
        return false;
    }
    for (int i = 0; i < mesh->m_nTriangles; ++i)
        mesh->m_pTriangles[i].m_label = values[i];
    mesh->m_nPatches = largest + 1;
    mesh->SetDisplayFlag(kShowLabelColors, true);
    std::printf("( #Patches = %d) loaded!\n", mesh->m_nPatches);
    std::fflush(stdout);
    return true;
}

bool CCoSeg::saveOverSeg(Tri::CTriMesh* mesh, const std::string& path)
{
    say("  * Save Over-seg ... ");
    return writeLabelsAfterHeading(*mesh, path);
}

bool CCoSeg::loadPatchSeg(Tri::CTriMesh* mesh, const std::string& path)
{
    say("  * Load Segmentation ... ");
    std::vector<int> values;
    if (!LabelFile::ReadInts(path, values)) {
        say("  $$ ERROR: Fail to load file!\n");
        return false;
    }
    if (static_cast<int>(values.size()) != mesh->m_nPatches)
        return false;  // a file of another length is ignored
    if (!labelsWithinPatchCount(*mesh, mesh->m_nPatches))
        return false;
    mesh->SetDisplayFlag(kShowLabelColors, false);
    for (int i = 0; i < mesh->m_nTriangles; ++i) {
        Tri::CTriangle& t = mesh->m_pTriangles[i];
        t.m_label = values[t.m_label];
    }
    mesh->SetDisplayFlag(kShowLabelColors, true);
    say("finished!\n");
    return true;
}

bool CCoSeg::loadTriSeg(Tri::CTriMesh* mesh, const std::string& path)
{
    say("  * Load Triangle-based Segmentation Result ... ");
    std::vector<int> values;
    if (!LabelFile::ReadTruncatedFloats(path, values)) {
        say("  $$ ERROR: Fail to load file!\n");
        return false;
    }
    if (static_cast<int>(values.size()) != mesh->m_nTriangles)
        return false;  // a file of another length is ignored
    for (int i = 0; i < mesh->m_nTriangles; ++i)
        mesh->m_pTriangles[i].m_label = values[i];
    mesh->SetDisplayFlag(kShowLabelColors, true);
    say("finished!\n");
    return true;
}

bool CCoSeg::saveTriSeg(Tri::CTriMesh* mesh, const std::string& path)
{
    say("  * Save Triangle-based Segmentation Result ... ");
    return writeLabelsAfterHeading(*mesh, path);
}

bool CCoSeg::convertPatchIdxToSegIdx(const std::string& patchFile, const std::string& triSegFile,
                                     const std::string& outputFile)
{
    std::vector<int> patchOf, segmentOf;
    if (!LabelFile::ReadInts(patchFile, patchOf) || !LabelFile::ReadInts(triSegFile, segmentOf))
        return false;
    // Both files hold one value per triangle of the same mesh; the patch
    // indices are 0-based, so there are never more patches than triangles.
    int largest = 0;
    for (const int p : patchOf)
        largest = std::max(largest, p);
    if (patchOf.empty() || patchOf.size() != segmentOf.size() || largest >= static_cast<int>(patchOf.size())) {
        std::printf("  $$ ERROR: %s and %s do not describe the same triangles!\n", patchFile.c_str(),
                    triSegFile.c_str());
        std::fflush(stdout);
        return false;
    }
    const int n = largest + 1;
    // The first triangle of each patch; a patch without triangles takes
    // triangle 0.
    std::vector<int> firstTriangle(n, -1);
    for (int j = static_cast<int>(patchOf.size()) - 1; j >= 0; --j)
        if (patchOf[j] >= 0)
            firstTriangle[patchOf[j]] = j;
    std::vector<int> segments(n);
    for (int p = 0; p < n; ++p)
        segments[p] = segmentOf[firstTriangle[p] < 0 ? 0 : firstTriangle[p]];
    if (!LabelFile::WriteInts(outputFile, segments)) {
        LabelFile::PrintWriteError(outputFile);
        return false;
    }
    return true;
}
