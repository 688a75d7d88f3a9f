// CCoSeg's segmentation files: over-segmentations, patch and triangle
// segmentations, and the patch-to-segment conversion.

#include "coseg/CoSeg.h"

#include "base/Console.h"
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

// The first value of `read` that no triangle may carry as a patch index or
// segment label (`what`): a negative one, or one beyond the largest the
// model allows (tables are sized by it). "" when every value may.
std::string firstUnusableLabel(const LabelFile::Values& read, int allowed, const std::string& what)
{
    for (std::size_t i = 0; i < read.values.size(); ++i) {
        const int v = read.values[i];
        const std::string where = "line " + std::to_string(read.lines[i]) + ": " + std::to_string(v);
        if (v < 0)
            return where + " is not a " + what;
        if (v > allowed)
            return where + " is beyond the largest " + what + " allowed (" + std::to_string(allowed) + ")";
    }
    return std::string();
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
    const int F = mesh->m_nTriangles;
    LabelFile::Values read;
    std::string why;
    if (!LabelFile::ReadValues(path, LabelFile::NumberForm::Integer, F, read, why)) {
        say("  $$ ERROR: Fail to load file!\n");
        LabelFile::PrintFileProblem(path, why);
        return false;
    }
    // Any index is a patch (largest 9 on 8 triangles gives 10 patches, some
    // empty), but not a negative one, and not one so large that the tables
    // sized by the patch count would be huge.
    std::string problem = LabelFile::CountProblem(read, F, "triangles");
    if (problem.empty())
        problem = firstUnusableLabel(read, LabelFile::LargestAllowedLabel(F), "patch index");
    if (!problem.empty()) {
        say("\n $ ERROR: Load Over-segmentation result FAIL! (Check file)\n");
        LabelFile::PrintFileProblem(path, problem);
        return false;
    }
    const int largest = read.values.empty() ? 0 : *std::max_element(read.values.begin(), read.values.end());
    for (int i = 0; i < F; ++i)
        mesh->m_pTriangles[i].m_label = read.values[i];
    mesh->m_nPatches = largest + 1;
    mesh->SetDisplayFlag(kShowLabelColors, true);
    std::printf("( #Patches = %d) loaded!\n", mesh->m_nPatches);
    std::fflush(stdout);
    return true;
}

bool CCoSeg::saveOverSeg(Tri::CTriMesh* mesh, const std::string& path)
{
    say("  * Save Over-seg ... ");
    // A patch file holds what loadOverSeg takes back: patches that exist.
    if (mesh->m_nPatches <= 0) {
        Console::SayF("\n  $$ ERROR: %s has no patches; %s not written!\n", mesh->m_fileName.c_str(), path.c_str());
        return false;
    }
    const int allowed = LabelFile::LargestAllowedLabel(mesh->m_nTriangles);
    for (int i = 0; i < mesh->m_nTriangles; ++i) {
        const int l = mesh->m_pTriangles[i].m_label;
        if (l < 0 || l > allowed) {
            Console::SayF("\n  $$ ERROR: triangle %d carries label %d, which is not a patch index; %s not written!\n",
                          i, l, path.c_str());
            return false;
        }
    }
    return writeLabelsAfterHeading(*mesh, path);
}

bool CCoSeg::loadPatchSeg(Tri::CTriMesh* mesh, const std::string& path)
{
    say("  * Load Segmentation ... ");
    LabelFile::Values read;
    std::string why;
    if (!LabelFile::ReadValues(path, LabelFile::NumberForm::Integer, std::max(mesh->m_nPatches, 0), read, why)) {
        say("  $$ ERROR: Fail to load file!\n");
        LabelFile::PrintFileProblem(path, why);
        return false;
    }
    if (mesh->m_nPatches <= 0) {
        say("\n");
        LabelFile::PrintFileProblem(path, "the model has no patches; load its over-segmentation first");
        return false;
    }
    // Segment labels become triangle labels, which Save writes as a patch
    // file: only what Load Patch takes back is taken.
    std::string problem = LabelFile::CountProblem(read, mesh->m_nPatches, "patches");
    if (problem.empty())
        problem = firstUnusableLabel(read, LabelFile::LargestAllowedLabel(mesh->m_nTriangles), "segment label");
    if (!problem.empty()) {
        say("\n");
        LabelFile::PrintFileProblem(path, problem);
        return false;
    }
    if (!labelsWithinPatchCount(*mesh, mesh->m_nPatches))
        return false;
    mesh->SetDisplayFlag(kShowLabelColors, false);
    for (int i = 0; i < mesh->m_nTriangles; ++i) {
        Tri::CTriangle& t = mesh->m_pTriangles[i];
        t.m_label = read.values[t.m_label];
    }
    mesh->SetDisplayFlag(kShowLabelColors, true);
    say("finished!\n");
    return true;
}

bool CCoSeg::loadTriSeg(Tri::CTriMesh* mesh, const std::string& path)
{
    say("  * Load Triangle-based Segmentation Result ... ");
    const int F = mesh->m_nTriangles;
    LabelFile::Values read;
    std::string why;
    if (!LabelFile::ReadValues(path, LabelFile::NumberForm::TruncatedFloat, F, read, why)) {
        say("  $$ ERROR: Fail to load file!\n");
        LabelFile::PrintFileProblem(path, why);
        return false;
    }
    const std::string problem = LabelFile::CountProblem(read, F, "triangles");
    if (!problem.empty()) {
        say("\n");
        LabelFile::PrintFileProblem(path, problem);
        return false;
    }
    for (int i = 0; i < F; ++i)
        mesh->m_pTriangles[i].m_label = read.values[i];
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
                                     const std::string& outputFile, int nTriangles)
{
    const std::size_t maxValues = static_cast<std::size_t>(std::max(nTriangles, 0));
    auto read = [&](const std::string& file, LabelFile::Values& values) {
        std::string why;
        if (LabelFile::ReadValues(file, LabelFile::NumberForm::Integer, maxValues, values, why))
            return true;
        LabelFile::PrintFileProblem(file, why);
        return false;
    };
    LabelFile::Values patchOf, segmentOf;
    if (!read(patchFile, patchOf) || !read(triSegFile, segmentOf))
        return false;
    // Both files hold one value per triangle of the same mesh. Patch indices
    // need not all occur (a patch without triangles takes triangle 0), but
    // the table they size must stay reasonable.
    int largest = 0;
    for (const int p : patchOf.values)
        largest = std::max(largest, p);
    if (patchOf.values.empty() || patchOf.values.size() != segmentOf.values.size() ||
        largest > LabelFile::LargestAllowedLabel(static_cast<int>(patchOf.values.size()))) {
        std::printf("  $$ ERROR: %s and %s do not describe the same triangles!\n", patchFile.c_str(),
                    triSegFile.c_str());
        std::fflush(stdout);
        return false;
    }
    const int n = largest + 1;
    // The first triangle of each patch; a patch without triangles takes
    // triangle 0.
    std::vector<int> firstTriangle(n, -1);
    for (int j = static_cast<int>(patchOf.values.size()) - 1; j >= 0; --j)
        if (patchOf.values[j] >= 0)
            firstTriangle[patchOf.values[j]] = j;
    std::vector<int> segments(n);
    for (int p = 0; p < n; ++p)
        segments[p] = segmentOf.values[firstTriangle[p] < 0 ? 0 : firstTriangle[p]];
    if (!LabelFile::WriteInts(outputFile, segments)) {
        LabelFile::PrintWriteError(outputFile);
        return false;
    }
    return true;
}
