// The Python module plexo: the engine's commands on meshes held in memory,
// returning NumPy arrays; defaults come from the option structs the window
// and plexo-batch use, and results equal the files plexo-batch writes.
#include "base/Console.h"
#include "python/Bindings.h"
#include "python/EngineCall.h"
#include "python/PyMesh.h"
#include "python/PythonConsole.h"

#include <pybind11/pybind11.h>

namespace py = pybind11;

PYBIND11_MODULE(plexo, m)
{
    m.doc() = R"doc(Plexo's engine from Python: co-segmentation features of triangle meshes as NumPy arrays.

Load a mesh (plexo.Mesh.load) or build one from arrays (plexo.Mesh), then
call the functions below on it; each returns new NumPy arrays and never
copies the mesh. Every mesh is normalised like the workbench's models (box
centre at the origin, box diagonal 2), so the values equal those of the
files plexo-batch writes for the same model.

Every function releases the GIL while the engine works and uses all cores
where the command does. Functions take an optional progress callable,
progress(stage, fraction), called on the caller's thread with fraction in
[0, 1] (None when unknown). Ctrl+C stops a function at the engine's next
checkpoint and raises KeyboardInterrupt; an exception raised by the callback
stops it the same way and is raised again. The engine's console lines go to
sys.stdout (errors to sys.stderr), so contextlib.redirect_stdout silences or
keeps them.

Errors: plexo.LoadError (a file that does not load), plexo.Error (the engine
could not compute the result; the message says why), ValueError (arguments
of the wrong shape, range or kind), MemoryError.

Example:
    import plexo
    mesh = plexo.Mesh.load("cow.off")
    patches = plexo.overseg(mesh, patches=30)
    agd = plexo.agd(mesh)
    hist = plexo.patch_histogram(mesh, patches, agd, k=50, kind="log")
)doc";
    m.attr("__version__") = PLEXO_VERSION;

    auto& error = py::register_exception<PyEngine::PlexoError>(m, "Error", PyExc_RuntimeError);
    error.doc() = "The engine could not compute what was asked; the message says why.";
    auto& loadError = py::register_exception<PyEngine::LoadFailure>(m, "LoadError", error.ptr());
    loadError.doc() = "A model file did not load; the message names the file and the reason.";

    PyConsole::Install(m);
    // Says a text through the engine's console (to check where its lines go).
    m.def(
        "_console_say",
        [](const std::string& text, bool error) {
            py::gil_scoped_release release;  // the sink takes the GIL itself
            error ? Console::SayError(text) : Console::Say(text);
        },
        py::arg("text"), py::arg("error") = false);
    BindMesh(m);
    BindSegmentation(m);
    BindGeodesicFeatures(m);
    BindPatchFeatures(m);
    BindShapeMeasures(m);
}
