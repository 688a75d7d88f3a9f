/*
 * Shared helpers for the segmentation commands. They find valid triangle meshes in the model list,
 * report why nothing can be done, load a model and note the change, pick between .obj and .off,
 * and refuse outputs that would overwrite a model or an input. Each helper that refuses or fails
 * prints through Print and records the reason in the SegCommandResult, so a command only has to
 * skip or return. RefuseOutput asks OutputGuard::Refuse first, then RefuseModelFile, which refuses
 * model-format suffixes and paths naming the same file as any loaded model.
 */
#include "workbench/SegCommandSupport.h"

#include "coseg/CoSeg.h"
#include "coseg/SegFileNames.h"
#include "geometry/TriMesh.h"
#include "io/PathUtil.h"
#include "workbench/OutputGuard.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace SegSupport {

// Returns null for a null model, another model type, or an invalid model. The static_cast relies
// on the type check.
Tri::CTriMesh* ValidTriMesh(CGeoModel* model)
{
    if (!model || model->GetModelType() != kModelTriMesh || !model->IsValid())
        return nullptr;
    return static_cast<Tri::CTriMesh*>(model);
}

Tri::CTriMesh* CurrentValidTriMesh(Workbench& wb)
{
    if (!wb.m_modelList.HasCurrentModel())
        return nullptr;
    return ValidTriMesh(wb.m_modelList.GetCurrentModel());
}

namespace {

void nothingDone(const std::string& why, SegCommandResult& result)
{
    Print("  $$ ERROR: " + why + "; nothing done!\n");
    result.fail(why);
}

}  // namespace

// Returns null after printing a reason in both failure cases, so callers only test the pointer.
Tri::CTriMesh* CurrentMeshOrSayWhy(Workbench& wb, SegCommandResult& result)
{
    if (!wb.m_modelList.HasCurrentModel()) {
        nothingDone("no model is loaded", result);
        return nullptr;
    }
    Tri::CTriMesh* mesh = CurrentValidTriMesh(wb);
    if (!mesh)
        nothingDone("the current model " + wb.m_modelList.GetCurrentModel()->m_fileName + " is not a triangle mesh",
                    result);
    return mesh;
}

// The current-model check comes first, so an empty list reports "no model is loaded" rather than
// "no triangle mesh".
bool AnyMeshOrSayWhy(Workbench& wb, SegCommandResult& result)
{
    const CModelList& list = wb.m_modelList;
    if (!list.HasCurrentModel()) {
        nothingDone("no model is loaded", result);
        return false;
    }
    for (int i = 0; i < list.GetModelNum(); ++i)
        if (ValidTriMesh(list.GetModel(i)))
            return true;
    nothingDone("no triangle mesh is loaded", result);
    return false;
}

bool LoadModel(Workbench& wb, const std::string& path, int format, SegCommandResult& result)
{
    if (wb.m_modelList.AddTriMesh(path.c_str(), format)) {
        result.modelsChanged = true;
        return true;
    }
    Print("  $$ ERROR: Fail to load model " + path + "!\n");
    result.fail("could not load " + path);
    return false;
}

// format is always set. When neither file exists, the .obj path comes back with the OBJ format, so
// the load fails under the .obj name.
std::string ResolveModelFile(const std::string& objPath, int& format)
{
    format = kFormatObj;
    if (SegNames::FileExists(objPath))
        return objPath;
    const std::string offPath = SegNames::OffInsteadOfObj(objPath);
    // The inequality test keeps a name that OffInsteadOfObj leaves unchanged from being checked
    // twice and labelled OFF.
    if (offPath != objPath && SegNames::FileExists(offPath)) {
        format = kFormatOff;
        return offPath;
    }
    return objPath;
}

std::string PatchCountFileName(const Tri::CTriMesh& mesh)
{
    // Drops the last four characters as the extension. For example, "/m/chair.obj" with 12 patches
    // gives "/m/chair_12.txt".
    return IO::DropLastChars(mesh.m_filePath, 4) + "_" + std::to_string(mesh.m_nPatches) + ".txt";
}

void MergeTinyPatchesAndSave(Workbench& wb, Tri::CTriMesh* mesh, const std::vector<std::string>& inputs,
                             SegCommandResult& result)
{
    // Merging comes first, so the count in the name is the merged count. The merge stays on the
    // mesh even when the output is refused.
    wb.m_coSeg->mergeTinyPatches(mesh);
    const std::string out = PatchCountFileName(*mesh);
    if (RefuseOutput(wb, out, inputs, result))
        return;
    if (!wb.m_coSeg->saveOverSeg(mesh, out))
        result.fail("could not write " + out);
}

bool SameFile(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    std::error_code ec;
    // The error_code overload does not throw. A missing file or any error gives false.
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

bool RefuseModelFile(Workbench& wb, const std::string& path)
{
    // A model-format suffix refuses the path even when no such file exists. Otherwise the path is
    // compared with every loaded model's file.
    bool isModel = IO::FormatCodeForSuffix(IO::SuffixOf(path)) != 0;
    for (int i = 0; !isModel && i < wb.m_modelList.GetModelNum(); ++i)
        isModel = SameFile(path, wb.m_modelList.GetModel(i)->m_filePath);
    if (isModel)
        Print("  $$ ERROR: " + path + " is a model file; not overwritten!\n");
    return isModel;
}

bool RefuseOutput(Workbench& wb, const std::string& path, const std::vector<std::string>& inputs,
                  SegCommandResult& result)
{
    // RefuseModelFile runs, and prints its message, only when the guard lets the path through.
    // Both refusals record the same failure text.
    if (!OutputGuard::Refuse(wb, path, inputs) && !RefuseModelFile(wb, path))
        return false;
    result.fail(path + " was not written (it would replace a model or input file)");
    return true;
}

void Print(const std::string& text)
{
    // Flushing after each call makes messages appear at once, in order with other output.
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

// For example, " 12 " gives 12, while "12a", "1 2", "0", "-3", "" and all blanks give fallback,
// and "+5" gives 5.
int ParsePositiveCount(const std::string& text, int fallback)
{
    // Like a line edit's integer conversion: blanks around the number are
    // allowed, anything else makes it unreadable.
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    const std::string body = text.substr(b, e - b);
    if (body.empty())
        return fallback;
    char* end = nullptr;
    // errno is cleared so that ERANGE can only come from this strtol call.
    errno = 0;
    const long v = std::strtol(body.c_str(), &end, 10);
    // The end check rejects trailing characters. The range checks reject zero, negatives, and
    // values too large for int.
    if (*end != '\0' || errno == ERANGE || v <= 0 || v > INT_MAX)
        return fallback;
    return static_cast<int>(v);
}

}  // namespace SegSupport
