// What the view shows of a mesh in each render mode and with each overlay,
// checked on frames grabbed from the main window's view. Models: a flat 4 x 4
// grid facing the viewer (render modes, colour overlays) and an octahedron
// (normals, box, corners, axes). Expected pixel positions come from
// projecting model points with the view's own matrices.
#include "app/MainWindow.h"
#include "render/DrawHelpers.h"
#include "geometry/TriMesh.h"
#include "gui/support/RenderProbe.h"
#include "view/GLArea.h"
#include "workbench/ModelList.h"

#include <QAction>
#include <QTemporaryDir>
#include <QtTest>

using namespace RenderProbe;

class RenderModesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void renderModes_data();
    void renderModes();
    void labelColorsFollowThePalette();
    void faceValuesUseTheColorMap();
    void vertexValuesDrawAfterFaceValues();
    void normalsAreATenthLong();
    void boxCornersAndAxes();
    void selectedVertexAddsSphereAndRedPoint();

private:
    // Clears the list, loads `path`, resets the camera; the loaded mesh.
    Tri::CTriMesh& loadOnly(const QString& path);
    QImage frame() { return m_window->glArea()->grabFramebuffer(); }
    SceneMatrices matrices() { return ReadSceneMatrices(*m_window->glArea()); }

    QTemporaryDir m_dir;
    QString m_gridPath, m_octaPath;
    MainWindow* m_window = nullptr;
};

void RenderModesTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    std::vector<Vector3> v;
    std::vector<Face> f;
    Grid(4, &v, &f);
    m_gridPath = WriteOff(m_dir.filePath("grid.off"), v, f);
    Octahedron(&v, &f);
    m_octaPath = WriteOff(m_dir.filePath("octahedron.off"), v, f);
    QVERIFY(!m_gridPath.isEmpty() && !m_octaPath.isEmpty());

    m_window = new MainWindow();
    m_window->resize(900, 700);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void RenderModesTest::cleanupTestCase()
{
    delete m_window;
}

Tri::CTriMesh& RenderModesTest::loadOnly(const QString& path)
{
    m_window->file_clear_all_models();
    m_window->openTriMeshFiles({path});
    m_window->glArea()->resetCamera();
    auto* mesh = dynamic_cast<Tri::CTriMesh*>(theModelList->GetCurrentModel());
    if (!mesh)
        qFatal("%s did not load as a mesh", qPrintable(path));
    return *mesh;
}

void RenderModesTest::renderModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("cellFilled");    // inside a face, away from edges
    QTest::addColumn<int>("edgeLook");       // 0 background, 1 grey line, 2 dark line, 3 fill
    QTest::addColumn<bool>("vertexShown");   // a point or line at a vertex

    QTest::newRow("points") << int(kRenderPoints) << false << 0 << true;
    QTest::newRow("wireframe") << int(kRenderWireframe) << false << 1 << true;
    QTest::newRow("hidden lines") << int(kRenderHiddenLines) << false << 0 << false;
    QTest::newRow("flat lines") << int(kRenderFlatLines) << true << 2 << true;
    QTest::newRow("flat") << int(kRenderFlat) << true << 3 << true;
    QTest::newRow("smooth") << int(kRenderSmooth) << true << 3 << true;
}

void RenderModesTest::renderModes()
{
    QFETCH(int, mode);
    QFETCH(bool, cellFilled);
    QFETCH(int, edgeLook);
    QFETCH(bool, vertexShown);

    Tri::CTriMesh& mesh = loadOnly(m_gridPath);
    QAction* actions[] = {nullptr, m_window->act_render_points, m_window->act_render_wireframe,
                          m_window->act_render_hlines, m_window->act_render_flines,
                          m_window->act_render_flat, m_window->act_render_smooth};
    if (mode == kRenderHiddenLines)
        m_window->glArea()->setRenderMode(mode);  // its action is hidden
    else
        actions[mode]->trigger();
    QCOMPARE(mesh.GetRenderMode(), mode);

    StdoutCapture console;
    const QImage img = frame();
    frame();
    const QByteArray printed = console.Finish();
    // Hidden lines is not available and says so on every repaint.
    QCOMPARE(printed.count("WARNING: DrawModelByHiddenLine\n"), mode == kRenderHiddenLines ? 2 : 0);
    const SceneMatrices m = matrices();
    // Square (1, 1) of the grid: vertices 6, 7, 12, 11; its lower face 10.
    const QPointF faceCentre = ToWidget(m, mesh.m_pTriangles[10].m_center);
    const Vector3 edgeMid = (mesh.m_pVertices[6].m_position + mesh.m_pVertices[7].m_position) * 0.5f;
    const QPointF edge = ToWidget(m, edgeMid);
    const QPointF vertex = ToWidget(m, mesh.m_pVertices[6].m_position);
    const QPointF outside = ToWidget(m, Vector3(0.0f, 0.9f, 0.0f));

    QVERIFY2(IsBackground(PixelAt(img, outside)), "beside the model");
    const QColor cell = PixelAt(img, faceCentre);
    QVERIFY2(cellFilled ? IsGrey(cell) : IsBackground(cell), qPrintable(cell.name()));

    const bool anyGreyAtEdge = AnyPixelNear(img, edge, 1, IsGrey);
    const bool anyDarkAtEdge =
        AnyPixelNear(img, edge, 1, [](const QColor& c) { return IsGrey(c) && c.red() < 110; });
    const bool allLightAtEdge =
        !AnyPixelNear(img, edge, 1, [](const QColor& c) { return !IsGrey(c) || c.red() < 150; });
    switch (edgeLook) {
    case 0:
        QVERIFY(!anyGreyAtEdge);
        break;
    case 1:
        QVERIFY(anyGreyAtEdge && !anyDarkAtEdge);
        break;
    case 2:
        QVERIFY(anyDarkAtEdge);
        break;
    default:
        QVERIFY(allLightAtEdge);
        break;
    }
    QCOMPARE(AnyPixelNear(img, vertex, 0, IsGrey), vertexShown);
}

void RenderModesTest::labelColorsFollowThePalette()
{
    Tri::CTriMesh& mesh = loadOnly(m_gridPath);
    // Faces 0..3 of the bottom row: labels 5, 65 (same colour), 2, none.
    const int labels[4] = {5, 65, 2, -1};
    for (int f = 0; f < 4; ++f)
        mesh.m_pTriangles[f].m_label = labels[f];
    const QImage plain = frame();
    mesh.SetDisplayFlag(kShowLabelColors, true);
    const QImage colored = frame();
    const SceneMatrices m = matrices();

    for (int f = 0; f < 4; ++f) {
        const QPointF at = ToWidget(m, mesh.m_pTriangles[f].m_center);
        const QColor surface = PixelAt(plain, at);
        QVERIFY(IsGrey(surface));
        QColor expected = surface;  // no part: the grey surface stays
        Draw::Rgb c{};
        if (Draw::LabelColor(labels[f], &c))
            expected = Blend(c.r, c.g, c.b, 0.5f, surface);
        const QColor got = PixelAt(colored, at);
        QVERIFY2(Near(got, expected, 3), qPrintable(QString("face %1: %2, expected %3")
                                                        .arg(f)
                                                        .arg(got.name(), expected.name())));
    }
    QCOMPARE(PixelAt(colored, ToWidget(m, mesh.m_pTriangles[0].m_center)),
             PixelAt(colored, ToWidget(m, mesh.m_pTriangles[1].m_center)));
}

void RenderModesTest::faceValuesUseTheColorMap()
{
    Tri::CTriMesh& mesh = loadOnly(m_gridPath);
    const struct {
        float value;
        float r, g, b;
    } cases[] = {{0.0f, 0, 0, 1}, {0.5f, 0, 1, 0}, {1.0f, 1, 0, 0},
                 {7.0f, 1, 0, 0} /* clamped */, {-3.0f, 0, 0, 1} /* clamped */,
                 {0.75f, 0.5f, 0.5f, 0}};
    for (int f = 0; f < 6; ++f)
        mesh.m_pTriangles[f].m_value = cases[f].value;
    const QImage plain = frame();
    mesh.SetDisplayFlag(kShowFaceValues, true);
    const QImage colored = frame();
    const SceneMatrices m = matrices();
    for (int f = 0; f < 6; ++f) {
        const QPointF at = ToWidget(m, mesh.m_pTriangles[f].m_center);
        const QColor expected = Blend(cases[f].r, cases[f].g, cases[f].b, 0.7f, PixelAt(plain, at));
        const QColor got = PixelAt(colored, at);
        QVERIFY2(Near(got, expected, 3), qPrintable(QString("value %1: %2, expected %3")
                                                        .arg(cases[f].value)
                                                        .arg(got.name(), expected.name())));
    }
}

void RenderModesTest::vertexValuesDrawAfterFaceValues()
{
    Tri::CTriMesh& mesh = loadOnly(m_gridPath);
    for (int f = 0; f < mesh.m_nTriangles; ++f)
        mesh.m_pTriangles[f].m_value = 1.0f;  // red
    for (int v = 0; v < mesh.m_nVertices; ++v)
        mesh.m_pVertices[v].m_value = 0.0f;  // blue
    const QImage plain = frame();
    mesh.SetDisplayFlag(kShowVertexValues, true);
    const QImage vertexOnly = frame();
    mesh.SetDisplayFlag(kShowFaceValues, true);
    const QImage both = frame();
    const SceneMatrices m = matrices();

    const QPointF at = ToWidget(m, mesh.m_pTriangles[12].m_center);
    const QColor surface = PixelAt(plain, at);
    // The vertex colours show on the shaded surface (they are lifted above it).
    QVERIFY(Near(PixelAt(vertexOnly, at), Blend(0, 0, 1, 0.7f, surface), 3));
    // Face scalars are drawn first, at the same lifted depth: where both are
    // on, the face colours stay on top.
    const QColor expected = Blend(1, 0, 0, 0.7f, surface);
    QVERIFY2(Near(PixelAt(both, at), expected, 4),
             qPrintable(PixelAt(both, at).name() + " expected " + expected.name()));
}

void RenderModesTest::normalsAreATenthLong()
{
    Tri::CTriMesh& mesh = loadOnly(m_octaPath);
    const QImage plain = frame();
    m_window->act_render_vnormal->trigger();
    QVERIFY(mesh.GetDisplayFlag(kShowVertexNormals));
    const QImage vertexNormals = frame();
    m_window->act_render_vnormal->trigger();
    m_window->act_render_fnormal->trigger();
    QVERIFY(mesh.GetDisplayFlag(kShowFaceNormals));
    const QImage faceNormals = frame();
    const SceneMatrices m = matrices();

    // Vertex 0 sits on the +x tip with normal +x.
    const Vector3 tip = mesh.m_pVertices[0].m_position;
    const Vector3 n = mesh.m_pVertices[0].m_normal;
    QVERIFY(n.x > 0.99f);
    const QPointF along = ToWidget(m, tip + n * 0.05f);
    const QPointF beyond = ToWidget(m, tip + n * 0.15f);
    QVERIFY2(PixelAt(vertexNormals, along).green() > PixelAt(plain, along).green() + 50,
             "translucent green normal line");
    QVERIFY(Near(PixelAt(vertexNormals, beyond), PixelAt(plain, beyond), 2));

    // Face 0 faces the viewer's upper right.
    const Tri::CTriangle& t = mesh.m_pTriangles[0];
    const QPointF faceAlong = ToWidget(m, t.m_center + t.m_normal * 0.05f);
    const QPointF faceBeyond = ToWidget(m, t.m_center + t.m_normal * 0.15f);
    const bool changedAlong = AnyPixelNear(faceNormals, faceAlong, 1, [&](const QColor& c) {
        return c.green() > c.blue() + 20;  // the yellow-green line over grey
    });
    QVERIFY(changedAlong);
    QVERIFY(Near(PixelAt(faceNormals, faceBeyond), PixelAt(plain, faceBeyond), 2));
}

void RenderModesTest::boxCornersAndAxes()
{
    Tri::CTriMesh& mesh = loadOnly(m_octaPath);
    const Vector3 mn = mesh.m_bboxMin, mx = mesh.m_bboxMax;
    const QColor green(0, 255, 0), cyan(0, 255, 255), red(255, 0, 0), blue(0, 0, 255);
    auto is = [](const QColor& want) {
        return [want](const QColor& c) { return Near(c, want, 2); };
    };

    m_window->act_render_bbox->trigger();
    QImage img = frame();
    SceneMatrices m = matrices();
    // Middle of the front bottom edge of the box: far from the octahedron.
    const QPointF edgeMid = ToWidget(m, Vector3(0.0f, mn.y, mx.z));
    QVERIFY2(AnyPixelNear(img, edgeMid, 1, is(green)), "box edge");

    m_window->act_render_bbox->trigger();
    m_window->act_render_bbox_corner->trigger();
    img = frame();
    // Corner ticks run a third of the way along the edge from each corner,
    // so the middle of the edge stays empty.
    const float third = 0.33f * (mx.x - mn.x);
    QVERIFY(AnyPixelNear(img, ToWidget(m, Vector3(mn.x + 0.5f * third, mn.y, mx.z)), 1, is(cyan)));
    QVERIFY(AnyPixelNear(img, ToWidget(m, Vector3(mx.x - 0.5f * third, mn.y, mx.z)), 1, is(cyan)));
    QVERIFY(!AnyPixelNear(img, edgeMid, 2, is(cyan)));

    m_window->act_render_bbox_corner->trigger();
    m_window->act_render_coordinate->trigger();
    img = frame();
    // Axes of half the box diagonal (1 for a unified model) plus an arrow
    // of a fifteenth of that.
    QVERIFY(AnyPixelNear(img, ToWidget(m, Vector3(0.8f, 0.0f, 0.0f)), 1, is(red)));
    QVERIFY(AnyPixelNear(img, ToWidget(m, Vector3(0.0f, 0.8f, 0.0f)), 1, is(green)));
    QVERIFY(!AnyPixelNear(img, ToWidget(m, Vector3(1.2f, 0.0f, 0.0f)), 2, is(red)));
    // The z axis points at the viewer: its arrow covers the view centre.
    QVERIFY(AnyPixelNear(img, ToWidget(m, Vector3(0.0f, 0.0f, 1.0f)), 1, is(blue)));
    m_window->act_render_coordinate->trigger();
}

void RenderModesTest::selectedVertexAddsSphereAndRedPoint()
{
    Tri::CTriMesh& mesh = loadOnly(m_gridPath);
    m_window->act_render_wireframe->trigger();
    const QImage plain = frame();
    mesh.m_pVertices[6].m_bSelected = true;
    const QImage sphere = frame();
    const SceneMatrices m = matrices();
    const QPointF at = ToWidget(m, mesh.m_pVertices[6].m_position);

    // Some pixel next to the vertex changes to a neutral (unsaturated) shade,
    // and nothing else changes. The sphere's normals are as long as its
    // radius, so with lighting it shades dark.
    int changed = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            if (plain.pixel(x, y) == sphere.pixel(x, y))
                continue;
            ++changed;
            QVERIFY(std::abs(x - at.x()) < 4 && std::abs(y - at.y()) < 4);
            const QColor c = sphere.pixelColor(x, y);
            QVERIFY2(std::abs(c.red() - c.green()) <= 4 && std::abs(c.green() - c.blue()) <= 4,
                     qPrintable(c.name()));
        }
    QVERIFY(changed > 0);

    m_window->act_render_sel_vertex->trigger();
    QVERIFY(mesh.GetDisplayFlag(kShowSelectedVertices));
    const QImage marked = frame();
    QVERIFY(AnyPixelNear(marked, at, 1, [](const QColor& c) { return c.red() > c.green() + 40; }));
    m_window->act_render_sel_vertex->trigger();
}

QTEST_MAIN(RenderModesTest)
#include "render_modes_test.moc"
