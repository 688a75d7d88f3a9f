/*
 * Wraps an engine triangle mesh for Python: PyMesh owns the CTriMesh, Load and FromArrays build
 * it, and BindMesh exposes construction, loading, read-only array views and OBJ saving. Each mesh
 * with a path and nonzero format adds its resolved path to a process-wide multiset when
 * constructed and removes one copy when destroyed. SaveObj checks that set under the same mutex,
 * so it refuses the file of any live loaded mesh. The array properties are strided NumPy views of
 * the mesh's own storage that hold the Python Mesh as owner, so the mesh lives while any view
 * exists.
 */
#include "python/PyMesh.h"

#include "geometry/TriMesh.h"
#include "io/AtomicFile.h"
#include "io/PathUtil.h"
#include "python/ArrayConvert.h"
#include "python/EngineCall.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <new>
#include <set>
#include <sys/stat.h>

namespace py = pybind11;
using PyEngine::LoadFailure;
using PyEngine::PlexoError;

namespace {

// The files the live meshes came from (resolved), which save_obj never
// replaces.
std::mutex g_sourcesMutex;
// A multiset because two live meshes may come from one file: each destruction removes one entry,
// and the path stays protected until the last mesh is gone.
std::multiset<std::string> g_sources;

const char* FormatName(int format)
{
    // Any format code other than OBJ or PLY is named OFF in messages.
    return format == kFormatObj ? "OBJ" : format == kFormatPly ? "PLY" : "OFF";
}

// Why `path` cannot be read at all, or "" when it can be opened.
std::string UnreadableReason(const std::string& path)
{
    // A failed stat gives the system's reason, for example for a missing file. A folder passes
    // stat but is reported before any open. A file that cannot be opened reports strerror(errno)
    // after the open attempt.
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return std::strerror(errno);
    if (S_ISDIR(info.st_mode))
        return "it is a folder";
    std::ifstream in(path, std::ios::binary);
    return in ? "" : std::strerror(errno);
}

// A read-only array over `count` records of `stride` bytes starting at
// `first`, each holding `width` values of T (width 0: one value, 1-D),
// kept alive by `owner`.
template <class T>
py::array View(const void* first, py::ssize_t count, py::ssize_t stride, py::ssize_t width, py::handle owner)
{
    // The first axis steps stride bytes from record to record; for width > 0 a second axis steps
    // sizeof(T) inside a record. For example, vertices give shape (N, 3) and strides
    // (sizeof(CVertex), sizeof(float)).
    std::vector<py::ssize_t> shape{count}, strides{stride};
    if (width > 0) {
        shape.push_back(width);
        strides.push_back(static_cast<py::ssize_t>(sizeof(T)));
    }
    // Passing owner as the base wraps the existing memory without copying and keeps owner alive as
    // long as the array.
    py::array array(py::dtype::of<T>(), shape, strides, first, owner);
    // Clears NumPy's writeable flag, so assigning into the view raises instead of changing the
    // mesh.
    py::detail::array_proxy(array.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
    return array;
}

}  // namespace

PyMesh::PyMesh(std::unique_ptr<Tri::CTriMesh> mesh) : m_mesh(std::move(mesh))
{
    // A mesh with an empty path or format 0 is never registered, and its destructor skips the
    // lookup too.
    if (!m_mesh->m_filePath.empty() && m_mesh->m_fileFormat != 0) {
        std::lock_guard<std::mutex> lock(g_sourcesMutex);
        g_sources.insert(IO::ResolveWritePath(m_mesh->m_filePath));
    }
}

PyMesh::~PyMesh()
{
    if (!m_mesh->m_filePath.empty() && m_mesh->m_fileFormat != 0) {
        std::lock_guard<std::mutex> lock(g_sourcesMutex);
        // find plus erase(iterator) removes one entry; erase(key) would drop every copy, leaving
        // unprotected a file another live mesh came from.
        const auto it = g_sources.find(IO::ResolveWritePath(m_mesh->m_filePath));
        if (it != g_sources.end())
            g_sources.erase(it);
    }
}

std::unique_ptr<PyMesh> PyMesh::Load(const std::string& path)
{
    // An unsupported suffix fails before the file system is touched.
    const int format = IO::FormatCodeForSuffix(IO::SuffixOf(path));
    if (format == 0)
        throw LoadFailure("cannot load " + path + ": unsupported file suffix (only obj, ply and off are read)");
    // Checked up front, so a missing file or a folder gets a precise reason rather than
    // LoadModel's plain failure.
    const std::string unreadable = UnreadableReason(path);
    if (!unreadable.empty())
        throw LoadFailure("cannot load " + path + ": " + unreadable);
    auto mesh = std::make_unique<Tri::CTriMesh>();
    bool loaded = false;
    // LoadModel's exceptions become LoadFailure naming the path; bad_alloc is caught first because
    // it is also a std::exception.
    try {
        loaded = mesh->LoadModel(path.c_str(), format);
    } catch (const std::bad_alloc&) {
        throw LoadFailure("cannot load " + path + ": not enough memory");
    } catch (const std::exception& e) {
        throw LoadFailure("cannot load " + path + ": " + e.what());
    }
    // A false return without an exception means the content is not a usable mesh of that format.
    if (!loaded)
        throw LoadFailure("cannot load " + path + ": not a usable " + FormatName(format) + " mesh");
    mesh->PrintInfo();
    return std::unique_ptr<PyMesh>(new PyMesh(std::move(mesh)));
}

std::unique_ptr<PyMesh> PyMesh::FromArrays(const float* positions, int nVertices, const int* corners,
                                           int nTriangles)
{
    auto mesh = std::make_unique<Tri::CTriMesh>();
    if (!mesh->LoadFromArrays(positions, nVertices, corners, nTriangles, "mesh"))
        throw PlexoError("no mesh can be built from these arrays");
    return std::unique_ptr<PyMesh>(new PyMesh(std::move(mesh)));
}

void PyMesh::SaveObj(const std::string& path)
{
    const std::string suffix = IO::SuffixOf(path);
    // Only .off and .ply are refused by suffix; .obj, any other suffix or none is written as OBJ.
    if (IO::FormatCodeForSuffix(suffix) == kFormatOff || IO::FormatCodeForSuffix(suffix) == kFormatPly)
        throw PlexoError(path + " names an ." + suffix + " file; save_obj writes OBJ text only");
    // Resolved the same way as the registered sources, so both sides are compared in one form.
    const std::string target = IO::ResolveWritePath(path);
    {
        std::lock_guard<std::mutex> lock(g_sourcesMutex);
        if (g_sources.count(target))
            throw PlexoError(path + " is the file of a loaded mesh; not overwritten");
    }
    if (!m_mesh->SaveModel(path.c_str(), kFormatObj))
        throw PlexoError("could not write " + path);
}

void BindMesh(py::module_& module)
{
    py::class_<PyMesh> mesh(module, "Mesh", R"doc(
A triangle mesh, normalised like every model Plexo loads: the bounding-box
centre moved to the origin and the box diagonal scaled to 2. Every array a
function returns refers to these normalised coordinates (distances are in
units of half the box diagonal).

Mesh(vertices, faces) builds a mesh from arrays: vertices, an N x 3 array of
finite numbers (stored as float32); faces, an M x 3 array of 0-based vertex
indices. Shapes, index range and finiteness are checked (ValueError).
Mesh.load(path) reads an OFF, OBJ or PLY file.

The array properties are read-only views into the mesh (no copy); `labels`
shows the labels the mesh holds now (all -1 after loading; overseg,
refine_boundary and map_labels leave their result there).
)doc");

    // Shapes, index range and finiteness are checked with the GIL held; the build then runs in
    // RunEngine without it and with no progress callback.
    mesh.def(py::init([](const py::object& vertices, const py::object& faces) {
                 const PyArrays::Positions positions = PyArrays::CheckedPositions(vertices);
                 const PyArrays::Corners corners = PyArrays::CheckedCorners(faces, positions.count);
                 return PyEngine::RunEngine("building the mesh", py::none(), [&] {
                     return PyMesh::FromArrays(positions.values.data(), positions.count, corners.values.data(),
                                               corners.count);
                 });
             }),
             py::arg("vertices"), py::arg("faces"),
             "Builds a mesh from an N x 3 array of vertex positions and an M x 3 array of\n"
             "0-based vertex indices (ValueError for wrong shapes, indices out of range or\n"
             "non-finite positions). The positions are normalised like a loaded model's.");

    mesh.def_static(
        "load",
        [](const std::string& path) {
            // Run inside RunEngine, so a LoadFailure gains the engine's console reason and
            // surfaces as plexo.LoadError.
            return PyEngine::RunEngine("loading", py::none(), [&] { return PyMesh::Load(path); });
        },
        py::arg("path"),
        "Loads an OFF, OBJ or PLY triangle mesh (by the file's suffix) and prints its\n"
        "summary. Raises plexo.LoadError naming the file and the reason when it does\n"
        "not load.");

    // self is taken as a Python object so it can be the owner of the returned view.
    mesh.def_property_readonly(
        "vertices",
        [](py::object self) {
            const Tri::CTriMesh& m = self.cast<PyMesh&>().Mesh();
            // Starts at the first vertex's position; each row steps one CVertex, and width 3 spans
            // x, y and z.
            return View<float>(&m.m_pVertices[0].m_position.x, m.m_nVertices, sizeof(Tri::CVertex), 3, self);
        },
        "float32 array (N, 3): the normalised vertex positions.");
    mesh.def_property_readonly(
        "faces",
        [](py::object self) {
            const Tri::CTriMesh& m = self.cast<PyMesh&>().Mesh();
            return View<int>(&m.m_pTriangles[0].m_vIdx[0], m.m_nTriangles, sizeof(Tri::CTriangle), 3, self);
        },
        "int32 array (M, 3): the 0-based corner vertices of every triangle, in file order.");
    mesh.def_property_readonly(
        "normals",
        [](py::object self) {
            const Tri::CTriMesh& m = self.cast<PyMesh&>().Mesh();
            return View<float>(&m.m_pVertices[0].m_normal.x, m.m_nVertices, sizeof(Tri::CVertex), 3, self);
        },
        "float32 array (N, 3): unit vertex normals (the normalised sum of the normals of\n"
        "the vertex's triangles).");
    mesh.def_property_readonly(
        "face_normals",
        [](py::object self) {
            const Tri::CTriMesh& m = self.cast<PyMesh&>().Mesh();
            return View<float>(&m.m_pTriangles[0].m_normal.x, m.m_nTriangles, sizeof(Tri::CTriangle), 3, self);
        },
        "float32 array (M, 3): unit triangle normals.");
    mesh.def_property_readonly(
        "areas",
        [](py::object self) {
            const Tri::CTriMesh& m = self.cast<PyMesh&>().Mesh();
            // width 0 gives a 1-D array of one float per triangle.
            return View<float>(&m.m_pTriangles[0].m_area, m.m_nTriangles, sizeof(Tri::CTriangle), 0, self);
        },
        "float32 array (M,): triangle areas in normalised units.");
    mesh.def_property_readonly(
        "labels",
        [](py::object self) {
            const Tri::CTriMesh& m = self.cast<PyMesh&>().Mesh();
            // The view aliases the triangles, so a later call that keeps its result changes what
            // an existing labels view shows.
            return View<int>(&m.m_pTriangles[0].m_label, m.m_nTriangles, sizeof(Tri::CTriangle), 0, self);
        },
        "int32 array (M,): the label each triangle holds now (-1 = none).");
    mesh.def_property_readonly(
        "scale", [](const PyMesh& self) { return self.Mesh().m_scale; },
        "float: the factor the file's coordinates were multiplied by (after moving\n"
        "`center` to the origin).");
    mesh.def_property_readonly(
        "center",
        [](const PyMesh& self) {
            const Vector3& c = self.Mesh().m_center;
            return py::make_tuple(c.x, c.y, c.z);
        },
        "(x, y, z): the bounding-box centre in the file's own coordinates.");
    mesh.def_property_readonly(
        "name", [](const PyMesh& self) { return self.Mesh().m_fileName; },
        "str: the file name without folder and extension (\"mesh\" for a mesh built from arrays).");
    mesh.def_property_readonly(
        "path", [](const PyMesh& self) { return self.Mesh().m_fileFormat ? self.Mesh().m_filePath : std::string(); },
        "str: the file the mesh was loaded from (\"\" for a mesh built from arrays).");
    mesh.def(
        "save_obj",
        [](PyMesh& self, const std::string& path) {
            // Runs under RunEngine for its error handling and GIL release, holding the mesh's
            // mutex so no engine call changes the mesh while it is written; returns 0 because
            // RunEngine keeps the result in a std::optional, which cannot hold void.
            PyEngine::RunEngine("saving", py::none(), [&] {
                std::lock_guard<std::mutex> lock(self.Mutex());
                self.SaveObj(path);
                return 0;
            });
        },
        py::arg("path"),
        "Writes the mesh as OBJ text: `v x y z` lines of the normalised positions, then\n"
        "`f a b c` lines with 1-based corners, through a temporary file renamed into\n"
        "place. Refuses (plexo.Error) the file of any loaded mesh and names ending in\n"
        ".off or .ply.");
    mesh.def("__repr__", [](const PyMesh& self) {
        const Tri::CTriMesh& m = self.Mesh();
        return "<plexo.Mesh '" + m.m_fileName + "': " + std::to_string(m.m_nVertices) + " vertices, " +
               std::to_string(m.m_nTriangles) + " triangles>";
    });
}
