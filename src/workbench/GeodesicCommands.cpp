// The geodesic-distances command: one propagation from a vertex of the
// current mesh, distances to every vertex written one per line.

#include "workbench/GeodesicCommands.h"

#include "geometry/TriMesh.h"
#include "coseg/GeodesicDist.h"
#include "io/AtomicFile.h"
#include "workbench/OutputGuard.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

int GeodesicAlgorithmCode(GeodesicAlgorithm algorithm)
{
    // Maps each choice to CGeodesicDist's algorithm type. The -1 is returned only for a value
    // outside the enum, e.g. one cast from an integer, and cmdGeodesicDistances reports it as an
    // unknown algorithm.
    switch (algorithm) {
    case GeodesicAlgorithm::Exact:
        return 0;
    case GeodesicAlgorithm::Dijkstra:
        return 1;
    case GeodesicAlgorithm::Subdivision:
        return 2;
    }
    return -1;
}

namespace {

// Prints "  $$ ERROR: <why>!" and returns an already failed result, so each check below can end
// the command in one statement.
CommandResult Failed(const std::string& why)
{
    std::printf("  $$ ERROR: %s!\n", why.c_str());
    CommandResult result;
    result.fail(why);
    return result;
}

}  // namespace

const EnumTexts<GeodesicAlgorithm>& GeodesicAlgorithmTexts()
{
    // A function-local static, built once on the first call and shared by every later call.
    static const EnumTexts<GeodesicAlgorithm> texts = {{GeodesicAlgorithm::Exact, "exact"},
                                                       {GeodesicAlgorithm::Dijkstra, "dijkstra"},
                                                       {GeodesicAlgorithm::Subdivision, "subdivision"}};
    return texts;
}

bool ParseVertexIndex(const std::string& text, int* out)
{
    char* end = nullptr;
    // errno is cleared first because strtol only sets it on overflow. A stale ERANGE would
    // otherwise reject a good number.
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The *end test rejects trailing text such as "12a". The empty test rejects "". The range test
    // covers a long wider than int. strtol itself accepts leading blanks and a sign, so "  -3"
    // parses to -3, and the range check in cmdGeodesicDistances rejects it later.
    if (text.empty() || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    *out = static_cast<int>(v);
    return true;
}

CommandResult cmdGeodesicDistances(Workbench& wb, const GeodesicDistancesOptions& options,
                                   const std::string& outPath)
{
    // The request is printed before any check, so a failing run still logs what was asked.
    const std::string& algorithmName = TextOf(GeodesicAlgorithmTexts(), options.algorithm);
    std::printf(" # Geodesic distances from vertex %d (%s)\n", options.source, algorithmName.c_str());
    if (!wb.m_modelList.HasCurrentModel())
        return Failed("no current model");
    CGeoModel* model = wb.m_modelList.GetCurrentModel();
    // The model type is checked before the dynamic_cast. A point cloud or any other model gives
    // null here and fails below.
    auto* mesh = model->GetModelType() == kModelTriMesh ? dynamic_cast<Tri::CTriMesh*>(model) : nullptr;
    if (!mesh || !mesh->IsValid())
        return Failed("the current model is not a triangle mesh");
    // A refused path fails without the "$$ ERROR" console line the other failures print.
    if (OutputGuard::Refuse(wb, outPath)) {
        CommandResult result;
        result.fail(outPath + " was not written (it is a loaded model or segmentation file)");
        return result;
    }
    const int type = GeodesicAlgorithmCode(options.algorithm);
    if (type < 0)
        return Failed("unknown algorithm \"" + algorithmName + "\" (exact, dijkstra or subdivision)");
    // For a mesh of 100 vertices the accepted range is 0..99.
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
    // Only one source vertex is passed, so anything other than exactly one row counts as a
    // failure.
    if (geodesics.BuildGeoDistMatrix({options.source}, rows) != 0 || rows.size() != 1)
        return Failed("the propagation failed");
    std::printf("finished!\n");

    IO::AtomicFile out;
    if (!out.Open(outPath))
        return Failed("cannot write \"" + outPath + "\"");
    bool written = true;
    for (double d : rows.front())
        written = std::fprintf(out.Stream(), "%.9g\n", d) > 0 && written;
    // Marking the file failed makes Commit report failure, so the command fails and the console
    // line naming the file is printed.
    if (!written)
        out.SetFailed();
    if (!out.Commit())
        return Failed("writing \"" + outPath + "\" failed");
    std::printf("  - %zu distances written to %s\n", rows.front().size(), outPath.c_str());
    return {};
}
