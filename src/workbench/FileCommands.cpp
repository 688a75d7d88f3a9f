#include "workbench/FileCommands.h"

#include "io/PathUtil.h"
#include "workbench/CommandProgress.h"
#include "workbench/OutputGuard.h"

#include <cstdio>

namespace {

// The loop both open commands share. `loadOne(file, format, outcome)` loads
// one file and returns whether it loaded; `afterEachLoad` runs right after.
// A cancelled load leaves the list as it was and ends the command.
template <class LoadOne>
OpenFilesOutcome openEach(const char* command, const std::vector<std::string>& files,
                          const AfterEachLoad& afterEachLoad, LoadOne loadOne)
{
    OpenFilesOutcome outcome;
    const int count = static_cast<int>(files.size());
    for (int i = 0; i < count; ++i) {
        const std::string& file = files[static_cast<std::size_t>(i)];
        if (file.empty())
            continue;
        const int format = IO::FormatCodeForSuffix(IO::SuffixOf(file));
        if (format == 0) {
            outcome.stoppedAtUnsupportedSuffix = true;
            outcome.fail("unsupported file suffix (only obj, ply and off are read): " + file +
                         "; it and the files after it were not loaded");
            break;
        }
        bool loaded = false;
        if (!CommandProgress::RunModelStep(command, i + 1, count, IO::FileNameOf(file),
                                           outcome, [&] { loaded = loadOne(file, format); }))
            break;
        if (!loaded)
            outcome.fail("could not load " + file);
        if (afterEachLoad)
            afterEachLoad(loaded);
    }
    return outcome;
}

}  // namespace

OpenFilesOutcome cmdOpenTriMeshes(Workbench& wb, const OpenTriMeshOptions& options,
                                  const std::vector<std::string>& files,
                                  const AfterEachLoad& afterEachLoad)
{
    CModelList& list = wb.m_modelList;
    std::vector<std::string> unwritten;
    // The save follows the front end's refresh, as the loaded model is
    // current by then; so it runs inside the per-file callback.
    AfterEachLoad refreshThenSave = [&](bool loaded) {
        if (afterEachLoad)
            afterEachLoad(loaded);
        if (!loaded || !options.saveModelInObj)
            return;
        const CGeoModel& model = *list.GetCurrentModel();
        // Beside an .off or .ply model this is a new file (or replaces an
        // older export); for an OBJ model it is the model itself, also when
        // its suffix is written "OBJ" (the guard then refuses it).
        const std::string objPath =
            model.m_fileFormat == kFormatObj ? model.m_filePath : IO::DropLastChars(model.m_filePath, 4) + ".obj";
        bool written = false;
        if (!OutputGuard::Refuse(wb, objPath, files))
            list.SaveCurrentModel(objPath.c_str(), kFormatObj, &written);
        std::printf("  - save model in OBJ format!\n");
        std::fflush(stdout);
        if (!written)
            unwritten.push_back(objPath);
    };
    OpenFilesOutcome outcome = openEach("Open Tri-Mesh", files, refreshThenSave, [&](const std::string& file, int format) {
        return list.AddTriMesh(file.c_str(), format);
    });
    for (const std::string& path : unwritten)
        outcome.fail("could not write " + path);
    return outcome;
}

OpenFilesOutcome cmdOpenPtClouds(Workbench& wb, const std::vector<std::string>& files,
                                 const AfterEachLoad& afterEachLoad)
{
    CModelList& list = wb.m_modelList;
    return openEach("Open PtCloud", files, afterEachLoad, [&](const std::string& file, int format) {
        return list.AddPtCloud(file.c_str(), format);
    });
}

CommandResult cmdSaveModel(Workbench& wb, const std::string& path)
{
    CommandResult result;
    CModelList& list = wb.m_modelList;
    if (list.GetModelNum() == 0) {
        result.fail("no model to save");
        return result;
    }
    const int format = IO::FormatCodeForSuffix(IO::SuffixOf(path));
    if (format == 0) {
        result.fail("unsupported file suffix (obj, ply or off): " + path + "; nothing written");
        return result;
    }
    if (OutputGuard::Refuse(wb, path)) {
        result.fail(path + " was not written (it is a loaded model or segmentation file)");
        return result;
    }
    bool written = false;
    list.SaveCurrentModel(path.c_str(), format, &written);
    if (!written)
        result.fail("could not write " + path);
    return result;
}

CommandResult cmdClearAllModels(Workbench& wb)
{
    // The alignment data sets are cleared too, also when no model is loaded:
    // they are loaded independently of the models.
    wb.m_modelList.Clear();
    wb.ResetCoSegState();
    wb.ForgetSegFiles();
    return {};
}

CommandResult cmdNavigateBackward(Workbench& wb)
{
    wb.m_modelList.NavigateBackward();
    return {};
}

CommandResult cmdNavigateForward(Workbench& wb)
{
    wb.m_modelList.NavigateForward();
    return {};
}

CommandResult cmdNavigateTo(Workbench& wb, int index)
{
    CommandResult result;
    if (index < 0 || index >= wb.m_modelList.GetModelNum())
        result.fail("no model " + std::to_string(index + 1) + " in the list");
    else
        wb.m_modelList.NavigateTo(index);
    return result;
}
