// The "Computed here" commands: shape diameter, Gaussian curvature and
// principal curvature value files for the current model or every model.
#include "workbench/ComputedFeatureCommands.h"

#include "base/Console.h"
#include "base/Progress.h"
#include "workbench/CommandProgress.h"
#include "coseg/CoSeg.h"
#include "coseg/ShapeDiameter.h"
#include "coseg/SurfaceCurvature.h"
#include "geometry/TriMesh.h"
#include "workbench/FeatureCommandSupport.h"
#include "workbench/OutputGuard.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace {

// The meshes a command works on, or none after the line saying why.
std::vector<Tri::CTriMesh*> targetMeshes(Workbench& wb, bool all, SegCommandResult& result)
{
    // With all off only the current mesh counts; CurrentMeshOrSayWhy yields null after saying why,
    // and the empty vector makes forEachTarget stop before it prints its heading.
    if (!all) {
        if (Tri::CTriMesh* mesh = SegSupport::CurrentMeshOrSayWhy(wb, result))
            return {mesh};
        return {};
    }
    // With all on, the check for any mesh comes first so that an empty list gets its line; the
    // meshes returned are those ValidMeshes accepts.
    if (!SegSupport::AnyMeshOrSayWhy(wb, result))
        return {};
    return FeatureSupport::ValidMeshes(wb);
}

// "  - <n> values in [min, max] written to <path>" after writing them, or
// the refusal / write error (noted in `result`).
bool writeValues(Workbench& wb, const std::vector<float>& values, const std::string& path,
                 SegCommandResult& result)
{
    // A refused path fails the result but returns normally, so the caller goes on to the next file
    // or model.
    if (OutputGuard::Refuse(wb, path)) {
        result.fail(path + " not overwritten");
        return false;
    }
    if (!CCoSeg::saveFeatureValues(values, path)) {
        result.fail("could not write " + path);
        return false;
    }
    // minmax_element on an empty vector returns end iterators, which is why the range below prints
    // 0 instead of reading them; for {0.2, 0.7, 0.5} it prints 3 values in [0.200000, 0.700000].
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    Console::SayF("  - %zu values in [%f, %f] written to %s\n", values.size(), values.empty() ? 0.0 : *low,
                  values.empty() ? 0.0 : *high, path.c_str());
    return true;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs `perMesh` on every target mesh with its progress step; a cancel
// ends the loop with the usual line (what was written stays).
void forEachTarget(Workbench& wb, bool all, const std::string& command, const std::string& heading,
                   SegCommandResult& result, const std::function<void(Tri::CTriMesh&)>& perMesh)
{
    // Without a mesh only the line saying so.
    const std::vector<Tri::CTriMesh*> meshes = targetMeshes(wb, all, result);
    if (meshes.empty())
        return;
    Console::Say(heading);
    const int count = static_cast<int>(meshes.size());
    for (int i = 0; i < count; ++i) {
        Tri::CTriMesh& mesh = *meshes[static_cast<std::size_t>(i)];
        // Steps are numbered from 1: the third of five meshes runs as step 3 of 5 under its file
        // name.
        const bool finished = CommandProgress::RunModelStep(command, i + 1, count, mesh.m_fileName, result, [&] {
            FeatureSupport::PrintTitle(mesh);
            perMesh(mesh);
            // Polls once more after the mesh's work, so a cancel asked for during it ends the loop
            // here, after that mesh's files were written.
            Progress::ThrowIfCancelled();
        });
        // false means the cancel line was printed and the result marked; the remaining meshes are
        // not touched.
        if (!finished)
            return;
    }
}

}  // namespace

int ParseRayCount(const std::string& text)
{
    // The fallback is the default of ComputedFeatureOptions, 30 rays.
    return SegSupport::ParsePositiveCount(text, ComputedFeatureOptions().rays);
}

SegCommandResult cmdCalcSDF(Workbench& wb, const ComputedFeatureOptions& options)
{
    SegCommandResult result;
    ShapeDiameter::Params params;
    // Only the ray count comes from the options; the other shape diameter parameters keep their
    // defaults.
    params.rays = options.rays;
    forEachTarget(wb, options.all, "Calculate SDF",
                  " # coseg: Calculate SDF (" + std::to_string(params.rays) + " rays in a cone of 120 degrees)\n",
                  result, [&](Tri::CTriMesh& mesh) {
                      const auto start = std::chrono::steady_clock::now();
                      Console::Say("  * Cast rays ... ");
                      std::vector<float> values;
                      std::string why;
                      // A failure returns from this mesh's lambda only, after its error line, so
                      // the loop moves on to the next mesh without writing a file for this one.
                      if (!ShapeDiameter::Compute(mesh, params, values, why)) {
                          Console::Say("\n  $$ ERROR: no shape diameter for " + mesh.m_fileName + ": " + why + "!\n");
                          result.fail("no shape diameter for " + mesh.m_filePath);
                          return;
                      }
                      Console::SayF("finished! (%.1f s)\n", secondsSince(start));
                      // The return value is not needed here: a refusal or write error is already
                      // noted in result.
                      writeValues(wb, values, FeatureSupport::BaseName(mesh) + ".sdf.txt", result);
                  });
    return result;
}

SegCommandResult cmdCalcGCurv(Workbench& wb, const ComputedFeatureOptions& options)
{
    SegCommandResult result;
    forEachTarget(wb, options.all, "Calculate Gaussian curvature", " # coseg: Calculate Gaussian curvature (angle defects)\n", result,
                  [&](Tri::CTriMesh& mesh) {
                      writeValues(wb, SurfaceCurvature::TriangleAngleDefects(mesh),
                                  FeatureSupport::BaseName(mesh) + ".gcurv.txt", result);
                  });
    return result;
}

SegCommandResult cmdCalcCurvatures(Workbench& wb, const ComputedFeatureOptions& options)
{
    SegCommandResult result;
    forEachTarget(wb, options.all, "Calculate principal curvatures", " # coseg: Calculate principal curvatures (per-triangle tensors)\n", result,
                  [&](Tri::CTriMesh& mesh) {
                      // All curvatures are computed before any vertex is changed, so a cancel
                      // inside the computation leaves the mesh as it was.
                      const SurfaceCurvature::Principal k = SurfaceCurvature::PrincipalCurvatures(mesh);
                      // The loop needs both vectors to hold at least m_nVertices entries; m_k1
                      // takes the maximal and m_k2 the minimal value.
                      for (int v = 0; v < mesh.m_nVertices; ++v) {
                          mesh.m_pVertices[v].m_k1 = k.maximal[v];
                          mesh.m_pVertices[v].m_k2 = k.minimal[v];
                      }
                      const std::string base = FeatureSupport::BaseName(mesh);
                      // Both files are attempted; a failure on the first still lets the second be
                      // written.
                      writeValues(wb, k.minimal, base + ".mincurv", result);
                      writeValues(wb, k.maximal, base + ".maxcurv", result);
                  });
    return result;
}

SegCommandResult cmdComputeFeatures(Workbench& wb, const ComputedFeatureOptions& options)
{
    Console::SayF(" # coseg: Compute features here:\n   SDF = %d, GCurv = %d, Curvatures = %d, All = %d\n",
                  FeatureSupport::CheckState(options.sdf), FeatureSupport::CheckState(options.gcurv),
                  FeatureSupport::CheckState(options.curvatures), FeatureSupport::CheckState(options.all));
    SegCommandResult result;
    // Only the three feature switches count here; all alone chooses targets, not work.
    if (!options.sdf && !options.gcurv && !options.curvatures) {
        Console::Say("  $$ ERROR: nothing is checked; nothing computed!\n");
        result.fail("nothing is checked");
        return result;
    }
    // Only failures carry over: each failing part adds its note to the combined result.
    auto merge = [&result](const SegCommandResult& part) {
        if (!part.ok)
            result.fail(part.note);
    };
    // Each sub-command picks its own targets and prints its own heading, so the features run one
    // after another over the whole set rather than model by model.
    if (options.sdf)
        merge(cmdCalcSDF(wb, options));
    // After a cancel the other features are not started either.
    if (options.gcurv && !Progress::CancelRequested())
        merge(cmdCalcGCurv(wb, options));
    if (options.curvatures && !Progress::CancelRequested())
        merge(cmdCalcCurvatures(wb, options));
    return result;
}
