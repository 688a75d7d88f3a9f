// The "Std. Feature" group: per-triangle AGD and shape context for every
// model, and the dispatch to the conformal-factor and up-right commands.
#include "workbench/FeatureCommands.h"
#include "workbench/LocalShapeCommands.h"

#include "coseg/CoSeg.h"
#include "geometry/TriMesh.h"
#include "io/PathUtil.h"
#include "workbench/CommandProgress.h"
#include "workbench/FeatureCommandSupport.h"
#include "workbench/OutputGuard.h"

#include <chrono>
#include <cstdio>

using FeatureSupport::BaseName;
using FeatureSupport::CheckState;
using FeatureSupport::PrintTitle;

namespace {

// The shape-context grid; its bin count, radial times angular, is also part of the output file
// name. For example, 5 radial and 12 angular bins would give "_stdsc_60.txt".
constexpr int kRadialBins = kStdShapeContextRadialBins;
constexpr int kAngularBins = kStdShapeContextAngularBins;

// The AGD file this command saves itself; engineAgdPath gives the one the engine writes, and
// calcStdAGD guards both.
std::string agdPath(const Tri::CTriMesh& mesh)
{
    return BaseName(mesh) + ".agd.txt";
}

std::string shapeContextPath(const Tri::CTriMesh& mesh)
{
    return BaseName(mesh) + "_stdsc_" + std::to_string(kRadialBins * kAngularBins) + ".txt";
}

// The AGD file calcFeatureAGD itself writes: the extension (from the last
// dot) replaced. The same file as agdPath for three-letter extensions.
std::string engineAgdPath(const Tri::CTriMesh& mesh)
{
    // For a model file "dir/chair.ply", this would be the same folder and name with ".agd.txt" in
    // place of ".ply".
    const IO::PathParts parts = IO::SplitPath(mesh.m_filePath);
    return parts.folder + parts.name + ".agd.txt";
}

// True (after the guard's message) when a path must not be written.
bool refused(Workbench& wb, const Tri::CTriMesh& mesh, const std::vector<std::string>& paths,
             SegCommandResult& result)
{
    // Stops at the first refused path, so at most one refusal per mesh is noted; the callers then
    // skip that output or that mesh.
    for (const std::string& path : paths)
        if (OutputGuard::Refuse(wb, path)) {
            result.fail(mesh.m_fileName + ": " + path + " not overwritten");
            return true;
        }
    return false;
}

void saveValues(const std::vector<float>& values, const std::string& path, SegCommandResult& result)
{
    // A failed write is only noted, and the loop goes on to the next mesh.
    if (!CCoSeg::saveFeatureValues(values, path))
        result.fail("could not write " + path);
}

void saveMatrix(const std::vector<std::vector<float>>& matrix, const std::string& path, SegCommandResult& result)
{
    if (!CCoSeg::saveFeatureMatrix(matrix, path))
        result.fail("could not write " + path);
}

}  // namespace

void calcStdAGD(Workbench& wb, SegCommandResult& result)
{
    // Nothing is printed without a current model; cmdCalcStdFeature has already checked HaveMeshes
    // before calling.
    if (!wb.m_modelList.HasCurrentModel())
        return;
    SegSupport::Print(" # coseg: Calculate standard AGD(without normalized)...\n");
    const std::vector<Tri::CTriMesh*> meshes = FeatureSupport::ValidMeshes(wb);
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        Tri::CTriMesh* mesh = meshes[i];
        PrintTitle(*mesh);
        const std::string path = agdPath(*mesh), enginePath = engineAgdPath(*mesh);
        // Both files are guarded because calcFeatureAGD writes the engine's file before this
        // command saves its own. A refusal of either one skips the whole mesh.
        if (refused(wb, *mesh, {enginePath, path}, result))
            continue;
        // Reports step i + 1 of meshes.size(). When RunModelStep returns false, the function
        // returns at once and the remaining meshes are not computed.
        if (!CommandProgress::RunModelStep("AGD", static_cast<int>(i + 1), static_cast<int>(meshes.size()),
                                           mesh->m_fileName, result, [&] {
            std::vector<float> agd;
            // A failed computation is noted for this mesh only; the saving step is skipped and the
            // loop carries on.
            if (!wb.m_coSeg->calcFeatureAGD(mesh, agd)) {
                result.fail(mesh->m_fileName + ": no AGD calculated");
                return;
            }
            // calcFeatureAGD has written this very file already when the names agree.
            if (!SegSupport::SameFile(path, enginePath))
                saveValues(agd, path, result);
        }))
            return;
    }
}

void calcStdSC(Workbench& wb, SegCommandResult& result)
{
    if (!wb.m_modelList.HasCurrentModel())
        return;
    std::printf(" # coseg: Calculate standard SC(%d, %d)\n", kRadialBins, kAngularBins);
    const std::vector<Tri::CTriMesh*> meshes = FeatureSupport::ValidMeshes(wb);
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        Tri::CTriMesh* mesh = meshes[i];
        PrintTitle(*mesh);
        const std::string path = shapeContextPath(*mesh);
        if (refused(wb, *mesh, {path}, result))
            continue;
        if (!CommandProgress::RunModelStep("SC", static_cast<int>(i + 1), static_cast<int>(meshes.size()),
                                           mesh->m_fileName, result, [&] {
            std::vector<std::vector<float>> sc;
            if (!wb.m_coSeg->calcFeatureMatrix_StdSC(mesh, sc, kRadialBins, kAngularBins)) {
                result.fail(mesh->m_fileName + ": no shape context calculated");
                return;
            }
            // The matrix is written only after a successful computation, to the path that was
            // checked against the guard before the step started.
            saveMatrix(sc, path, result);
        }))
            return;
    }
}

void calcStdAGDAndSC(Workbench& wb, SegCommandResult& result)
{
    if (!wb.m_modelList.HasCurrentModel())
        return;
    std::printf(" # coseg: Calculate std. AGD(without normalized) and std. SC(%d, %d)\n", kRadialBins,
                kAngularBins);
    const std::vector<Tri::CTriMesh*> meshes = FeatureSupport::ValidMeshes(wb);
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        Tri::CTriMesh* mesh = meshes[i];
        const auto start = std::chrono::steady_clock::now();
        PrintTitle(*mesh);
        const std::string agdFile = agdPath(*mesh), scFile = shapeContextPath(*mesh);
        // Each output is checked on its own: a refused one is reported and
        // the other is still computed and written.
        const bool writeAgd = !refused(wb, *mesh, {agdFile}, result);
        const bool writeSc = !refused(wb, *mesh, {scFile}, result);
        // The combined computation is skipped only when both outputs are refused.
        if (!writeAgd && !writeSc)
            continue;
        if (!CommandProgress::RunModelStep("AGD and SC", static_cast<int>(i + 1), static_cast<int>(meshes.size()),
                                           mesh->m_fileName, result, [&] {
            std::vector<float> agd;
            std::vector<std::vector<float>> sc;
            // One engine call gives both features. The values for a refused output are computed
            // anyway and then dropped unsaved.
            if (wb.m_coSeg->calcFeatureAGDAndStdSC(mesh, agd, kRadialBins, kAngularBins, sc)) {
                if (writeAgd)
                    saveValues(agd, agdFile, result);
                if (writeSc)
                    saveMatrix(sc, scFile, result);
            } else {
                result.fail(mesh->m_fileName + ": no AGD and shape context calculated");
            }
        }))
            return;
        // Whole seconds, counted from before the title and guards, so the time covers the
        // computation and both saves. A mesh whose two outputs are refused prints no time.
        std::printf("  - Time = %ld\n", static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(
                                             std::chrono::steady_clock::now() - start)
                                             .count()));
        // Flushed so the time line reaches the console before the next mesh starts.
        std::fflush(stdout);
    }
}

SegCommandResult cmdCalcStdFeature(Workbench& wb, const CalcStdFeatureOptions& options)
{
    SegCommandResult result;
    std::printf(" # coseg: Calculate Standard Features:\n");
    std::printf("   SDF = %d, GCuvr = %d, AGD = %d, SC = %d, CG = %d, UR = %d\n", CheckState(options.sdf),
                CheckState(options.gcurv), CheckState(options.agd), CheckState(options.sc), CheckState(options.cg),
                CheckState(options.ur));
    std::fflush(stdout);
    // SDF and GCurv start nothing: their values come from outside the program.
    const bool any = options.agd || options.sc || options.cg || options.ur;
    // HaveMeshes is consulted only when some feature would run. With only SDF or GCurv checked,
    // the command prints just the header and the closing line.
    if (any && FeatureSupport::HaveMeshes(wb, result)) {
        // AGD and SC together go through the single combined computation instead of two separate
        // passes over the meshes.
        if (options.agd && !options.sc)
            calcStdAGD(wb, result);
        else if (options.sc && !options.agd)
            calcStdSC(wb, result);
        else if (options.agd && options.sc)
            calcStdAGDAndSC(wb, result);
        // A cancelled feature ends the whole command.
        if (options.cg && !result.cancelled)
            calcStdCG(wb, result);
        // UpRightAxisIndex turns the chosen axis option into the index that calcStdUR takes.
        if (options.ur && !result.cancelled)
            calcStdUR(wb, UpRightAxisIndex(options.urAxis), result);
    }
    // Printed in every case, also after a cancel or a failure.
    SegSupport::Print(" # calculation is finished!\n\n");
    return result;
}
