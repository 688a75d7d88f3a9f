/*
 * Decides whether a write target must be refused. It compares the target's resolved path with the
 * resolved paths of every loaded model's file, then every remembered segmentation file, then the
 * command's inputs. The first match prints the refusal and ends the search.
 */
#include "workbench/OutputGuard.h"

#include "geometry/GeoModel.h"
#include "io/AtomicFile.h"
#include "workbench/Workbench.h"

#include <cstdio>

namespace OutputGuard {

namespace {

// Always returns true, so Refuse can return its result directly.
bool Refused(const std::string& path, const std::string& what, const std::string& other)
{
    std::printf("  $$ ERROR: %s is %s %s; not overwritten!\n", path.c_str(), what.c_str(), other.c_str());
    std::fflush(stdout);
    return true;
}

}  // namespace

bool Refuse(const Workbench& wb, const std::string& path, const std::vector<std::string>& inputs)
{
    const std::string target = IO::ResolveWritePath(path);
    const CModelList& list = wb.m_modelList;
    for (int i = 0; i < list.GetModelNum(); ++i) {
        const std::string& model = list.GetModel(i)->m_filePath;
        if (IO::ResolveWritePath(model) == target)
            return Refused(path, "the file of the loaded model", model);
    }
    for (const std::string& seg : wb.RememberedSegFiles())
        if (IO::ResolveWritePath(seg) == target)
            return Refused(path, "the segmentation file", seg);
    // Empty input entries are skipped.
    for (const std::string& input : inputs)
        if (!input.empty() && IO::ResolveWritePath(input) == target)
            return Refused(path, "the input file", input);
    return false;
}

}  // namespace OutputGuard
