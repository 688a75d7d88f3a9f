// plexo.geodesic_distances, agd, shape_context, conformal_factor, upright:
// per-vertex and per-triangle descriptors of one mesh.
#include "python/Bindings.h"

#include "coseg/CoSeg.h"
#include "coseg/GeodesicDist.h"
#include "geometry/TriMesh.h"
#include "python/ArrayConvert.h"
#include "python/EngineCall.h"
#include "python/OptionText.h"
#include "python/PyMesh.h"
#include "workbench/FeatureCommands.h"
#include "workbench/GeodesicCommands.h"

#include <cmath>
#include <limits>

namespace py = pybind11;
using PyEngine::PlexoError;
using PyEngine::RunEngine;

namespace {

// What the engine reports for a vertex no propagation reaches.
constexpr double kUnreached = 1e100;

// Builds a (rows, width) float64 array. A row must hold at least width values. Any value at or
// above kUnreached becomes inf, e.g. [0.0, 1.3, 1e100] becomes [0.0, 1.3, inf].
py::array_t<double> DistanceRows(const std::vector<std::vector<double>>& rows, std::size_t width)
{
    py::array_t<double> array({static_cast<py::ssize_t>(rows.size()), static_cast<py::ssize_t>(width)});
    double* out = array.mutable_data();
    for (const std::vector<double>& row : rows)
        for (std::size_t k = 0; k < width; ++k)
            *out++ = row[k] >= kUnreached ? std::numeric_limits<double>::infinity() : row[k];
    return array;
}

// Strings are upper-cased before parsing, so "y" and "Y" give the same index. Integers 0..2 pass
// unchanged. Anything else, including floats and out-of-range integers, reaches the error, which
// quotes the repr of what was passed.
int AxisIndex(const py::object& axis)
{
    if (py::isinstance<py::str>(axis)) {
        const std::string text = PyOptions::Upper(axis.cast<std::string>());
        UpRightAxis parsed;
        if (ParseUpRightAxis(text, parsed))
            return UpRightAxisIndex(parsed);
    } else if (py::isinstance<py::int_>(axis)) {
        const long index = axis.cast<long>();
        if (index >= 0 && index <= 2)
            return static_cast<int>(index);
    }
    throw py::value_error("axis must be 0, 1, 2 or \"x\", \"y\", \"z\" (got " + std::string(py::repr(axis)) + ")");
}

}  // namespace

// Each binding checks its arguments before RunEngine. The engine work runs inside a lambda that
// holds the mesh's mutex, so calls on the same PyMesh run one at a time. Default arguments come
// from default-constructed option structs and constants, so they match the batch command defaults.
void BindGeodesicFeatures(py::module_& m)
{
    // Only supplies the default algorithm text shown in the signature.
    const GeodesicDistancesOptions geodesicDefaults;
    m.def(
        "geodesic_distances",
        [](PyMesh& mesh, const py::object& sources, const std::string& algorithm, const py::object& progress) {
            // The algorithm text and the source indices are checked before the engine starts, so
            // bad input fails without touching the mesh.
            const GeodesicAlgorithm choice =
                PyOptions::Choice(GeodesicAlgorithmTexts(), algorithm, "algorithm");
            const std::vector<int> vertices =
                PyArrays::CheckedIndices(sources, mesh.Mesh().m_nVertices, "sources");
            std::vector<std::vector<double>> rows = RunEngine("geodesic distances", progress, [&] {
                // The lock covers building the geodesic structure and the whole propagation, since
                // both read the mesh.
                std::lock_guard<std::mutex> lock(mesh.Mutex());
                CGeodesicDist geodesics(&mesh.Mesh());
                geodesics.SetAlgorithmType(GeodesicAlgorithmCode(choice));
                // Init and BuildGeoDistMatrix report failure with a nonzero code; each failure
                // becomes a PlexoError naming the mesh file.
                if (geodesics.Init() != 0)
                    throw PlexoError(mesh.Mesh().m_fileName + ": no geodesic mesh can be built from it");
                std::vector<std::vector<double>> out;
                if (geodesics.BuildGeoDistMatrix(vertices, out) != 0)
                    throw PlexoError(mesh.Mesh().m_fileName + ": the propagation failed");
                return out;
            });
            // The width is the vertex count, so S sources give an S x N array.
            return DistanceRows(rows, static_cast<std::size_t>(mesh.Mesh().m_nVertices));
        },
        py::arg("mesh"), py::arg("sources"),
        py::arg("algorithm") = TextOf(GeodesicAlgorithmTexts(), geodesicDefaults.algorithm),
        py::arg("progress") = py::none(),
        R"doc(Geodesic (along the surface) distances from source vertices to every vertex.

sources: one vertex index or a 1-D array of S indices.
algorithm: "exact" (window propagation), "dijkstra" (shortest paths along
    edges) or "subdivision" (through 3 extra points per edge).
Returns a float64 array (S, N): row j holds the distances from sources[j],
in normalised units; inf where the surface does not connect the two. Rows
are computed on all cores. The row of vertex v equals the file of
`plexo-batch geodesic-distances --source=v`.)doc");

    m.def(
        "agd",
        [](PyMesh& mesh, const py::object& progress) {
            std::vector<float> values = RunEngine("average geodesic distance", progress, [&] {
                std::lock_guard<std::mutex> lock(mesh.Mutex());
                std::vector<float> agd;
                // A temporary CCoSeg is made for each call; a false return becomes a PlexoError
                // naming the file.
                if (!CCoSeg().calcFeatureAGDValues(&mesh.Mesh(), agd))
                    throw PlexoError(mesh.Mesh().m_fileName + ": no average geodesic distance calculated");
                return agd;
            });
            return PyArrays::FloatArray(values);
        },
        py::arg("mesh"), py::arg("progress") = py::none(),
        R"doc(Average geodesic distance (AGD) of every triangle.

Returns a float32 array (M,): per triangle, the mean over its corners of the
vertex's mean Dijkstra distance (along edges, normalised units) to every
vertex it reaches. The same values as `<model>.agd.txt` of
`plexo-batch calc-std-feature --agd`. Needs the all-pairs distance matrix,
N (N + 1) / 2 floats: raises plexo.Error when it does not fit in memory.)doc");

    m.def(
        "shape_context",
        [](PyMesh& mesh, int radial, int angular, const py::object& progress) {
            // Checked before the engine runs, so zero or negative bin counts never reach it.
            if (radial < 1 || angular < 1)
                throw py::value_error("radial and angular must be at least 1");
            std::vector<std::vector<float>> rows = RunEngine("shape context", progress, [&] {
                std::lock_guard<std::mutex> lock(mesh.Mutex());
                std::vector<std::vector<float>> sc;
                if (!CCoSeg().calcFeatureStdSC(&mesh.Mesh(), sc, radial, angular))
                    throw PlexoError(mesh.Mesh().m_fileName + ": no shape context calculated");
                return sc;
            });
            // The width is computed in size_t, e.g. radial 6 and angular 8 give 48 columns;
            // FloatMatrix rejects any engine row of another length.
            return PyArrays::FloatMatrix(rows, static_cast<std::size_t>(radial) * static_cast<std::size_t>(angular));
        },
        py::arg("mesh"), py::arg("radial") = kStdShapeContextRadialBins,
        py::arg("angular") = kStdShapeContextAngularBins, py::arg("progress") = py::none(),
        R"doc(Standard shape context of every triangle.

Returns a float32 array (M, radial * angular) of counts: for triangle i,
every other triangle adds 1 to the bin of (its log mean geodesic distance
from i, min-max normalised, in `radial` bins; the angle between the two
normals, in `angular` bins over [0, pi]), distance bin first. Every row sums
to M - 1. With the defaults, the rows of `<model>_stdsc_30.txt` of
`plexo-batch calc-std-feature --sc`.)doc");

    m.def(
        "conformal_factor",
        [](PyMesh& mesh, const py::object& progress) {
            std::vector<float> values = RunEngine("conformal factor", progress, [&] {
                std::lock_guard<std::mutex> lock(mesh.Mutex());
                std::vector<float> cg;
                if (!CCoSeg().calcFeatureCG(&mesh.Mesh(), cg))
                    throw PlexoError(mesh.Mesh().m_fileName + ": no conformal factor calculated");
                return cg;
            });
            return PyArrays::FloatArray(values);
        },
        py::arg("mesh"), py::arg("progress") = py::none(),
        R"doc(Conformal factor of every triangle.

Returns a float32 array (M,) in [0, 1]: the solution of the cotangent-
Laplacian Poisson equation of the angle-defect curvature, averaged over the
triangle's corners and min-max normalised (all 0 when constant). The same
values as `<model>.cg.txt` of `plexo-batch calc-std-feature --cg`. Raises
plexo.Error when the system cannot be solved.)doc");

    // Only supplies the default up axis.
    const CalcStdFeatureOptions stdDefaults;
    m.def(
        "upright",
        [](PyMesh& mesh, const py::object& axis, const py::object& progress) {
            // The axis is parsed before taking the lock, so a bad axis fails without waiting for
            // the mesh.
            const int index = AxisIndex(axis);
            std::vector<float> values = RunEngine("up-right values", progress, [&] {
                std::lock_guard<std::mutex> lock(mesh.Mutex());
                std::vector<float> ur;
                if (!CCoSeg().calcFeatureUR(&mesh.Mesh(), index, ur))
                    throw PlexoError(mesh.Mesh().m_fileName + ": no up-right values calculated");
                return ur;
            });
            return PyArrays::FloatArray(values);
        },
        py::arg("mesh"), py::arg("axis") = UpRightAxisIndex(stdDefaults.urAxis), py::arg("progress") = py::none(),
        R"doc(Up-right value of every triangle.

axis: 0, 1, 2 or "x", "y", "z": the direction that points up.
Returns a float32 array (M,) in [0, 1]: the geodesic distance (along edges)
from the lowest 5 % of the model along the axis, averaged over the
triangle's corners and min-max normalised; 1 on pieces the bottom band does
not reach. The same values as `<model>.ur.txt` of
`plexo-batch calc-std-feature --ur`.)doc");
}
