// The geodesic-distances command: one propagation from a vertex of the
// current mesh, distances to every vertex written one per line.

#include "workbench/GeodesicCommands.h"

#include "geometry/TriMesh.h"
#include "io/AtomicFile.h"
#include "numerics/GeodesicDist.h"
#include "workbench/OutputGuard.h"

#include <cstdio>
#include <vector>

namespace {

int AlgorithmCode(const std::string& name)
{
    if (name == "exact")
        return 0;
    if (name == "dijkstra")
        return 1;
    if (name == "subdivision")
        return 2;
    return -1;
}

CommandResult Failed(const std::string& why)
{
    std::printf("  $$ ERROR: %s!\n", why.c_str());
    CommandResult result;
    result.fail(why);
    return result;
}

}  // namespace

CommandResult cmdGeodesicDistances(Workbench& wb, const GeodesicDistancesOptions& options,
                                   const std::string& outPath)
{
    std::printf(" # Geodesic distances from vertex %d (%s)\n", options.source, options.algorithm.c_str());
    if (!wb.m_modelList.HasCurrentModel())
        return Failed("no current model");
    CGeoModel* model = wb.m_modelList.GetCurrentModel();
    auto* mesh = model->GetModelType() == kModelTriMesh ? dynamic_cast<Tri::CTriMesh*>(model) : nullptr;
    if (!mesh || !mesh->IsValid())
        return Failed("the current model is not a triangle mesh");
    if (OutputGuard::Refuse(wb, outPath)) {
        CommandResult result;
        result.fail(outPath + " was not written (it is a loaded model or segmentation file)");
        return result;
    }
    const int type = AlgorithmCode(options.algorithm);
    if (type < 0)
        return Failed("unknown algorithm \"" + options.algorithm + "\" (exact, dijkstra or subdivision)");
    if (options.source < 0 || options.source >= mesh->m_nVertices)
        return Failed("source vertex " + std::to_string(options.source) + " out of range 0.." +
                      std::to_string(mesh->m_nVertices - 1));

    CGeodesicDist geodesics(mesh);
    geodesics.SetAlgorithmType(type);
    if (geodesics.Init() != 0)
        return Failed("no geodesic mesh could be built from the current model");
    std::printf("  * propagating from vertex %d ... ", options.source);
    std::fflush(stdout);
    std::vector<std::vector<double>> rows;
    if (geodesics.BuildGeoDistMatrix({options.source}, rows) != 0 || rows.size() != 1)
        return Failed("the propagation failed");
    std::printf("finished!\n");

    IO::AtomicFile out;
    if (!out.Open(outPath))
        return Failed("cannot write \"" + outPath + "\"");
    bool written = true;
    for (double d : rows.front())
        written = std::fprintf(out.Stream(), "%.9g\n", d) > 0 && written;
    if (!written)
        out.SetFailed();
    if (!out.Commit())
        return Failed("writing \"" + outPath + "\" failed");
    std::printf("  - %zu distances written to %s\n", rows.front().size(), outPath.c_str());
    return {};
}
