// Selection of mesh vertices and faces: placeholder until picking lands.
#include "geometry/TriMesh.h"

namespace Tri {
int CTriMesh::SelectSingle(int, int, bool) { return -1; }
void CTriMesh::SelectVerticesInRect(int, int, int, int) {}
void CTriMesh::SelectVerticesInCircle(int, int, int, int) {}
void CTriMesh::SelectFacesInCircle(int, int, int, int) {}
void CTriMesh::SelectFacesInRect(int, int, int, int) {}
}  // namespace Tri
