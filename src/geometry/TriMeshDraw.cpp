// Drawing of triangle meshes: placeholder until the renderer lands.
#include "geometry/TriMesh.h"

namespace Tri {
void CTriMesh::DrawModel() {}
void CTriMesh::DrawAttributes() {}
}  // namespace Tri
