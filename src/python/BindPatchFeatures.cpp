// plexo.lps, patch_histogram and align_features: per-patch descriptors and
// the alignment of one feature's values across models.
#include "python/Bindings.h"

#include "coseg/CoSeg.h"
#include "coseg/FeatureAligner.h"
#include "coseg/LabelFileIO.h"
#include "geometry/TriMesh.h"
#include "python/ArrayConvert.h"
#include "python/EngineCall.h"
#include "python/MeshLabels.h"
#include "python/PyMesh.h"
#include "workbench/FeatureCommands.h"

#include <pybind11/stl.h>

namespace py = pybind11;
using PyEngine::PlexoError;
using PyEngine::RunEngine;

namespace {

// The value preprocessing before binning.
enum class HistogramKind { Log, MinMax, Curvature };

// Matches kind by exact, case-sensitive comparison, so "Log" is refused; any other text raises
// ValueError naming the three accepted ones.
HistogramKind ParseKind(const std::string& kind)
{
    if (kind == "log")
        return HistogramKind::Log;
    if (kind == "minmax")
        return HistogramKind::MinMax;
    if (kind == "curvature")
        return HistogramKind::Curvature;
    throw py::value_error("kind must be \"log\", \"minmax\" or \"curvature\" (got \"" + kind + "\")");
}

// Reads one patch index per triangle, bounded below by 0 (so -1 is refused) and above by the
// largest label LabelFile allows for this triangle count; it reads a Python object, so it runs
// with the GIL held.
std::vector<int> PatchIndices(PyMesh& mesh, const py::object& labels)
{
    const int triangles = mesh.Mesh().m_nTriangles;
    return PyArrays::CheckedLabels(labels, triangles, "labels", 0, LabelFile::LargestAllowedLabel(triangles));
}

}  // namespace

// Each function checks its arguments with the GIL held, then gives only C++ vectors to RunEngine,
// whose work runs without the GIL.
void BindPatchFeatures(py::module_& m)
{
    m.def(
        "lps",
        [](PyMesh& mesh, const py::object& labels, const py::object& progress) {
            // Checked before RunEngine because the work lambda must not touch Python objects; the
            // lambda captures this vector by reference instead.
            const std::vector<int> patches = PatchIndices(mesh, labels);
            std::vector<std::vector<float>> rows = RunEngine("LPS", progress, [&] {
                // The mesh's mutex keeps other engine calls on this mesh out while its triangle
                // labels are temporarily replaced.
                std::lock_guard<std::mutex> lock(mesh.Mutex());
                // Puts the patches into the triangles and sets the patch count to largest + 1 for
                // the engine; when the block ends, on success or throw, the destructor puts the
                // mesh's own labels back.
                PyLabels::LabelsForCall labelled(mesh.Mesh(), patches);
                std::vector<std::vector<float>> matrix;
                // A false return becomes plexo.Error, to which RunEngine appends any reason the
                // engine wrote to its console.
                if (!CCoSeg().calcFeatureMatrix_LPS(&mesh.Mesh(), matrix))
                    throw PlexoError(mesh.Mesh().m_fileName + ": no LPS calculated");
                return matrix;
            });
            return PyArrays::FloatMatrix(rows, 3);
        },
        py::arg("mesh"), py::arg("labels"), py::arg("progress") = py::none(),
        R"doc(Linear, planar and spherical shape of every patch.

labels: 1-D array of M patch indices (>= 0); P = largest + 1 patches.
Returns a float32 array (P, 3): from the eigenvalues l1 >= l2 >= l3 of the
scatter of the patch's triangle centres, ((l1 - l2)/S, 2 (l2 - l3)/S,
3 l3/S) with S = l1 + l2 + l3 (rows sum to 1; (0, 0, 0) for a patch of
fewer than two triangles). Equal to `<model>_<P>_lps_3.txt` of
`plexo-batch calc-ptch-feature --lps`.)doc");

    // Default-constructed options, read only for the default of k, so it matches the batch
    // command's default.
    const CalcPtchFeatureOptions ptchDefaults;
    m.def(
        "patch_histogram",
        [](PyMesh& mesh, const py::object& labels, const py::object& values, int k, const std::string& kind,
           const py::object& progress) {
            // k is both the bin count and the result's column count, so 0 or a negative k is
            // refused before any work.
            if (k < 1)
                throw py::value_error("k must be at least 1 (got " + std::to_string(k) + ")");
            // Parsed before labels and values are checked, so a bad kind is reported first.
            const HistogramKind preprocessing = ParseKind(kind);
            const std::vector<int> patches = PatchIndices(mesh, labels);
            // One value per triangle is required; the result is a float vector that the work
            // lambda can read without the GIL.
            std::vector<float> list = PyArrays::CheckedValues(values, mesh.Mesh().m_nTriangles, "values");
            std::vector<std::vector<float>> rows = RunEngine("patch histograms", progress, [&] {
                std::lock_guard<std::mutex> lock(mesh.Mutex());
                PyLabels::LabelsForCall labelled(mesh.Mesh(), patches);
                CCoSeg coSeg;
                std::vector<std::vector<float>> matrix;
                int made = 0;
                // Each kind picks its engine routine; all three take the same values, output
                // matrix and k, and return nonzero on success.
                switch (preprocessing) {
                case HistogramKind::Log:
                    made = coSeg.calcFeatureMatrix_SDF(&mesh.Mesh(), list, matrix, k);
                    break;
                case HistogramKind::MinMax:
                    made = coSeg.calcFeatureMatrix_CGHist(&mesh.Mesh(), list, matrix, k);
                    break;
                case HistogramKind::Curvature:
                    made = coSeg.calcFeatureMatrix_GCurv(&mesh.Mesh(), list, matrix, k);
                    break;
                }
                if (!made)
                    throw PlexoError(mesh.Mesh().m_fileName + ": no patch histograms calculated");
                return matrix;
            });
            // k is the column count, giving one entry per bin; for example, k = 50 with labels
            // whose largest is 29 gives a (30, 50) array.
            return PyArrays::FloatMatrix(rows, static_cast<std::size_t>(k));
        },
        py::arg("mesh"), py::arg("labels"), py::arg("values"), py::arg("k") = ptchDefaults.dim,
        py::arg("kind") = "log", py::arg("progress") = py::none(),
        R"doc(Per-patch histograms of one value per triangle.

labels: 1-D array of M patch indices (>= 0); P = largest + 1 patches.
values: 1-D array of M numbers (e.g. agd(), conformal_factor(), upright(),
    or values read from a .sdf.txt / .gcurv.txt file).
kind: how values are brought to [0, 1] first: "log" (ln(4 v' + 1) / ln 5 of
    the min-max normalised v', as for SDF and AGD), "minmax" (as for CG and
    UR) or "curvature" (clamped to [-0.1, 0.1], then min-max).
Returns a float32 array (P, k): row p counts patch p's triangles in k equal
bins. Equal to `<model>_<P>_logagd_<k>.txt` (log), `_cg_`/`_ur_` (minmax),
`_curv_` (curvature) of `plexo-batch calc-ptch-feature` for the same values
(the files hold the values rounded to 6 decimals: pass those to compare).)doc");

    m.def(
        "align_features",
        [](const std::vector<py::object>& lists, const py::object& progress) {
            if (lists.empty())
                throw py::value_error("lists is empty; give one 1-D array of values per model");
            std::vector<std::vector<float>> sets;
            for (std::size_t i = 0; i < lists.size(); ++i) {
                // py::array::ensure converts an array-like or yields a null array when it cannot;
                // the check then demands one dimension and at least one element.
                const py::array array = py::array::ensure(lists[i]);
                if (!array || array.ndim() != 1 || array.shape(0) < 1)
                    throw py::value_error("lists[" + std::to_string(i) + "] must be a non-empty 1-D array");
                // The expected count is this list's own length, so models may contribute lists of
                // different sizes; "lists[i]" is passed as the name.
                sets.push_back(
                    PyArrays::CheckedValues(lists[i], static_cast<int>(array.shape(0)), "lists[" + std::to_string(i) + "]"));
            }
            std::vector<std::vector<float>> aligned = RunEngine("feature alignment", progress, [&] {
                CFeatureAligner aligner;
                // Sets are moved into the aligner in input order, and alignedSets is returned in
                // that order, one output per input.
                for (std::size_t i = 0; i < sets.size(); ++i)
                    aligner.addDataSet(std::move(sets[i]), "data set " + std::to_string(i));
                if (!aligner.align())
                    throw PlexoError("the values could not be aligned");
                return aligner.alignedSets();
            });
            // Built after RunEngine returns with the GIL held again: a Python list of one float32
            // array per aligned set.
            py::list out;
            for (const std::vector<float>& set : aligned)
                out.append(PyArrays::FloatArray(set));
            return out;
        },
        py::arg("lists"), py::arg("progress") = py::none(),
        R"doc(Aligns one feature's value distributions across models.

lists: a sequence of 1-D arrays, one per model (e.g. the agd() of each).
Every list is min-max normalised to [0, 1], a 1-D Gaussian mixture is fitted
to each (3 components, 4 or 5 when the means spread too far), and each list
is shifted so that the dominant component's mean meets its average over the
lists, clamped to [0, 1].
Returns a list of float32 arrays, one per input, in order. Equal to
`<prefix>_<i>.txt` of `plexo-batch feature-load ... : feature-align :
feature-save <prefix>` for the same values.)doc");
}
