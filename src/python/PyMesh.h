#pragma once
// plexo.Mesh: one triangle mesh held for Python, loaded from a file or built
// from arrays, normalised like every model the workbench loads (box centre at
// the origin, box diagonal 2). The module's functions work on the mesh in
// place: no call copies it.
//
// The mesh's geometry never changes after construction; its labels do
// (functions whose result labels the mesh leave it there). Calls on one mesh
// from several Python threads take turns through Mutex().

#include <memory>
#include <mutex>
#include <string>

namespace Tri {
class CTriMesh;
}

namespace pybind11 {
class module_;
}

class PyMesh {
public:
    // Loads OFF, OBJ or PLY by the file's suffix, printing the workbench's
    // summary. Throws PyEngine::LoadFailure naming the file and the reason.
    // Runs without the GIL.
    static std::unique_ptr<PyMesh> Load(const std::string& path);
    // From N x 3 positions and M x 3 corners (checked by the caller).
    // Throws PyEngine::PlexoError when no mesh can be built. Runs without
    // the GIL.
    static std::unique_ptr<PyMesh> FromArrays(const float* positions, int nVertices, const int* corners,
                                             int nTriangles);

    ~PyMesh();
    PyMesh(const PyMesh&) = delete;
    PyMesh& operator=(const PyMesh&) = delete;

    Tri::CTriMesh& Mesh() { return *m_mesh; }
    const Tri::CTriMesh& Mesh() const { return *m_mesh; }
    std::mutex& Mutex() { return m_mutex; }

    // Writes the mesh as OBJ text (normalised positions, 1-based corners)
    // through a temporary file. Refuses, with PyEngine::PlexoError, a name
    // that is the file of a live mesh, or that ends in .off or .ply. Runs
    // without the GIL.
    void SaveObj(const std::string& path);

private:
    explicit PyMesh(std::unique_ptr<Tri::CTriMesh> mesh);

    std::unique_ptr<Tri::CTriMesh> m_mesh;
    std::mutex m_mutex;
};

// Binds plexo.Mesh.
void BindMesh(pybind11::module_& module);
