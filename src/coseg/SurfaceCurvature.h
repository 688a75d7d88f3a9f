#pragma once
// Curvatures of a triangle mesh, computed from its positions and triangles
// alone (normalised units: a sphere of radius r has curvature 1/r):
//
//   - the angle defect per vertex, 2 pi minus the sum of its corner angles
//     (pi minus the sum on an open boundary), the discrete Gaussian
//     curvature integrated over the vertex's area; on a closed mesh the
//     defects sum to 2 pi times the Euler characteristic (Gauss-Bonnet);
//   - per triangle the mean of its corners' defects, in radians;
//   - principal curvatures per vertex, by the per-triangle curvature tensor
//     estimate (Rusinkiewicz 2004): each triangle fits the second
//     fundamental form that best explains how the vertex normals change
//     along its edges, and each vertex averages the tensors of its
//     triangles, turned into its own tangent plane and weighted by its
//     Voronoi share of each triangle. Positive where the surface bends away
//     from its outward normals (convex), negative in concave places.
//
// Vertices without triangles get 0; degenerate triangles take no part.

#include <vector>

namespace Tri {
class CTriMesh;
}

namespace SurfaceCurvature {

std::vector<double> AngleDefects(const Tri::CTriMesh& mesh);
std::vector<float> TriangleAngleDefects(const Tri::CTriMesh& mesh);

struct Principal {
    std::vector<float> maximal;  // k1 >= k2, per vertex
    std::vector<float> minimal;  // k2
};
Principal PrincipalCurvatures(const Tri::CTriMesh& mesh);

}  // namespace SurfaceCurvature
