// CCoSeg's value loading for display: per-triangle or per-vertex values read
// from a file into the model's m_value, shown by display switches 9 and 8.
#include "coseg/CoSeg.h"

#include "geometry/TriMesh.h"
#include "io/ValueFile.h"

#include <cstdio>

namespace {

// Reads exactly `expected` values, or prints why the file does not give them
// (naming it) after the "Load Features FAIL!" line.
bool readExactly(const std::string& path, std::size_t expected, const char* what, std::vector<float>& values)
{
    std::printf("  * Load features ... ");
    std::fflush(stdout);
    // The status alone is not enough. A short file can report Complete with fewer values, so the
    // count is checked as well.
    const IO::ValueFileStatus status = IO::ReadFloatValues(path, values, expected);
    if (status == IO::ValueFileStatus::Complete && values.size() == expected)
        return true;
    // The progress text above ends without a line break, so the failure lines start on a fresh
    // one.
    std::printf("\n $ ERROR: Load Features FAIL! (Check file)\n");
    // The statuses are told apart: cannot open, a short count, or more values than expected. Any
    // status other than CannotOpen or Complete is reported as too many.
    if (status == IO::ValueFileStatus::CannotOpen)
        std::printf("  $$ ERROR: Cannot open %s (%s)!\n", path.c_str(), IO::OpenErrorReason(path).c_str());
    else if (status == IO::ValueFileStatus::Complete)
        std::printf("  $$ ERROR: %s holds %zu values for %zu %s!\n", path.c_str(), values.size(), expected, what);
    else
        std::printf("  $$ ERROR: %s holds more than %zu values for %zu %s!\n", path.c_str(), expected, expected,
                    what);
    std::fflush(stdout);
    return false;
}

}  // namespace

bool CCoSeg::loadTriFeature(Tri::CTriMesh* mesh, const std::string& path, bool standardize)
{
    std::vector<float> values;
    // A failed read returns before anything is written, so every m_value keeps its old value.
    if (!readExactly(path, static_cast<std::size_t>(mesh->m_nTriangles), "triangles", values))
        return false;
    // Standardising (when asked) comes before min-max normalisation, so min-max is always the last
    // step applied to the stored values.
    if (standardize)
        standardizeValues(values);
    normalizeMinMax(values);
    for (int t = 0; t < mesh->m_nTriangles; ++t)
        mesh->m_pTriangles[t].m_value = values[static_cast<std::size_t>(t)];
    std::printf("finished!\n");
    std::fflush(stdout);
    return true;
}

bool CCoSeg::loadVrtFeature(Tri::CTriMesh* mesh, const std::string& path, int style)
{
    std::vector<float> values;
    if (!readExactly(path, static_cast<std::size_t>(mesh->m_nVertices), "vertices", values))
        return false;
    // Any style other than 1, 2 or 3 stores the values as read.
    switch (style) {
    case 1:
        standardizeValues(values);
        break;
    case 2:
        normalizeMinMax(values);
        break;
    case 3:
        normalizeLog(values);
        break;
    default:
        break;
    }
    for (int v = 0; v < mesh->m_nVertices; ++v)
        mesh->m_pVertices[v].m_value = values[static_cast<std::size_t>(v)];
    std::printf("finished!\n");
    std::fflush(stdout);
    return true;
}
