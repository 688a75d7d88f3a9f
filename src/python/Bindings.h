#pragma once
// The groups of the module's functions, each bound in its own file.

namespace pybind11 {
class module_;
}

void BindGeodesicFeatures(pybind11::module_& module);  // geodesic_distances, agd, shape_context, ...
void BindSegmentation(pybind11::module_& module);      // overseg, refine_boundary, map_labels, patch_graph
void BindPatchFeatures(pybind11::module_& module);     // lps, patch_histogram, align_features
void BindShapeMeasures(pybind11::module_& module);     // sdf, curvatures, evaluate (place kept)
