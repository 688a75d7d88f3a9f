/*
 * Implements the Map command. For each model that was loaded before the command started and has a
 * remembered segmentation file, it loads the original mesh, moves the triangle labels onto it with
 * CResultMapper, and writes the mapped labels as text with one integer per line. cmdOversegMap
 * drives the loop and hands each model to CommandProgress::RunModelStep, whose lambda loads the
 * original and calls mapOne. mapOne maps, stores the labels on the original, and writes through
 * the output guard. Missing originals are collected and reported together after the loop, while
 * load, map and write failures go into the result as they happen.
 */
#include "workbench/ResultMapCommand.h"

#include "coseg/ExportFileNames.h"
#include "coseg/LabelFileIO.h"
#include "coseg/ResultMapper.h"
#include "geometry/TriMesh.h"
#include "io/AtomicFile.h"
#include "workbench/CommandProgress.h"
#include "workbench/OutputGuard.h"

#include <new>

using SegSupport::Print;

namespace {

// Each label is truncated to int and written on its own line, so 3.0f becomes "3\n". The reserve
// of three characters per label is only a size hint. The return value is whatever
// IO::WriteTextFileAtomically reports.
bool writeLabels(const std::string& path, const std::vector<float>& labels)
{
    std::string text;
    text.reserve(labels.size() * 3);
    for (const float label : labels) {
        text += std::to_string(static_cast<int>(label));
        text += '\n';
    }
    return IO::WriteTextFileAtomically(path, text);
}

// Maps the labels of `source` onto `original` and writes them to `outPath`.
// Returns false (with a console message) when the mapping or the write
// failed; the original's labels are set whenever the mapping succeeded.
bool mapOne(Workbench& wb, const Tri::CTriMesh& source, Tri::CTriMesh& original, const std::string& segPath,
            const ResultMapOptions& options, MessageCommandResult& result)
{
    // Source labels are copied as floats in the source's triangle order, because setSourceLabels
    // takes a float vector.
    std::vector<float> sourceLabels(static_cast<std::size_t>(source.m_nTriangles));
    for (int t = 0; t < source.m_nTriangles; ++t)
        sourceLabels[static_cast<std::size_t>(t)] = static_cast<float>(source.m_pTriangles[t].m_label);
    std::vector<float> labels;
    // An allocation failure while building or running the mapper becomes a failed result instead
    // of an exception leaving the command.
    try {
        CResultMapper mapper(original, source);
        mapper.setThreadCount(options.threads);
        mapper.setSourceLabels(sourceLabels);
        if (!mapper.mapLabels(labels)) {
            Print("  $$ ERROR: " + source.m_fileName + " could not be mapped!\n");
            result.fail("could not map " + source.m_fileName);
            return false;
        }
    } catch (const std::bad_alloc&) {
        Print("\n  $$ ERROR: not enough memory to map " + source.m_fileName + "!\n");
        result.fail("not enough memory to map " + source.m_fileName);
        return false;
    }
    // The loop relies on mapLabels having filled at least one entry per triangle of the original.
    // Values go back to int by truncation.
    for (int t = 0; t < original.m_nTriangles; ++t)
        original.m_pTriangles[t].m_label = static_cast<int>(labels[static_cast<std::size_t>(t)]);
    original.SetDisplayFlag(kShowLabelColors, true);
    result.modelsChanged = true;

    const std::string outPath = ExportNames::MappedSegPath(segPath);
    // The segmentation file is passed to the guard as an input, so an outPath that names it is
    // refused. The labels stay on the original even when the write is refused or fails.
    if (OutputGuard::Refuse(wb, outPath, {segPath})) {
        result.fail("refused to overwrite " + outPath);
        return false;
    }
    if (!writeLabels(outPath, labels)) {
        LabelFile::PrintWriteError(outPath);
        result.fail("could not write " + outPath);
        return false;
    }
    return true;
}

}  // namespace

MessageCommandResult cmdOversegMap(Workbench& wb, const ResultMapOptions& options, const SegViewHooks& hooks)
{
    MessageCommandResult result;
    CModelList& list = wb.m_modelList;
    if (!list.HasCurrentModel()) {
        Print("  $$ No model is loaded: nothing to map.\n");
        result.fail("no model is loaded");
        return result;
    }
    // Only the models loaded before the command: the originals go behind them.
    const int count = list.GetModelNum();
    std::vector<std::string> errors;
    int mapped = 0;
    for (int i = 0; i < count; ++i) {
        Tri::CTriMesh* source = SegSupport::ValidTriMesh(list.GetModel(i));
        if (!source)
            continue;
        // A model with no remembered file only prints a message. It neither fails the result nor
        // counts as an error.
        const std::string segPath = wb.RememberedSegFile(source);
        if (segPath.empty()) {
            Print("  $$ No segmentation file is recorded for model " + source->m_fileName + ": not mapped.\n");
            continue;
        }
        // Starts as OBJ. The load inside the step uses whatever value format holds once
        // OriginalModelPath has been called with it.
        int format = kFormatObj;
        const std::string originalPath = ExportNames::OriginalModelPath(source->m_filePath, source->m_fileName, format);
        if (originalPath.empty()) {
            errors.push_back("Cannot find original model: " + source->m_fileName);
            continue;
        }
        // Only the original just loaded receives labels: after a failed load
        // the current model is another one. A cancel unloads the original
        // again, so the list is as it was for the model it stopped at.
        const int before = list.GetModelNum();
        // The step number is i + 1 of count, so progress reads 1..count. A false return stops the
        // whole command.
        const bool carriedOn = CommandProgress::RunModelStep("Map", i + 1, count, source->m_fileName, result, [&] {
            if (!SegSupport::LoadModel(wb, originalPath, format, result))
                return;
            hooks.paint();
            Tri::CTriMesh* original = SegSupport::ValidTriMesh(list.GetCurrentModel());
            if (!original) {
                Print("  $$ ERROR: " + originalPath + " is not a valid triangle mesh; not mapped!\n");
                result.fail(originalPath + " is not a valid triangle mesh");
                return;
            }
            if (mapOne(wb, *source, *original, segPath, options, result))
                ++mapped;
        });
        // The model count before the step tells whether the cancelled step appended an original.
        // Only then is the last model removed. The result is returned without the missing-original
        // summary.
        if (!carriedOn) {
            if (list.GetModelNum() > before)
                list.RemoveLastModel();
            hooks.paint();
            return result;
        }
    }
    hooks.paint();
    // Missing originals fail the result, print one line each, and ask the front end for an alert,
    // even though other models may have been mapped.
    if (!errors.empty()) {
        std::string lines = "\nRESYLT MAPPING ERROR INFO\nPlease check \"original\" folder:\n";
        for (const std::string& error : errors)
            lines += error + "\n";
        Print(lines);
        result.alert("CoSeg", "\nPlease check debug window!\n");
        result.fail(std::to_string(errors.size()) + " original model(s) not found");
    } else if (mapped == 0 && result.ok) {
        Print("  $$ No model with a recorded segmentation file: nothing was mapped.\n");
        result.fail("nothing was mapped");
    }
    return result;
}
