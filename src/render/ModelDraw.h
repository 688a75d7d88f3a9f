#pragma once
// Fixed-function GL drawing of the two model types, with the model-view
// matrix already set by the view: the surface (or points) in the model's
// render mode, and the overlays its display switches ask for. Needs a current
// compatibility context. Scratch buffers are reused between frames, so
// drawing runs on one thread.

namespace Tri {
class CTriMesh;
}
namespace Pts {
class CPtCloud;
}

namespace Draw {

// Points, wireframe, flat lines, flat or smooth faces as m_renderMode says
// ("hidden lines" is reported and draws nothing), then the marker spheres of
// selected vertices.
void DrawTriMesh(const Tri::CTriMesh& mesh);
// Normals, box overlays, selected vertices and faces, label colours and the
// face and vertex value colours, in that order, with lighting off.
void DrawTriMeshAttributes(const Tri::CTriMesh& mesh);

// The points, grey, whatever the render mode.
void DrawPtCloud(const Pts::CPtCloud& cloud);
// Point normals, box overlays and selected points, with lighting off.
void DrawPtCloudAttributes(const Pts::CPtCloud& cloud);

}  // namespace Draw
