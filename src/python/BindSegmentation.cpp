// plexo.overseg, refine_boundary, map_labels and patch_graph: labellings of
// a mesh and the graph of its labels.
#include "python/Bindings.h"

#include "coseg/BoundaryRefiner.h"
#include "coseg/CoSeg.h"
#include "coseg/LabelFileIO.h"
#include "coseg/ResultMapper.h"
#include "geometry/TriMesh.h"
#include "overseg/OverSeg.h"
#include "python/ArrayConvert.h"
#include "python/EngineCall.h"
#include "python/MeshLabels.h"
#include "python/OptionText.h"
#include "python/PyMesh.h"
#include "workbench/OverSegCommands.h"
#include "workbench/ResultMapCommand.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace py = pybind11;
using PyEngine::PlexoError;
using PyEngine::RunEngine;

namespace {

// Segment labels (-1 = none) or patch indices (lowest 0), up to the bound
// label files have.
std::vector<int> Labels(PyMesh& mesh, const py::object& labels, const std::string& what, int lowest = -1)
{
    // Passes the triangle count as the expected length, lowest as the smallest accepted label (-1
    // admits unlabelled triangles, 0 demands patch indices), and LabelFile's largest allowed label
    // as the upper bound.
    const int triangles = mesh.Mesh().m_nTriangles;
    return PyArrays::CheckedLabels(labels, triangles, what, lowest, LabelFile::LargestAllowedLabel(triangles));
}

// Two meshes' mutexes, locked together without deadlock (once when they
// are the same mesh).
class BothLocked {
public:
    // std::lock takes both mutexes with deadlock avoidance, so two calls that lock the same pair
    // in opposite order cannot block each other. When both name one mutex it is locked once, since
    // locking a std::mutex twice on one thread is undefined; for example, map_labels(m, labels, m)
    // locks m's mutex a single time.
    BothLocked(PyMesh& a, PyMesh& b) : m_a(a.Mutex()), m_b(b.Mutex())
    {
        if (&m_a == &m_b)
            m_a.lock();
        else
            std::lock(m_a, m_b);
    }
    // Mirrors the constructor: m_a is always released, and m_b only when it is a different mutex.
    ~BothLocked()
    {
        m_a.unlock();
        if (&m_a != &m_b)
            m_b.unlock();
    }

private:
    // References only: the meshes must outlive the lock, which holds inside the RunEngine work.
    std::mutex& m_a;
    std::mutex& m_b;
};

}  // namespace

// overseg, refine_boundary and map_labels leave their result as a mesh's labels; patch_graph
// restores the mesh's own labels.
void BindSegmentation(py::module_& m)
{
    // Read only for the defaults of patches, boundary and refine.
    const OverSegOptions overSegDefaults;
    m.def(
        "overseg",
        [](PyMesh& mesh, int patches, const std::string& boundary, bool refine, const py::object& progress) {
            if (patches < 1)
                throw py::value_error("patches must be at least 1 (got " + std::to_string(patches) + ")");
            // Matches boundary against the workbench's option texts ignoring case; on no match,
            // ValueError lists them.
            const BoundaryOption option = PyOptions::Choice(BoundaryOptionTexts(), boundary, "boundary");
            std::vector<int> labels = RunEngine("over-segmentation", progress, [&] {
                std::lock_guard<std::mutex> lock(mesh.Mutex());
                Tri::CTriMesh& tri = mesh.Mesh();
                int count = patches;
                std::vector<int> result;
                COverSeg overSeg(&tri);
                overSeg.setBoundaryOption(BoundaryOptionCode(option));
                overSeg.setRefine(refine);
                overSeg.compute(count, result);
                // Writes each patch straight into the triangles with no LabelsForCall guard, so
                // the over-segmentation stays as the mesh's labels.
                for (int t = 0; t < tri.m_nTriangles; ++t)
                    tri.m_pTriangles[t].m_label = result[static_cast<std::size_t>(t)];
                return result;
            });
            return PyArrays::IntArray(labels);
        },
        py::arg("mesh"), py::arg("patches") = overSegDefaults.numPatches,
        py::arg("boundary") = TextOf(BoundaryOptionTexts(), overSegDefaults.boundaryOption),
        py::arg("refine") = overSegDefaults.patchRefinement, py::arg("progress") = py::none(),
        R"doc(Over-segments the mesh into about `patches` patches whose borders follow creases.

boundary: "Concave&Convex" (every crease), "Concave" or "Convex" (only those
    creases stop merging); case does not matter.
refine: absorb patches smaller than 0.003 of the area into a neighbour.
Returns an int32 array (M,): the patch index of every triangle (0-based; the
final smoothing may leave gaps, and a mesh of more separate pieces than
`patches` gets one patch per piece). The labels also become the mesh's
labels. Equal to `<model>_<K>.txt` of `plexo-batch overseg --patches=...`.)doc");

    m.def(
        "refine_boundary",
        [](PyMesh& mesh, const py::object& labels, const py::object& progress) {
            const std::vector<int> given = Labels(mesh, labels, "labels");
            // Refused when no label is 0 or more; all_of is true on an empty vector, so an empty
            // list is refused the same way.
            if (std::all_of(given.begin(), given.end(), [](int l) { return l < 0; }))
                throw py::value_error("labels: no triangle is labelled; nothing to refine");
            std::vector<int> refined = RunEngine("boundary refinement", progress, [&] {
                std::lock_guard<std::mutex> lock(mesh.Mutex());
                // If run fails and throws, this guard's destructor restores the earlier labels,
                // which the "labels unchanged" message relies on.
                PyLabels::LabelsForCall labelled(mesh.Mesh(), given);
                CBoundaryRefiner refiner(&mesh.Mesh());
                if (!refiner.run())
                    throw PlexoError(mesh.Mesh().m_fileName + ": no geodesic distances on it; labels unchanged");
                // Reached only after success: the refined labels stay in the mesh, while the patch
                // count returns to its earlier value.
                labelled.KeepLabels();
                // The result is read back from the triangles the refiner worked on.
                return PyLabels::LabelsOf(mesh.Mesh());
            });
            return PyArrays::IntArray(refined);
        },
        py::arg("mesh"), py::arg("labels"), py::arg("progress") = py::none(),
        R"doc(Moves every border between neighbouring label regions onto the crease between them.

labels: 1-D array of M integer labels (-1 = unlabelled: never moved, never
    taken over).
Returns an int32 array (M,): the refined labels (the same set of labels),
which also become the mesh's labels. Equal to what
`plexo-batch load-tri-seg ... : refine-boundary : save-tri-seg ...` writes.)doc");

    m.def(
        "map_labels",
        [](PyMesh& source, const py::object& labels, PyMesh& original, const py::object& progress) {
            // Checked against the source mesh's triangle count, not the original's.
            const std::vector<int> given = Labels(source, labels, "labels");
            const ResultMapOptions options;
            std::vector<int> mapped = RunEngine("label mapping", progress, [&] {
                // Both meshes are used, so both mutexes are held; BothLocked copes with source and
                // original being one mesh.
                BothLocked lock(source, original);
                // The mapper takes float labels; integers up to 2^24 in magnitude convert exactly
                // and come back unchanged through the cast below.
                std::vector<float> sourceLabels(given.begin(), given.end());
                std::vector<float> result;
                CResultMapper mapper(original.Mesh(), source.Mesh());
                mapper.setThreadCount(options.threads);
                mapper.setSourceLabels(sourceLabels);
                if (!mapper.mapLabels(result))
                    throw PlexoError(source.Mesh().m_fileName + " could not be mapped");
                Tri::CTriMesh& target = original.Mesh();
                std::vector<int> out(result.size());
                // Each mapped value is truncated to int and written into the original's triangles,
                // so the mapping becomes its labels with no restoring guard.
                for (std::size_t t = 0; t < result.size(); ++t) {
                    out[t] = static_cast<int>(result[t]);
                    target.m_pTriangles[t].m_label = out[t];
                }
                return out;
            });
            return PyArrays::IntArray(mapped);
        },
        py::arg("source"), py::arg("labels"), py::arg("original"), py::arg("progress") = py::none(),
        R"doc(Transfers a segmentation of a (simplified) mesh onto its original.

source: the mesh the labels belong to; labels: 1-D array of its M labels;
original: the mesh to label (both in normalised coordinates, so a simplified
model and its original line up).
Returns an int32 array (M_original,): per original triangle the vote of four
sample points, smoothed, tiny parts merged. The labels also become the
original's labels. Equal to `original/<name>.seg` of `plexo-batch ... : map`.)doc");

    m.def(
        "patch_graph",
        [](PyMesh& mesh, const py::object& labels, const py::object& progress) {
            // lowest 0: only patch indices, so -1 is refused.
            const std::vector<int> given = Labels(mesh, labels, "labels", 0);
            std::vector<std::pair<int, int>> pairs = RunEngine("patch graph", progress, [&] {
                std::lock_guard<std::mutex> lock(mesh.Mutex());
                PyLabels::LabelsForCall labelled(mesh.Mesh(), given);
                // Reads the pairs while the given labels are in place; the guard then restores the
                // mesh's own labels.
                return CCoSeg::segGraphPairs(mesh.Mesh());
            });
            // A C-contiguous (E, 2) int array; with no pairs its shape is (0, 2).
            py::array_t<int> array({static_cast<py::ssize_t>(pairs.size()), static_cast<py::ssize_t>(2)});
            int* out = array.mutable_data();
            // Filled row-major: each pair's first label, then its second.
            for (const auto& pair : pairs) {
                *out++ = pair.first;
                *out++ = pair.second;
            }
            return array;
        },
        py::arg("mesh"), py::arg("labels"), py::arg("progress") = py::none(),
        R"doc(The pairs of labels that meet across an edge.

labels: 1-D array of M patch indices (>= 0).
Returns an int32 array (E, 2): each pair (p, q), p < q, of different labels
whose triangles share an edge, once, ascending. The lines of `<model>_<P>.pc`
of `plexo-batch calc-ptch-feature --graph`.)doc");
}
