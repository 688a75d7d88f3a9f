// The "Ptch Feature" group: per-patch histograms of per-triangle value files,
// the patch graph and the minimal rule graph of every model.
#include "workbench/FeatureCommands.h"

#include "base/Console.h"
#include "coseg/CoSeg.h"
#include "geometry/TriMesh.h"
#include "workbench/FeatureCommandSupport.h"
#include "workbench/OutputGuard.h"

#include <algorithm>
#include <cstdio>

using FeatureSupport::BaseName;
using FeatureSupport::CheckState;
using FeatureSupport::PrintTitle;

namespace {

// What a user does about a model without patches, for the command's note.
std::string noPatchesNote(const Tri::CTriMesh& mesh)
{
    return mesh.m_fileName + " has no patch information (load its patches with Load Patch, or the model with "
                             "\"Load model from: Patch\")";
}

using MatrixOperation = int (CCoSeg::*)(Tri::CTriMesh*, std::vector<float>&, std::vector<std::vector<float>>&,
                                        int);

// One histogram sub-command: where its values come from, how they are
// binned and where the matrix goes.
struct HistogramFeature {
    const char* header;         // printed with the bin count, or null
    const char* inputSuffix;    // ".sdf.txt", ...
    MatrixOperation operation;
    const char* infix;          // "_logsdf_", ...
    bool printsValueCount;      // SDF prints how many values it read
    bool reportsMissingPatches;  // the operation prints its own "NO patch information!"
};

const HistogramFeature kSdf{" # coseg: Calculate patch SDF(#Dim = %d, with log-normalization)\n", ".sdf.txt",
                            &CCoSeg::calcFeatureMatrix_SDF, "_logsdf_", true, false};
const HistogramFeature kGCurv{" # coseg: Calculate patch Gaussian Curvature(#Dim = %d)\n", ".gcurv.txt",
                              &CCoSeg::calcFeatureMatrix_GCurv, "_curv_", false, false};
const HistogramFeature kAgd{nullptr, ".agd.txt", &CCoSeg::calcFeatureMatrix_AGD, "_logagd_", false, true};
const HistogramFeature kCg{" # coseg: Calculate patch CG(#Dim = %d)\n", ".cg.txt", &CCoSeg::calcFeatureMatrix_CGHist,
                           "_cg_", false, true};
const HistogramFeature kUr{" # coseg: Calculate patch Up-Right(#Dim = %d)\n", ".ur.txt",
                           &CCoSeg::calcFeatureMatrix_URHist, "_ur_", false, true};

// Reads the value file of a model that has `expected` `what` (triangles or
// vertices), every value of it. A file of another length is named with both
// counts and fails the command; the values are still handed on, since the
// histograms normalise over the whole list and bin the first ones.
std::vector<float> loadModelValues(const Tri::CTriMesh& mesh, const std::string& input, int expected,
                                   const char* what, SegCommandResult& result)
{
    std::vector<float> values;
    const std::size_t count = static_cast<std::size_t>(std::max(expected, 0));
    if (CCoSeg::loadAllFeatureValues(input, values, count) && values.size() != count) {
        Console::SayF("  $$ ERROR: %s holds %zu values for the %zu %s of %s!\n", input.c_str(), values.size(), count,
                      what, mesh.m_fileName.c_str());
        result.fail(input + " holds " + std::to_string(values.size()) + " values for " + std::to_string(count) + " " +
                    what);
    }
    return values;
}

void calcPtchHistogram(Workbench& wb, const HistogramFeature& feature, int k, SegCommandResult& result)
{
    if (!wb.m_modelList.HasCurrentModel())
        return;
    if (feature.header) {
        std::printf(feature.header, k);
        std::fflush(stdout);
    }
    for (Tri::CTriMesh* mesh : FeatureSupport::ValidMeshes(wb)) {
        PrintTitle(*mesh);
        const std::string base = BaseName(*mesh);
        const std::string input = base + feature.inputSuffix;
        std::vector<float> values = loadModelValues(*mesh, input, mesh->m_nTriangles, "triangles", result);
        if (feature.printsValueCount) {
            std::printf("%zu\n", values.size());
            std::fflush(stdout);
        }
        std::vector<std::vector<float>> matrix;
        if (!(wb.m_coSeg.get()->*feature.operation)(mesh, values, matrix, k)) {
            if (mesh->m_nPatches == 0 && !feature.reportsMissingPatches)
                SegSupport::Print("  $$ ERROR: " + mesh->m_fileName + " has no patch information!\n");
            result.fail(mesh->m_nPatches == 0 ? noPatchesNote(*mesh)
                                              : mesh->m_fileName + ": no " + feature.infix + " histogram from " + input);
            continue;
        }
        const std::string output =
            base + "_" + std::to_string(mesh->m_nPatches) + feature.infix + std::to_string(k) + ".txt";
        if (OutputGuard::Refuse(wb, output, {input})) {
            result.fail(output + " not overwritten");
            continue;
        }
        if (!CCoSeg::saveFeatureMatrix(matrix, output))
            result.fail("could not write " + output);
    }
}

// Linear, planar and spherical shape of every patch: three values per row,
// no input file and no bin count.
void calcPtchLPS(Workbench& wb, SegCommandResult& result)
{
    if (!wb.m_modelList.HasCurrentModel())
        return;
    const int dim = 3;
    std::printf(" # coseg: Calculate patch LPS(#Dim = %d)\n", dim);
    std::fflush(stdout);
    for (Tri::CTriMesh* mesh : FeatureSupport::ValidMeshes(wb)) {
        PrintTitle(*mesh);
        std::vector<std::vector<float>> matrix;
        if (!wb.m_coSeg->calcFeatureMatrix_LPS(mesh, matrix)) {
            result.fail(mesh->m_nPatches == 0 ? noPatchesNote(*mesh) : mesh->m_fileName + ": no LPS rows");
            continue;
        }
        const std::string output =
            BaseName(*mesh) + "_" + std::to_string(mesh->m_nPatches) + "_lps_" + std::to_string(dim) + ".txt";
        if (OutputGuard::Refuse(wb, output)) {
            result.fail(output + " not overwritten");
            continue;
        }
        if (!CCoSeg::saveFeatureMatrix(matrix, output))
            result.fail("could not write " + output);
    }
}

// The valid meshes that have patches; the others are named and noted.
std::vector<Tri::CTriMesh*> meshesWithPatches(Workbench& wb, SegCommandResult& result)
{
    std::vector<Tri::CTriMesh*> meshes;
    for (Tri::CTriMesh* mesh : FeatureSupport::ValidMeshes(wb)) {
        if (mesh->m_nPatches != 0) {
            meshes.push_back(mesh);
            continue;
        }
        SegSupport::Print("  - " + mesh->m_fileName + " has no patch information; skipped\n");
        result.fail(noPatchesNote(*mesh));
    }
    return meshes;
}

void calcPtchGraph(Workbench& wb, SegCommandResult& result)
{
    if (!wb.m_modelList.HasCurrentModel())
        return;
    SegSupport::Print(" # coseg: Get patch-based graph.\n");
    for (Tri::CTriMesh* mesh : meshesWithPatches(wb, result)) {
        PrintTitle(*mesh);
        const std::string output = BaseName(*mesh) + "_" + std::to_string(mesh->m_nPatches) + ".pc";
        if (OutputGuard::Refuse(wb, output)) {
            result.fail(output + " not overwritten");
            continue;
        }
        if (!wb.m_coSeg->saveSegGraph(mesh, output))
            result.fail("could not write " + output);
    }
}

void calcPtchMR(Workbench& wb, SegCommandResult& result)
{
    if (!wb.m_modelList.HasCurrentModel())
        return;
    for (Tri::CTriMesh* mesh : meshesWithPatches(wb, result)) {
        PrintTitle(*mesh);
        const std::string base = BaseName(*mesh);
        const std::string input = base + ".mincurv";
        const std::string output = base + "_" + std::to_string(mesh->m_nPatches) + ".mr";
        if (OutputGuard::Refuse(wb, output, {input})) {
            result.fail(output + " not overwritten");
            continue;
        }
        std::vector<float> values = loadModelValues(*mesh, input, mesh->m_nVertices, "vertices", result);
        if (!wb.m_coSeg->calcMinimalRuleGraph(mesh, values, output))
            result.fail(mesh->m_fileName + ": no minimal rule graph from " + input);
    }
}

}  // namespace

SegCommandResult cmdCalcPtchFeature(Workbench& wb, const CalcPtchFeatureOptions& options)
{
    SegCommandResult result;
    std::printf(" # coseg: Calculate Standard Features:\n");
    std::printf("   SDF = %d, LPS = %d, GCuvr = %d, AGD = %d, SC = %d, CG = %d, UR = %d, Graph = %d, "
                "MinimalRule = %d\n",
                CheckState(options.sdf), CheckState(options.lps), CheckState(options.gcurv), CheckState(options.agd),
                CheckState(options.sc), CheckState(options.cg), CheckState(options.ur), CheckState(options.graph),
                CheckState(options.mr));
    std::fflush(stdout);
    // A dimension that is not positive (possible from the batch tool) falls
    // back like an unreadable text does.
    const int k = options.dim > 0 ? options.dim : 100;
    // SC(30D) starts nothing: the standard shape context is per triangle.
    const bool any = options.sdf || options.lps || options.gcurv || options.agd || options.cg || options.ur ||
                     options.graph || options.mr;
    if (any && FeatureSupport::HaveMeshes(wb, result)) {
        if (options.sdf)
            calcPtchHistogram(wb, kSdf, k, result);
        if (options.lps)
            calcPtchLPS(wb, result);
        if (options.gcurv)
            calcPtchHistogram(wb, kGCurv, k, result);
        if (options.agd)
            calcPtchHistogram(wb, kAgd, k, result);
        if (options.cg)
            calcPtchHistogram(wb, kCg, k, result);
        if (options.ur)
            calcPtchHistogram(wb, kUr, k, result);
        if (options.graph)
            calcPtchGraph(wb, result);
        if (options.mr)
            calcPtchMR(wb, result);
    }
    SegSupport::Print(" # calculation is finished!\n\n");
    return result;
}
