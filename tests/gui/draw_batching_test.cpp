// The mesh drawing submits each primitive kind as one vertex-array batch.
// This test renders the same mesh, view and switches once through
// CTriMesh::DrawModel / DrawAttributes and once through a plain per-face
// glBegin/glEnd drawing written out below, in the same offscreen context,
// and requires identical frames: batching must not change a pixel.
#include "render/DrawHelpers.h"
#include "render/GLModelDrawer.h"
#include "geometry/TriMesh.h"
#include "io/MeshData.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QtTest>

#include <GL/glu.h>

#include <cmath>
#include <memory>

namespace {

// The side of the square frame in pixels, used for the framebuffer, the viewport and the pixel
// loops.
constexpr int kSize = 320;

// Sets both the current colour and the material, so the colour shows whether lighting is on
// (material) or off (glColor).
void RefColor(float r, float g, float b, float a = 1.0f)
{
    const GLfloat m[4] = {r, g, b, a};
    glColor4f(r, g, b, a);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, m);
}

void RefGrey() { RefColor(0.5f, 0.5f, 0.5f); }

void RefVertex(const Vector3& p) { glVertex3f(p.x, p.y, p.z); }
void RefNormal(const Vector3& n) { glNormal3f(n.x, n.y, n.z); }

// Moves a point 0.0005 along its vertex normal, so overlays sit just above the surface and pass
// the depth test over the faces beneath them.
Vector3 RefLift(const Tri::CVertex& v) { return v.m_position + v.m_normal * 0.0005f; }

// All edges go in one GL_LINES block, each endpoint with its vertex normal.
void RefEdges(const Tri::CTriMesh& mesh)
{
    glBegin(GL_LINES);
    for (int e = 0; e < mesh.m_nEdges; ++e)
        for (int k = 0; k < 2; ++k) {
            const Tri::CVertex& v = mesh.m_pVertices[mesh.m_pEdges[e].m_vIdx[k]];
            RefNormal(v.m_normal);
            RefVertex(v.m_position);
        }
    glEnd();
}

// The per-face reference: one glBegin/glEnd and a colour call for each triangle. Smooth shading
// uses the vertex normals, flat shading the face normal.
void RefFaces(const Tri::CTriMesh& mesh, bool smooth)
{
    for (int f = 0; f < mesh.m_nTriangles; ++f) {
        const Tri::CTriangle& t = mesh.m_pTriangles[f];
        RefGrey();
        glBegin(GL_TRIANGLES);
        for (int k = 0; k < 3; ++k) {
            const Tri::CVertex& v = mesh.m_pVertices[t.m_vIdx[k]];
            RefNormal(smooth ? v.m_normal : t.m_normal);
            RefVertex(v.m_position);
        }
        glEnd();
    }
}

// A 16 by 17 grid of points on the sphere, joined into 15 times 16 quads between neighbouring grid
// points. Each point's normal is its offset from the centre.
void RefSphere(const Vector3& c, float r)
{
    Vector3 grid[16][17];
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 17; ++j) {
            const float theta = i * 0.41888f, phi = j * 0.19635f;
            grid[i][j] = c + Vector3(std::sin(phi) * std::cos(theta),
                                     std::sin(phi) * std::sin(theta), std::cos(phi)) * r;
        }
    for (int i = 0; i < 15; ++i)
        for (int j = 0; j < 16; ++j) {
            glBegin(GL_POLYGON);
            for (const Vector3& q : {grid[i][j], grid[i + 1][j], grid[i + 1][j + 1], grid[i][j + 1]}) {
                RefNormal(q - c);
                RefVertex(q);
            }
            glEnd();
        }
}

// The face and edge drawing follows the mesh's render mode; spheres for selected vertices come
// after it in every mode.
void RefDrawModel(const Tri::CTriMesh& mesh)
{
    switch (mesh.m_renderMode) {
    case kRenderPoints:
        RefGrey();
        glPointSize(2.0f);
        glBegin(GL_POINTS);
        for (int i = 0; i < mesh.m_nVertices; ++i) {
            RefNormal(mesh.m_pVertices[i].m_normal);
            RefVertex(mesh.m_pVertices[i].m_position);
        }
        glEnd();
        glPointSize(1.0f);
        break;
    case kRenderWireframe:
        RefGrey();
        RefEdges(mesh);
        break;
    case kRenderFlatLines:
        // Edges get the full depth range and faces are pushed back to start at 0.01, so the edges
        // win the depth test over the faces they lie on. render sets the range back to 0..1 before
        // each frame.
        glDepthRange(0.0, 1.0);
        RefColor(0.2f, 0.2f, 0.2f);
        RefEdges(mesh);
        glDepthRange(0.01, 1.0);
        RefGrey();
        RefFaces(mesh, false);
        break;
    case kRenderFlat:
        RefFaces(mesh, false);
        break;
    default:
        RefFaces(mesh, true);
        break;
    }
    // The radius scales with the squared length of the bounding-box diagonal: a diagonal of length
    // 2 gives 0.001 * 4 = 0.004.
    const float r = 0.001f * (mesh.m_bboxMax - mesh.m_bboxMin).SquaredLength();
    for (int i = 0; i < mesh.m_nVertices; ++i)
        if (mesh.m_pVertices[i].m_bSelected) {
            RefGrey();
            RefSphere(mesh.m_pVertices[i].m_position, r);
        }
}

// One triangle on lifted vertices in the given colour and alpha, lit with the vertex normals.
void RefFaceOverlay(const Tri::CTriMesh& mesh, int f, float r, float g, float b, float a)
{
    const Tri::CTriangle& t = mesh.m_pTriangles[f];
    RefColor(r, g, b, a);
    glBegin(GL_TRIANGLES);
    for (int k = 0; k < 3; ++k) {
        const Tri::CVertex& v = mesh.m_pVertices[t.m_vIdx[k]];
        RefNormal(v.m_normal);
        RefVertex(RefLift(v));
    }
    glEnd();
}

Draw::Rgb RefMap(float s)
{
    // Clamps s to [0, 1] and truncates it into 101 steps. Steps 0..50 run blue to green and
    // 51..100 green to red: s = 0.3 gives k = 30, so (0, 0.6, 0.4); s = 0.8 gives k = 80, so (0.6,
    // 0.4, 0).
    const int k = s <= 0.0f ? 0 : (s >= 1.0f ? 100 : static_cast<int>(100.0f * s));
    return k <= 50 ? Draw::Rgb{0.0f, k / 50.0f, 1.0f - k / 50.0f}
                   : Draw::Rgb{(k - 50) / 50.0f, 1.0f - (k - 50) / 50.0f, 0.0f};
}

// Draws with lighting off and turns it back on only if it was on. The switches drawn are 0, 1, 5,
// 6, 7, 9 and 8, in that order; with blending, the order decides the final pixels.
void RefDrawAttributes(const Tri::CTriMesh& mesh)
{
    const bool lit = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    const bool* on = mesh.m_displayFlags;
    if (on[0]) {
        RefColor(0.0f, 1.0f, 0.0f, 0.4f);
        glBegin(GL_LINES);
        for (int i = 0; i < mesh.m_nVertices; ++i) {
            const Tri::CVertex& v = mesh.m_pVertices[i];
            RefVertex(v.m_position);
            // A segment of length 0.1 along each vertex normal; switch 1 does the same from each
            // face centre with the face normal.
            RefVertex(v.m_position + v.m_normal * 0.1f);
        }
        glEnd();
    }
    if (on[1]) {
        RefColor(0.705f, 0.976f, 0.27f, 0.4f);
        glBegin(GL_LINES);
        for (int f = 0; f < mesh.m_nTriangles; ++f) {
            const Tri::CTriangle& t = mesh.m_pTriangles[f];
            RefVertex(t.m_center);
            RefVertex(t.m_center + t.m_normal * 0.1f);
        }
        glEnd();
    }
    if (on[5]) {
        RefColor(1.0f, 0.0f, 0.0f, 0.5f);
        glPointSize(3.0f);
        glBegin(GL_POINTS);
        for (int i = 0; i < mesh.m_nVertices; ++i)
            if (mesh.m_pVertices[i].m_bSelected) {
                RefNormal(mesh.m_pVertices[i].m_normal);
                RefVertex(RefLift(mesh.m_pVertices[i]));
            }
        glEnd();
        glPointSize(1.0f);
    }
    if (on[6])
        for (int f = 0; f < mesh.m_nTriangles; ++f)
            if (mesh.m_pTriangles[f].m_bSelected)
                RefFaceOverlay(mesh, f, 1.0f, 0.0f, 0.0f, 0.5f);
    if (on[7])
        for (int f = 0; f < mesh.m_nTriangles; ++f) {
            const int label = mesh.m_pTriangles[f].m_label;
            // A face with a negative label gets no overlay.
            if (label < 0)
                continue;
            // Labels wrap onto 60 palette entries.
            const Draw::Rgb& c = Draw::PaletteEntry(label % 60);
            RefFaceOverlay(mesh, f, c.r, c.g, c.b, 0.5f);
        }
    if (on[9])
        for (int f = 0; f < mesh.m_nTriangles; ++f) {
            const Draw::Rgb c = RefMap(mesh.m_pTriangles[f].m_value);
            RefFaceOverlay(mesh, f, c.r, c.g, c.b, 0.7f);
        }
    if (on[8])
        for (int f = 0; f < mesh.m_nTriangles; ++f) {
            glBegin(GL_TRIANGLES);
            for (int k = 0; k < 3; ++k) {
                const Tri::CVertex& v = mesh.m_pVertices[mesh.m_pTriangles[f].m_vIdx[k]];
                const Draw::Rgb c = RefMap(v.m_value);
                RefColor(c.r, c.g, c.b, 0.7f);
                RefVertex(RefLift(v));
            }
            glEnd();
        }
    if (lit)
        glEnable(GL_LIGHTING);
}

// A bumpy torus (so normals vary) with labels, values and selections set.
std::unique_ptr<Tri::CTriMesh> MakeMesh()
{
    // A torus of 40 rings of 16 vertices. Each quad between neighbours becomes two triangles, 1280
    // in all. The modulo wraps the last ring and segment back to the first.
    IO::CMeshData data;
    const int rings = 40, segments = 16;  // 640 vertices
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const double u = 2.0 * M_PI * i / rings, v = 2.0 * M_PI * j / segments;
            // The tube radius varies with sin(5u), so the surface has bumps and its normals differ
            // from a plain torus.
            const double r = 1.0 + (0.4 + 0.05 * std::sin(5 * u)) * std::cos(v);
            data.AddVertex(Vector3(float(r * std::cos(u)), float(r * std::sin(u)),
                                   float(0.4 * std::sin(v))));
        }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const int a = i * segments + j, b = ((i + 1) % rings) * segments + j;
            const int c = ((i + 1) % rings) * segments + (j + 1) % segments;
            const int d = i * segments + (j + 1) % segments;
            data.AddTriangle(a, b, c);
            data.AddTriangle(a, c, d);
        }
    // Counts are synced before the data is copied into the mesh, and the mesh steps run in order:
    // topology, box, scale, then normals and areas on the scaled positions.
    data.SyncCounts();
    auto mesh = std::make_unique<Tri::CTriMesh>();
    mesh->CopyFromMeshData(data);
    mesh->BuildTopology();
    mesh->ComputeBoundingBox();
    mesh->UnifyScale();
    mesh->ComputeNormals();
    mesh->ComputeAreas();
    for (int f = 0; f < mesh->m_nTriangles; ++f) {
        Tri::CTriangle& t = mesh->m_pTriangles[f];
        // Every seventh face is unlabelled; the others share a label in groups of nine consecutive
        // faces.
        t.m_label = (f % 7 == 0) ? -1 : f / 9;
        // Values run from -0.05 to 1.05, so the map's clamping at both ends is exercised.
        t.m_value = (f % 23) / 20.0f - 0.05f;  // runs a little outside [0, 1]
        t.m_bSelected = (f % 11 == 0);
    }
    for (int v = 0; v < mesh->m_nVertices; ++v) {
        mesh->m_pVertices[v].m_value = (v % 17) / 16.0f;
        // Values step through 0..1 in 17 levels; every thirteenth vertex is selected.
        mesh->m_pVertices[v].m_bSelected = (v % 13 == 0);
    }
    return mesh;
}

}  // namespace

// One offscreen context and framebuffer serve every row. Each row renders the reference drawing
// and the batched drawing into the same framebuffer and compares them pixel by pixel.
class DrawBatchingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sameFrameAsPerFaceDrawing_data();
    void sameFrameAsPerFaceDrawing();

private:
    QImage render(bool batched);

    QOffscreenSurface m_surface;
    QOpenGLContext m_context;
    // Bound once in initTestCase and left bound, so every render draws into it.
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
    std::unique_ptr<Tri::CTriMesh> m_mesh;
};

void DrawBatchingTest::initTestCase()
{
    // The drawer is installed before any mesh is drawn.
    Draw::InstallGLModelDrawer();
    QSurfaceFormat format;
    // A compatibility profile is needed for the fixed-function calls used on both sides: glBegin,
    // lights, materials.
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    m_surface.setFormat(format);
    m_surface.create();
    m_context.setFormat(format);
    QVERIFY(m_context.create());
    QVERIFY(m_context.makeCurrent(&m_surface));
    m_fbo = std::make_unique<QOpenGLFramebufferObject>(
        kSize, kSize, QOpenGLFramebufferObject::CombinedDepthStencil);
    QVERIFY(m_fbo->bind());
    m_mesh = MakeMesh();

    // The view's lights, material and blending, a perspective camera and a
    // tilt so that both sides and the silhouette are in the frame.
    const GLfloat white[4] = {1, 1, 1, 1}, p0[4] = {-3, 3, 3, 0}, p1[4] = {3, 3, 3, 0};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT1, GL_SPECULAR, white);
    glLightfv(GL_LIGHT0, GL_POSITION, p0);
    glLightfv(GL_LIGHT1, GL_POSITION, p1);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glShadeModel(GL_SMOOTH);
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, 1.0, 0.01, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 1.6, 0, 0, 0, 0, 1, 0);
    glRotatef(50.0f, 1.0f, 0.3f, 0.0f);
}

void DrawBatchingTest::cleanupTestCase()
{
    m_fbo.reset();
    m_context.doneCurrent();
}

QImage DrawBatchingTest::render(bool batched)
{
    // Both paths start from the same state: cleared buffers, full depth range (flat-lines mode
    // leaves it at 0.01), lighting on and a grey material.
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthRange(0.0, 1.0);
    glEnable(GL_LIGHTING);
    const GLfloat grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, grey);
    if (batched) {
        m_mesh->DrawModel();
        m_mesh->DrawAttributes();
    } else {
        RefDrawModel(*m_mesh);
        RefDrawAttributes(*m_mesh);
    }
    // Rendering is finished before the framebuffer is read back.
    glFinish();
    return m_fbo->toImage();
}

void DrawBatchingTest::sameFrameAsPerFaceDrawing_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("flag");  // -1 none
    QTest::addColumn<bool>("allSelected");  // every vertex: more spheres than one batch holds
    // Each render mode with no switch, each drawn switch alone on smooth shading, one switch over
    // flat lines, every switch at once, and all vertices selected in points mode.
    for (int mode : {kRenderPoints, kRenderWireframe, kRenderFlatLines, kRenderFlat, kRenderSmooth})
        QTest::addRow("mode %d", mode) << mode << -1 << false;
    for (int flag : {0, 1, 5, 6, 7, 8, 9})
        QTest::addRow("smooth, switch %d", flag) << int(kRenderSmooth) << flag << false;
    QTest::addRow("flat lines, switch 7") << int(kRenderFlatLines) << 7 << false;
    QTest::addRow("every switch") << int(kRenderFlat) << 10 << false;
    QTest::addRow("points, all vertices selected") << int(kRenderPoints) << 5 << true;
}

void DrawBatchingTest::sameFrameAsPerFaceDrawing()
{
    QFETCH(int, mode);
    QFETCH(int, flag);
    QFETCH(bool, allSelected);
    m_mesh->m_renderMode = mode;
    for (int v = 0; v < m_mesh->m_nVertices; ++v)
        m_mesh->m_pVertices[v].m_bSelected = allSelected || v % 13 == 0;
    for (int i = 0; i < kDisplayFlagCount; ++i)
        m_mesh->m_displayFlags[i] = (flag == 10 && i != 2 && i != 3 && i != 4) || i == flag;

    const QImage reference = render(false);
    const QImage batched = render(true);
    int differing = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (reference.pixel(x, y) != batched.pixel(x, y) && ++differing < 6)
                qDebug() << x << y << reference.pixelColor(x, y) << batched.pixelColor(x, y);
    QCOMPARE(differing, 0);
    // The frame is not empty.
    int drawn = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            drawn += batched.pixel(x, y) != reference.pixel(0, 0);
    QVERIFY(drawn > 300);
}

QTEST_MAIN(DrawBatchingTest)
#include "draw_batching_test.moc"
