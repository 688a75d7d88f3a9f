// Drawing of triangle meshes: the surface in the model's render mode
// (DrawTriMesh) and the overlays chosen by its display switches
// (DrawTriMeshAttributes), with the model-view matrix already set by the view.
//
// Every primitive kind is submitted in one batch (vertex arrays drawn with a
// single glDrawArrays / glDrawElements) instead of one glBegin/glEnd per
// face: the vertices, their order, normals and colours are exactly those of
// the per-face blocks, so the picture is the same, but a mesh of a few hundred
// thousand triangles still turns smoothly. Positions and vertex normals are
// read in place from the vertex records; only index lists and the corners of
// face-normal or per-face-colour drawings are copied into reused scratch
// buffers.
#include "render/ModelDraw.h"

#include "geometry/TriMesh.h"
#include "render/DrawHelpers.h"

#include <GL/gl.h>

#include <cstdio>
#include <vector>

namespace {

using Tri::CEdge;
using Tri::CTriangle;
using Tri::CTriMesh;
using Tri::CVertex;

// Scratch storage reused from frame to frame (drawing runs on one thread).
std::vector<unsigned> g_indices;
std::vector<Vector3> g_lifted;
std::vector<Vector3> g_centres;
Draw::VertexBatch g_batch;

int VertexStride()
{
    return static_cast<int>(sizeof(CVertex));
}

bool ValidTriangle(const CTriMesh& mesh, const CTriangle& t)
{
    for (int k = 0; k < 3; ++k)
        if (t.m_vIdx[k] < 0 || t.m_vIdx[k] >= mesh.m_nVertices)
            return false;
    return true;
}

// Arrays over the vertex records: positions, and vertex normals if asked.
Draw::StridedArrays VertexArrays(const CTriMesh& mesh, bool normals)
{
    const CVertex& first = mesh.m_pVertices[0];
    return Draw::StridedArrays(&first.m_position, normals ? &first.m_normal : nullptr,
                               VertexStride());
}

// Indices of every triangle's corners, in face order. Faces with a corner
// outside the vertex array are left out rather than read out of bounds.
const std::vector<unsigned>& TriangleIndices(const CTriMesh& mesh)
{
    g_indices.clear();
    g_indices.reserve(3 * static_cast<size_t>(mesh.m_nTriangles));
    for (int f = 0; f < mesh.m_nTriangles; ++f) {
        const CTriangle& t = mesh.m_pTriangles[f];
        if (!ValidTriangle(mesh, t))
            continue;
        g_indices.insert(g_indices.end(), {static_cast<unsigned>(t.m_vIdx[0]),
                                           static_cast<unsigned>(t.m_vIdx[1]),
                                           static_cast<unsigned>(t.m_vIdx[2])});
    }
    return g_indices;
}

void DrawIndexed(unsigned mode, const std::vector<unsigned>& indices)
{
    if (!indices.empty())
        glDrawElements(mode, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, indices.data());
}

bool HasVertices(const CTriMesh& mesh)
{
    return mesh.m_nVertices > 0 && mesh.m_pVertices;
}

// Every edge as a line between its two vertices, each with its vertex normal.
void DrawEdges(const CTriMesh& mesh)
{
    if (!HasVertices(mesh) || !mesh.m_pEdges)
        return;
    g_indices.clear();
    g_indices.reserve(2 * static_cast<size_t>(mesh.m_nEdges));
    for (int e = 0; e < mesh.m_nEdges; ++e) {
        const int a = mesh.m_pEdges[e].m_vIdx[0], b = mesh.m_pEdges[e].m_vIdx[1];
        if (a < 0 || b < 0 || a >= mesh.m_nVertices || b >= mesh.m_nVertices)
            continue;
        g_indices.insert(g_indices.end(), {static_cast<unsigned>(a), static_cast<unsigned>(b)});
    }
    auto arrays = VertexArrays(mesh, true);
    DrawIndexed(GL_LINES, g_indices);
}

void DrawPoints(const CTriMesh& mesh)
{
    Draw::SetGrey();
    glPointSize(2.0f);
    if (HasVertices(mesh)) {
        auto arrays = VertexArrays(mesh, true);
        glDrawArrays(GL_POINTS, 0, mesh.m_nVertices);
    }
    glPointSize(1.0f);
}

void DrawWireframe(const CTriMesh& mesh)
{
    Draw::SetGrey();
    DrawEdges(mesh);
}

// Every face with its face normal at each of its three corners.
void DrawFacesFlat(const CTriMesh& mesh)
{
    if (!HasVertices(mesh) || !mesh.m_pTriangles)
        return;
    g_batch.Clear();
    g_batch.Reserve(3 * mesh.m_nTriangles, true, false);
    for (int f = 0; f < mesh.m_nTriangles; ++f) {
        const CTriangle& t = mesh.m_pTriangles[f];
        if (!ValidTriangle(mesh, t))
            continue;
        for (int k = 0; k < 3; ++k)
            g_batch.Add(mesh.m_pVertices[t.m_vIdx[k]].m_position, t.m_normal);
    }
    g_batch.Draw(GL_TRIANGLES);
}

// Every face with each corner's own vertex normal.
void DrawFacesSmooth(const CTriMesh& mesh)
{
    if (!HasVertices(mesh) || !mesh.m_pTriangles)
        return;
    const std::vector<unsigned>& indices = TriangleIndices(mesh);
    auto arrays = VertexArrays(mesh, true);
    DrawIndexed(GL_TRIANGLES, indices);
}

void DrawFlatLines(const CTriMesh& mesh)
{
    // Edges at the full depth range, faces pushed slightly back so that the
    // edges win the depth test. The faces' range stays set afterwards.
    glDepthRange(0.0, 1.0);
    Draw::SetColor(0.2f, 0.2f, 0.2f);
    DrawEdges(mesh);
    glDepthRange(0.01, 1.0);
    Draw::SetGrey();
    DrawFacesFlat(mesh);
}

void DrawSelectedVertexSpheres(const CTriMesh& mesh)
{
    g_centres.clear();
    for (int v = 0; v < mesh.m_nVertices; ++v)
        if (mesh.m_pVertices[v].m_bSelected)
            g_centres.push_back(mesh.m_pVertices[v].m_position);
    Draw::DrawMarkerSpheres(g_centres, Draw::MarkerSphereRadius(mesh.m_bboxMin, mesh.m_bboxMax));
}

// Every vertex position moved along its normal by the overlay lift.
const std::vector<Vector3>& LiftedPositions(const CTriMesh& mesh)
{
    g_lifted.resize(mesh.m_nVertices);
    for (int v = 0; v < mesh.m_nVertices; ++v)
        g_lifted[v] = Draw::Lifted(mesh.m_pVertices[v].m_position, mesh.m_pVertices[v].m_normal);
    return g_lifted;
}

void DrawVertexNormals(const CTriMesh& mesh)
{
    Draw::SetColor(0.0f, 1.0f, 0.0f, 0.4f);
    g_batch.Clear();
    g_batch.Reserve(2 * mesh.m_nVertices, false, false);
    for (int v = 0; v < mesh.m_nVertices; ++v) {
        const CVertex& vx = mesh.m_pVertices[v];
        g_batch.Add(vx.m_position);
        g_batch.Add(vx.m_position + vx.m_normal * Draw::kNormalLength);
    }
    g_batch.Draw(GL_LINES);
}

void DrawFaceNormals(const CTriMesh& mesh)
{
    Draw::SetColor(0.705f, 0.976f, 0.27f, 0.4f);
    g_batch.Clear();
    g_batch.Reserve(2 * mesh.m_nTriangles, false, false);
    for (int f = 0; f < mesh.m_nTriangles; ++f) {
        const CTriangle& t = mesh.m_pTriangles[f];
        g_batch.Add(t.m_center);
        g_batch.Add(t.m_center + t.m_normal * Draw::kNormalLength);
    }
    g_batch.Draw(GL_LINES);
}

// The overlays below draw with lighting off, where normals do not change a
// pixel, so they pass positions (and colours) only.

void DrawSelectedVertexPoints(const CTriMesh& mesh, const std::vector<Vector3>& lifted)
{
    Draw::SetColor(1.0f, 0.0f, 0.0f, 0.5f);
    glPointSize(3.0f);
    g_batch.Clear();
    for (int v = 0; v < mesh.m_nVertices; ++v)
        if (mesh.m_pVertices[v].m_bSelected)
            g_batch.Add(lifted[v]);
    g_batch.Draw(GL_POINTS);
    glPointSize(1.0f);
}

void DrawSelectedFaces(const CTriMesh& mesh, const std::vector<Vector3>& lifted)
{
    // The colour goes with every vertex, as in a block per face: blended
    // results then match those blocks to the last bit.
    const Draw::Rgb red{1.0f, 0.0f, 0.0f};
    Draw::SetColor(red, 0.5f);
    g_batch.Clear();
    for (int f = 0; f < mesh.m_nTriangles; ++f) {
        const CTriangle& t = mesh.m_pTriangles[f];
        if (!t.m_bSelected || !ValidTriangle(mesh, t))
            continue;
        for (int k = 0; k < 3; ++k)
            g_batch.AddColored(lifted[t.m_vIdx[k]], red, 0.5f);
    }
    g_batch.Draw(GL_TRIANGLES);
}

// One colour per face, given by colorOf(face, &rgb) -> false to skip the face.
template <class ColorOf>
void DrawFaceColors(const CTriMesh& mesh, const std::vector<Vector3>& lifted, float alpha,
                    ColorOf colorOf)
{
    g_batch.Clear();
    g_batch.Reserve(3 * mesh.m_nTriangles, false, true);
    for (int f = 0; f < mesh.m_nTriangles; ++f) {
        const CTriangle& t = mesh.m_pTriangles[f];
        Draw::Rgb c;
        if (!ValidTriangle(mesh, t) || !colorOf(t, &c))
            continue;
        for (int k = 0; k < 3; ++k)
            g_batch.AddColored(lifted[t.m_vIdx[k]], c, alpha);
    }
    g_batch.Draw(GL_TRIANGLES);
}

void DrawLabelColors(const CTriMesh& mesh, const std::vector<Vector3>& lifted)
{
    // A face of label -1 (no part) has no palette colour: it gets no overlay,
    // so the grey surface shows through and marks it as unlabelled.
    DrawFaceColors(mesh, lifted, 0.5f, [](const CTriangle& t, Draw::Rgb* c) {
        return Draw::LabelColor(t.m_label, c);
    });
}

void DrawFaceValues(const CTriMesh& mesh, const std::vector<Vector3>& lifted)
{
    // Values outside [0, 1] are clamped into the colour map.
    DrawFaceColors(mesh, lifted, 0.7f, [](const CTriangle& t, Draw::Rgb* c) {
        *c = Draw::ColorMapColor(t.m_value);
        return true;
    });
}

void DrawVertexValues(const CTriMesh& mesh, const std::vector<Vector3>& lifted)
{
    // Lifted like the other colour overlays: drawn at the surface's own
    // depth, the colours would lose the depth test against the surface and
    // never show on a shaded model.
    g_batch.Clear();
    g_batch.Reserve(3 * mesh.m_nTriangles, false, true);
    for (int f = 0; f < mesh.m_nTriangles; ++f) {
        const CTriangle& t = mesh.m_pTriangles[f];
        if (!ValidTriangle(mesh, t))
            continue;
        for (int k = 0; k < 3; ++k) {
            const int v = t.m_vIdx[k];
            g_batch.AddColored(lifted[v], Draw::ColorMapColor(mesh.m_pVertices[v].m_value), 0.7f);
        }
    }
    g_batch.Draw(GL_TRIANGLES);
}

}  // namespace

void Draw::DrawTriMesh(const Tri::CTriMesh& mesh)
{
    switch (mesh.m_renderMode) {
    case kRenderPoints:
        DrawPoints(mesh);
        break;
    case kRenderWireframe:
        DrawWireframe(mesh);
        break;
    case kRenderHiddenLines:
        // This mode is not available; it is reported on every repaint.
        std::printf("WARNING: DrawModelByHiddenLine\n");
        std::fflush(stdout);
        break;
    case kRenderFlatLines:
        DrawFlatLines(mesh);
        break;
    case kRenderFlat:
        Draw::SetGrey();
        DrawFacesFlat(mesh);
        break;
    default:  // smooth, and any unknown mode
        Draw::SetGrey();
        DrawFacesSmooth(mesh);
        break;
    }
    DrawSelectedVertexSpheres(mesh);
}

void Draw::DrawTriMeshAttributes(const Tri::CTriMesh& mesh)
{
    Draw::LightingOff lightingOff;
    const bool* on = mesh.m_displayFlags;
    if (on[kShowVertexNormals])
        DrawVertexNormals(mesh);
    if (on[kShowFaceNormals])
        DrawFaceNormals(mesh);
    Draw::DrawBoxOverlays(on, mesh.m_bboxMin, mesh.m_bboxMax);

    const bool needsLift = on[kShowSelectedVertices] || on[kShowSelectedFaces] ||
                           on[kShowLabelColors] || on[kShowFaceValues] || on[kShowVertexValues];
    if (!needsLift || !HasVertices(mesh))
        return;
    const std::vector<Vector3>& lifted = LiftedPositions(mesh);
    if (on[kShowSelectedVertices])
        DrawSelectedVertexPoints(mesh, lifted);
    if (on[kShowSelectedFaces])
        DrawSelectedFaces(mesh, lifted);
    // Face scalars before vertex scalars.
    if (on[kShowLabelColors])
        DrawLabelColors(mesh, lifted);
    if (on[kShowFaceValues])
        DrawFaceValues(mesh, lifted);
    if (on[kShowVertexValues])
        DrawVertexValues(mesh, lifted);
}

