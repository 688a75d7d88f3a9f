// Drawing of point clouds: the points themselves whatever the render mode
// (DrawPtCloud) and the overlays of display switches 0 (point normals),
// 2 (bounding box), 3 (box corners), 4 (axes) and 5 (selected points)
// (DrawPtCloudAttributes); the other switches draw nothing for a cloud. Each kind of
// primitive is submitted as one vertex batch: the same vertices, normals and
// order as a glBegin/glEnd block, in one draw call.
#include "render/ModelDraw.h"

#include "geometry/PtCloud.h"
#include "render/DrawHelpers.h"

#include <GL/gl.h>

namespace {

using Pts::CPtCloud;

// Scratch storage reused from frame to frame (drawing runs on one thread).
Draw::VertexBatch g_batch;

void DrawPointNormals(const CPtCloud& cloud)
{
    Draw::SetColor(0.0f, 1.0f, 0.0f, 0.4f);
    g_batch.Clear();
    g_batch.Reserve(2 * cloud.PointCount(), false, false);
    for (const auto& p : cloud.m_pPoints) {
        g_batch.Add(p->m_position);
        g_batch.Add(p->m_position + p->m_normal * Draw::kNormalLength);
    }
    g_batch.Draw(GL_LINES);
}

// Selected points in red, lifted along their normals to stay in front.
void DrawSelectedPoints(const CPtCloud& cloud)
{
    Draw::SetColor(1.0f, 0.0f, 0.0f, 0.5f);
    glPointSize(3.0f);
    g_batch.Clear();
    for (const auto& p : cloud.m_pPoints)
        if (p->m_bSelected)
            g_batch.Add(Draw::Lifted(p->m_position, p->m_normal), p->m_normal);
    g_batch.Draw(GL_POINTS);
    glPointSize(1.0f);
}

}  // namespace

void Draw::DrawPtCloud(const Pts::CPtCloud& cloud)
{
    glDisable(GL_TEXTURE_2D);
    Draw::SetGrey();
    glPointSize(2.0f);
    g_batch.Clear();
    g_batch.Reserve(cloud.PointCount(), true, false);
    for (const auto& p : cloud.m_pPoints)
        g_batch.Add(p->m_position, p->m_normal);
    g_batch.Draw(GL_POINTS);
    glPointSize(1.0f);
}

void Draw::DrawPtCloudAttributes(const Pts::CPtCloud& cloud)
{
    Draw::LightingOff lightingOff;
    const bool* on = cloud.m_displayFlags;
    if (on[kShowVertexNormals])
        DrawPointNormals(cloud);
    Draw::DrawBoxOverlays(on, cloud.m_bboxMin, cloud.m_bboxMax);
    if (on[kShowSelectedVertices])
        DrawSelectedPoints(cloud);
}

