// The "Std. Feature" group: per-triangle AGD and shape context for every
// model, and the dispatch to the conformal-factor and up-right commands.
#include "workbench/FeatureCommands.h"
#include "workbench/LocalShapeCommands.h"

#include "coseg/CoSeg.h"
#include "geometry/TriMesh.h"
#include "io/PathUtil.h"
#include "workbench/FeatureCommandSupport.h"
#include "workbench/OutputGuard.h"

#include <chrono>
#include <cstdio>

using FeatureSupport::BaseName;
using FeatureSupport::CheckState;
using FeatureSupport::PrintTitle;

namespace {

constexpr int kRadialBins = kStdShapeContextRadialBins;
constexpr int kAngularBins = kStdShapeContextAngularBins;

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
    const IO::PathParts parts = IO::SplitPath(mesh.m_filePath);
    return parts.folder + parts.name + ".agd.txt";
}

// True (after the guard's message) when a path must not be written.
bool refused(Workbench& wb, const Tri::CTriMesh& mesh, const std::vector<std::string>& paths,
             SegCommandResult& result)
{
    for (const std::string& path : paths)
        if (OutputGuard::Refuse(wb, path)) {
            result.fail(mesh.m_fileName + ": " + path + " not overwritten");
            return true;
        }
    return false;
}

void saveValues(const std::vector<float>& values, const std::string& path, SegCommandResult& result)
{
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
    if (!wb.m_modelList.HasCurrentModel())
        return;
    SegSupport::Print(" # coseg: Calculate standard AGD(without normalized)...\n");
    for (Tri::CTriMesh* mesh : FeatureSupport::ValidMeshes(wb)) {
        PrintTitle(*mesh);
        const std::string path = agdPath(*mesh), enginePath = engineAgdPath(*mesh);
        if (refused(wb, *mesh, {enginePath, path}, result))
            continue;
        std::vector<float> agd;
        if (!wb.m_coSeg->calcFeatureAGD(mesh, agd)) {
            result.fail(mesh->m_fileName + ": no AGD calculated");
            continue;
        }
        // calcFeatureAGD has written this very file already when the names agree.
        if (!SegSupport::SameFile(path, enginePath))
            saveValues(agd, path, result);
    }
}

void calcStdSC(Workbench& wb, SegCommandResult& result)
{
    if (!wb.m_modelList.HasCurrentModel())
        return;
    std::printf(" # coseg: Calculate standard SC(%d, %d)\n", kRadialBins, kAngularBins);
    for (Tri::CTriMesh* mesh : FeatureSupport::ValidMeshes(wb)) {
        PrintTitle(*mesh);
        const std::string path = shapeContextPath(*mesh);
        if (refused(wb, *mesh, {path}, result))
            continue;
        std::vector<std::vector<float>> sc;
        if (!wb.m_coSeg->calcFeatureMatrix_StdSC(mesh, sc, kRadialBins, kAngularBins)) {
            result.fail(mesh->m_fileName + ": no shape context calculated");
            continue;
        }
        saveMatrix(sc, path, result);
    }
}

void calcStdAGDAndSC(Workbench& wb, SegCommandResult& result)
{
    if (!wb.m_modelList.HasCurrentModel())
        return;
    std::printf(" # coseg: Calculate std. AGD(without normalized) and std. SC(%d, %d)\n", kRadialBins,
                kAngularBins);
    for (Tri::CTriMesh* mesh : FeatureSupport::ValidMeshes(wb)) {
        const auto start = std::chrono::steady_clock::now();
        PrintTitle(*mesh);
        const std::string agdFile = agdPath(*mesh), scFile = shapeContextPath(*mesh);
        if (refused(wb, *mesh, {agdFile, scFile}, result))
            continue;
        std::vector<float> agd;
        std::vector<std::vector<float>> sc;
        if (wb.m_coSeg->calcFeatureAGDAndStdSC(mesh, agd, kRadialBins, kAngularBins, sc)) {
            saveValues(agd, agdFile, result);
            saveMatrix(sc, scFile, result);
        } else {
            result.fail(mesh->m_fileName + ": no AGD and shape context calculated");
        }
        std::printf("  - Time = %ld\n", static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(
                                             std::chrono::steady_clock::now() - start)
                                             .count()));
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
    if (any && FeatureSupport::HaveMeshes(wb, result)) {
        if (options.agd && !options.sc)
            calcStdAGD(wb, result);
        else if (options.sc && !options.agd)
            calcStdSC(wb, result);
        else if (options.agd && options.sc)
            calcStdAGDAndSC(wb, result);
        if (options.cg)
            calcStdCG(wb, result);
        if (options.ur)
            calcStdUR(wb, UpRightAxisIndex(options.urAxis), result);
    }
    SegSupport::Print(" # calculation is finished!\n\n");
    return result;
}
