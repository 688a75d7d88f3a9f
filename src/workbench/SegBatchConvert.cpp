// The batch conversions that load a model per file, convert its labels,
// write the converted files and unload the model again.

#include "workbench/SegBatchCommands.h"

#include "coseg/CoSeg.h"
#include "coseg/SegFileNames.h"
#include "geometry/TriMesh.h"

#include <cstdio>

using SegSupport::Print;

namespace {

// Deletes the intermediate ".fs" file; prints "error" when that fails.
void removeIntermediate(const std::string& path)
{
    // std::remove returns nonzero on failure. In that case only the bare word "error" is printed,
    // with no newline, and the command result is not failed.
    if (std::remove(path.c_str()) != 0)
        Print("error");
}

// True when no output is refused (SegSupport::RefuseOutput against the
// inputs); otherwise the chosen file is skipped with the guard's message.
bool outputsAreSafe(Workbench& wb, const std::vector<std::string>& outputs,
                    const std::vector<std::string>& inputs, SegCommandResult& result)
{
    // Stops at the first refused output. RefuseOutput has already recorded the failure, so the
    // caller only skips this file.
    for (const std::string& out : outputs)
        if (SegSupport::RefuseOutput(wb, out, inputs, result))
            return false;
    return true;
}

// Every file the command reads: the chosen files and, for each, its
// companions.
std::vector<std::string> withCompanions(std::vector<std::string> inputs, const std::vector<std::string>& companions)
{
    // The chosen list is taken by value, so the caller's vector is untouched. The companions of
    // one file are appended after all chosen files.
    inputs.insert(inputs.end(), companions.begin(), companions.end());
    return inputs;
}

// Unloads the model a conversion loaded, after a repaint.
void unloadModel(Workbench& wb, const SegViewHooks& hooks)
{
    // The repaint comes before the removal, and RemoveLastModel relies on the converted model
    // still being last in the list.
    hooks.paint();
    wb.m_modelList.RemoveLastModel();
}

}  // namespace

// Every output is checked against all chosen files and this file's companions before anything
// loads. The .fs file is always written because convertPatchIdxToSegIdx reads it back. It is
// deleted afterwards unless saveSegIdx is set.
SegCommandResult cmdChangePtchIdx(Workbench& wb, const ChangePtchIdxOptions& options,
                                  const std::vector<std::string>& files, const SegViewHooks& hooks)
{
    SegCommandResult result;
    CCoSeg& coSeg = *wb.m_coSeg;
    for (const std::string& file : files) {
        const SegNames::ChosenFile names = SegNames::SplitChosenFile(file);
        // The initial 0 is overwritten by ResolveModelFile, which always sets format.
        int format = 0;
        const std::string model = SegSupport::ResolveModelFile(names.modelPath(), format);
        const std::string patch = names.patchPath();
        Print(" # Load seg. data from patch based segmentation result.\n");
        Print("  - Model : " + model + "\n");
        Print("  - Patch : " + patch + "\n");
        Print("  - SegData : " + file + "\n");

        // For a chosen "A_5_1.txt" these become "A_5_1.fs", "A_5_1.ps" and "A_5_1.sc".
        const std::string fsPath = SegNames::SwapTxt(file, ".fs");
        const std::string psPath = SegNames::SwapTxt(file, ".ps");
        const std::string scPath = SegNames::SwapTxt(file, ".sc");
        // The other chosen files are inputs too: "ptchidx A.txt A.fs" must not
        // write (and then delete) its own second input.
        std::vector<std::string> outputs{fsPath};
        if (options.ptchIdx2SegIdx)
            outputs.push_back(psPath);
        if (options.saveSegGraph)
            outputs.push_back(scPath);
        if (!outputsAreSafe(wb, outputs, withCompanions(files, {patch, model}), result))
            continue;
        if (!SegSupport::LoadModel(wb, model, format, result))
            continue;
        // A loaded model that is not a valid triangle mesh is skipped without failing the result,
        // and it is not unloaded.
        Tri::CTriMesh* mesh = SegSupport::CurrentValidTriMesh(wb);
        if (!mesh)
            continue;

        // Labels that did not load would be converted as if they had.
        if (!coSeg.loadOverSeg(mesh, patch) || !coSeg.loadPatchSeg(mesh, file)) {
            Print("  $$ ERROR: " + file + " and " + patch + " do not fit the model; nothing converted!\n");
            result.fail(file + " was not converted");
            unloadModel(wb, hooks);
            continue;
        }
        // Part indices are renumbered before any file is written, so the .fs, .ps and .sc files
        // all use the same numbering.
        coSeg.adjustPartIdx(mesh);
        if (!coSeg.saveTriSeg(mesh, fsPath))
            result.fail("could not write " + fsPath);
        // Reads the patch file and the .fs just written. This step still runs when saveTriSeg
        // failed; its own failure is recorded separately.
        if (options.ptchIdx2SegIdx && !coSeg.convertPatchIdxToSegIdx(patch, fsPath, psPath, mesh->m_nTriangles))
            result.fail("could not write " + psPath);
        if (options.saveSegGraph) {
            Print(file + "\n");
            if (!coSeg.saveSegGraph(mesh, scPath))
                result.fail("could not write " + scPath);
        }
        // The .fs file is removed only after the steps that may read it. A failed removal does not
        // fail the command.
        if (!options.saveSegIdx)
            removeIntermediate(fsPath);
        unloadModel(wb, hooks);
    }
    // One more repaint after the last file, even when every file was skipped.
    hooks.paint();
    return result;
}

SegCommandResult cmdChangeSegIdx(Workbench& wb, const ChangeSegIdxOptions& options,
                                 const std::vector<std::string>& files, const SegViewHooks& hooks)
{
    SegCommandResult result;
    CCoSeg& coSeg = *wb.m_coSeg;
    for (const std::string& file : files) {
        const std::string model = SegNames::SplitChosenFile(file).modelPath();
        Print(" # Load seg. data from patch based segmentation result.\n");
        Print("  - Model : " + model + "\n");
        Print("  - SegData : " + file + "\n");

        std::string modelFile = model;
        int format = kFormatObj;
        if (!SegNames::FileExists(modelFile)) {
            modelFile = SegNames::OffInsteadOfObj(model);
            format = kFormatOff;
            if (!SegNames::FileExists(modelFile)) {
                Print("  $$ ERROR: neither " + model + " nor " + modelFile + " exists; " + file + " skipped!\n");
                result.fail("no model " + model + " for " + file);
                continue;
            }
        }
        // An empty fsPath means the name has neither ending SwapTxtOrSeg handles, so the file is
        // skipped before loading.
        const std::string fsPath = SegNames::SwapTxtOrSeg(file, "fs");
        const std::string scPath = SegNames::SwapTxtOrSeg(file, "sc");
        if (fsPath.empty()) {
            Print("  $$ ERROR: no output file name can be derived from " + file + "; skipped!\n");
            result.fail("no output file name can be derived from " + file);
            continue;
        }
        std::vector<std::string> outputs{fsPath};
        if (options.saveSegGraph)
            outputs.push_back(scPath);
        // Only the model file is a companion here, because no over-segmentation is read.
        if (!outputsAreSafe(wb, outputs, withCompanions(files, {modelFile}), result))
            continue;
        if (!SegSupport::LoadModel(wb, modelFile, format, result))
            continue;
        Tri::CTriMesh* mesh = SegSupport::CurrentValidTriMesh(wb);
        if (!mesh)
            continue;

        // A segmentation that does not fit fails the result and unloads the model, so the list
        // keeps only earlier models.
        if (!coSeg.loadTriSeg(mesh, file)) {
            Print("  $$ ERROR: " + file + " does not fit the model; nothing converted!\n");
            result.fail(file + " was not converted");
            unloadModel(wb, hooks);
            continue;
        }
        coSeg.adjustPartIdx(mesh);
        if (!coSeg.saveTriSeg(mesh, fsPath))
            result.fail("could not write " + fsPath);
        if (options.saveSegGraph) {
            Print(scPath + "\n");
            if (!coSeg.saveSegGraphOfLabels(mesh, scPath))
                result.fail("could not write " + scPath);
            Print(scPath + "\n");
        }
        if (!options.saveSegIdx)
            removeIntermediate(fsPath);
        unloadModel(wb, hooks);
    }
    hooks.paint();
    return result;
}
