// The "Features" group's loaders: per-triangle ("Tri-Load") and per-vertex
// ("Vrt-Load") values of the current model, shown as colours.
#include "workbench/FeatureCommands.h"

#include "coseg/CoSeg.h"
#include "geometry/TriMesh.h"
#include "io/PathUtil.h"
#include "io/ValueFile.h"

#include <cctype>
#include <cstdio>

namespace {

// The "nothing to load into" report of both loaders.
Tri::CTriMesh* meshToLoadInto(Workbench& wb, SegCommandResult& result)
{
    Tri::CTriMesh* mesh = SegSupport::CurrentValidTriMesh(wb);
    if (!mesh) {
        const std::string why = wb.m_modelList.HasCurrentModel() ? "the current model is not a valid triangle mesh"
                                                                  : "no model is loaded";
        SegSupport::Print("  $$ ERROR: " + why + "; no values loaded!\n");
        result.fail(why);
    }
    return mesh;
}

// Label colours off so the values show, then the values' own switch on;
// the front end repaints.
void showValues(Tri::CTriMesh& mesh, int valueSwitch)
{
    mesh.SetDisplayFlag(kShowLabelColors, false);
    mesh.SetDisplayFlag(valueSwitch, true);
}

// The legend of values just shown: the file read again (what the display
// shows is no longer in the file's units) against the shown values.
ValueLegend legendOf(const std::string& path, std::vector<float> shown)
{
    std::vector<float> raw;
    IO::ReadFloatValues(path, raw, shown.size());
    ValueLegend legend = ValueLegendOf(raw, shown);
    legend.file = IO::FileNameOf(path);
    return legend;
}

}  // namespace

ValueLoadResult cmdLoadTriFeature(Workbench& wb, const LoadTriFeatureOptions& options, const std::string& path)
{
    ValueLoadResult result;
    Tri::CTriMesh* mesh = meshToLoadInto(wb, result);
    if (!mesh)
        return result;
    // A failed load leaves the display as it was too, not only the values.
    if (!wb.m_coSeg->loadTriFeature(mesh, path, options.normalize)) {
        result.fail("no values loaded from " + path);
        return result;
    }
    showValues(*mesh, kShowFaceValues);
    std::vector<float> shown(static_cast<std::size_t>(mesh->m_nTriangles));
    for (int t = 0; t < mesh->m_nTriangles; ++t)
        shown[static_cast<std::size_t>(t)] = mesh->m_pTriangles[t].m_value;
    result.legend = legendOf(path, std::move(shown));
    return result;
}

ValueLoadResult cmdLoadVrtFeature(Workbench& wb, const LoadVrtFeatureOptions& options, const std::string& path)
{
    ValueLoadResult result;
    Tri::CTriMesh* mesh = meshToLoadInto(wb, result);
    if (!mesh)
        return result;
    std::string text = NormStyleText(options.style);
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    int style = 0;
    const char* line = "none\n";
    switch (options.style) {
    case NormStyle::Mean:
        style = 1, line = "mean\n";
        break;
    case NormStyle::Uniform:
        style = 2, line = "uniform\n";
        break;
    case NormStyle::Log:
        style = 3, line = "log\n";
        break;
    case NormStyle::None:
        break;
    }
    SegSupport::Print(text + "\n" + line);
    if (!wb.m_coSeg->loadVrtFeature(mesh, path, style)) {
        result.fail("no values loaded from " + path);
        return result;
    }
    showValues(*mesh, kShowVertexValues);
    std::vector<float> shown(static_cast<std::size_t>(mesh->m_nVertices));
    for (int v = 0; v < mesh->m_nVertices; ++v)
        shown[static_cast<std::size_t>(v)] = mesh->m_pVertices[v].m_value;
    result.legend = legendOf(path, std::move(shown));
    return result;
}
