/*
 * Implements the helpers the feature commands share, the text forms of the up-right axis and norm
 * style, and the automatic run of both feature groups. ValidMeshes filters the model list through
 * SegSupport::ValidTriMesh. HaveMeshes uses it as the guard that prints and notes why nothing will
 * be calculated. Each enum's parser compares the input against that enum's own text function, so
 * display text and accepted input stay identical. cmdAutoCalcFeature runs the standard group, then
 * the patch group, and folds both reports into one result.
 */
#include "workbench/FeatureCommandSupport.h"

#include "geometry/TriMesh.h"
#include "io/PathUtil.h"
#include "workbench/FeatureCommands.h"

#include <cstdio>

namespace FeatureSupport {

std::vector<Tri::CTriMesh*> ValidMeshes(Workbench& wb)
{
    std::vector<Tri::CTriMesh*> meshes;
    for (int i = 0; i < wb.m_modelList.GetModelNum(); ++i)
        if (Tri::CTriMesh* mesh = SegSupport::ValidTriMesh(wb.m_modelList.GetModel(i)))
            meshes.push_back(mesh);
    return meshes;
}

bool HaveMeshes(Workbench& wb, SegCommandResult& result)
{
    // The list is rebuilt only to test emptiness. The message then tells an empty list apart from
    // one whose models are all not valid triangle meshes.
    if (!ValidMeshes(wb).empty())
        return true;
    const std::string why =
        wb.m_modelList.HasCurrentModel() ? "no valid triangle mesh is loaded" : "no model is loaded";
    SegSupport::Print("  $$ ERROR: " + why + "; nothing calculated!\n");
    result.fail(why);
    return false;
}

std::string BaseName(const Tri::CTriMesh& mesh)
{
    // Exactly four characters go, e.g. "/m/cat.off" becomes "/m/cat", whatever the suffix actually
    // is.
    return IO::DropLastChars(mesh.m_filePath, 4);
}

void PrintTitle(const Tri::CTriMesh& mesh)
{
    SegSupport::Print("  - current model title = " + mesh.m_fileName + "\n");
}

}  // namespace FeatureSupport

int UpRightAxisIndex(UpRightAxis axis)
{
    switch (axis) {
    case UpRightAxis::X:
        return 0;
    case UpRightAxis::Z:
        return 2;
    // Y and any value outside the enum both give index 1.
    default:
        return 1;
    }
}

const char* UpRightAxisText(UpRightAxis axis)
{
    switch (axis) {
    case UpRightAxis::X:
        return "X";
    case UpRightAxis::Z:
        return "Z";
    default:
        return "Y";
    }
}

bool ParseUpRightAxis(const std::string& text, UpRightAxis& axis)
{
    // The match is exact and case-sensitive: "y" is rejected and the caller's axis is left as it
    // was.
    for (UpRightAxis a : {UpRightAxis::Y, UpRightAxis::X, UpRightAxis::Z})
        if (text == UpRightAxisText(a)) {
            axis = a;
            return true;
        }
    return false;
}

const char* NormStyleText(NormStyle style)
{
    switch (style) {
    case NormStyle::Log:
        return "Log";
    case NormStyle::Uniform:
        return "Uniform";
    case NormStyle::None:
        return "None";
    default:
        return "Mean";
    }
}

bool ParseNormStyle(const std::string& text, NormStyle& style)
{
    // The same exact match as ParseUpRightAxis: "mean" is rejected and style keeps its value.
    for (NormStyle s : {NormStyle::Mean, NormStyle::Log, NormStyle::Uniform, NormStyle::None})
        if (text == NormStyleText(s)) {
            style = s;
            return true;
        }
    return false;
}

int ParseFeatureDimension(const std::string& text)
{
    // Upper-casing changes no digit, so the decimal reading decides alone.
    return SegSupport::ParsePositiveCount(text, 100);
}

SegCommandResult cmdAutoCalcFeature(Workbench& wb, const AutoCalcFeatureOptions& options)
{
    // Each option prints as 2 or 0 before either group runs.
    std::printf(" # coseg: Calculate features automatically:\n   Std. = %d, Ptch. = %d\n",
                FeatureSupport::CheckState(options.standard), FeatureSupport::CheckState(options.patchBased));
    std::fflush(stdout);
    SegCommandResult result;
    // A failing part fails the combined result with that part's note. modelsChanged ends true if
    // either part changed models.
    auto merge = [&result](const SegCommandResult& part) {
        if (!part.ok)
            result.fail(part.note);
        result.modelsChanged = result.modelsChanged || part.modelsChanged;
    };
    if (options.standard)
        merge(cmdCalcStdFeature(wb, options.standardFeatures));
    // The patch group runs even when the standard group failed.
    if (options.patchBased)
        merge(cmdCalcPtchFeature(wb, options.patchFeatures));
    return result;
}
