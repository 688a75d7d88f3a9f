// plexo.sdf, gaussian_curvature, principal_curvatures and evaluate belong
// here: the shape diameter (ray casting), the Gaussian and principal
// curvatures and the segmentation scores against a ground truth, bound as
// soon as the engine computes them in-program. Until then their values come
// from files, and nothing is bound.
//
// Each follows the pattern of BindGeodesicFeatures.cpp:
//   sdf(mesh, progress=None)                  -> float32 (M,), as <model>.sdf.txt
//   gaussian_curvature(mesh, progress=None)   -> float32 (M,), as <model>.gcurv.txt
//   principal_curvatures(mesh, progress=None) -> float32 (N,), (N,): .mincurv, .maxcurv
//   evaluate(labels, truth, mesh)             -> the scores the evaluate command prints
// with defaults from the commands' option structs, work under RunEngine
// holding the mesh's mutex, and results equal to the batch tool's files.
#include "python/Bindings.h"

#include <pybind11/pybind11.h>

void BindShapeMeasures(pybind11::module_& /*module*/)
{
}
