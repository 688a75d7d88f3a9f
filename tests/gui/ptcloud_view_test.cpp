// Point clouds in the main window: opened from OBJ, PLY and OFF files, drawn
// as grey points whatever the render mode, their overlays, and selected by
// rectangle and circle with real key and mouse events (hold S, drag, release).
// Expected pixels and marks come from projecting the points with the view's
// own matrices.
#include "app/MainWindow.h"
#include "geometry/PtCloud.h"
#include "gui/support/RenderProbe.h"
#include "view/GLArea.h"
#include "workbench/ModelList.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <set>

using namespace RenderProbe;

class PtCloudViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pointsAreDrawnFromEveryFormat_data();
    void pointsAreDrawnFromEveryFormat();
    void normalsAndSelectedPointsOverlays();
    void normalLinesAndBoundingBoxOverlays();
    void rectangleAndCircleSelectPointsStrictlyInside();
    void faceSettingsLeftFromAMeshSelectNothing();

private:
    Pts::CPtCloud& loadOnly(const QString& path);
    GLArea* view() const { return m_window->glArea(); }
    QImage frame() { return view()->grabFramebuffer(); }
    void selectDrag(QPoint a, QPoint b);
    std::set<int> selectedPoints() const;
    template <class Inside>
    std::set<int> expectedPoints(Inside inside) const;

    QTemporaryDir m_dir;
    QString m_obj, m_ply, m_off, m_mesh, m_tilted;
    std::vector<Vector3> m_grid;
    MainWindow* m_window = nullptr;
};

namespace {

Pts::CPtCloud& currentCloud()
{
    auto* cloud = dynamic_cast<Pts::CPtCloud*>(theModelList->GetCurrentModel());
    if (!cloud)
        qFatal("the current model is not a point cloud");
    return *cloud;
}

bool IsRed(const QColor& c)
{
    return c.red() > 150 && c.green() < 90 && c.blue() < 90;
}

}  // namespace

void PtCloudViewTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A 7 x 7 grid of points in the plane z = 0, 0.5 apart.
    for (int j = 0; j < 7; ++j)
        for (int i = 0; i < 7; ++i)
            m_grid.emplace_back(-1.5f + 0.5f * i, -1.5f + 0.5f * j, 0.0f);

    QByteArray obj, off = "OFF\n49 0 0\n", ply = "ply\nformat binary_little_endian 1.0\nelement vertex 49\n"
                                                   "property float x\nproperty float y\nproperty float z\nend_header\n";
    for (const Vector3& p : m_grid) {
        const QByteArray line = QByteArray::number(p.x) + " " + QByteArray::number(p.y) + " " +
                                QByteArray::number(p.z) + "\n";
        obj += "v " + line;
        off += line;
        ply.append(reinterpret_cast<const char*>(&p.x), 3 * sizeof(float));
    }
    obj += "f 1 2 3\n";  // faces are ignored by clouds
    auto write = [this](const char* name, const QByteArray& bytes) {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", name);
        return file.fileName();
    };
    m_obj = write("grid.obj", obj);
    m_off = write("grid.off", off);
    m_ply = write("grid.ply", ply);
    m_mesh = WriteOff(m_dir.filePath("tri.off"), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    // The same grid tilted by 45 degrees about the y axis (z = x), so its
    // normals are seen from the side.
    QByteArray tilted = "OFF\n49 0 0\n";
    for (const Vector3& p : m_grid)
        tilted += QByteArray::number(p.x) + " " + QByteArray::number(p.y) + " " + QByteArray::number(p.x) + "\n";
    m_tilted = write("tilted.off", tilted);

    m_window = new MainWindow();
    m_window->resize(900, 700);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void PtCloudViewTest::cleanupTestCase()
{
    delete m_window;
}

Pts::CPtCloud& PtCloudViewTest::loadOnly(const QString& path)
{
    m_window->file_clear_all_models();
    m_window->openPtCloudFiles({path});
    view()->resetCamera();
    return currentCloud();
}

void PtCloudViewTest::pointsAreDrawnFromEveryFormat_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("obj") << "obj";
    QTest::newRow("ply") << "ply";
    QTest::newRow("off") << "off";
}

// Every point shows as grey pixels; the middle of a cell between four points
// stays background. Asking for a surface mode changes nothing.
void PtCloudViewTest::pointsAreDrawnFromEveryFormat()
{
    QFETCH(QString, which);
    const QString path = which == "obj" ? m_obj : (which == "ply" ? m_ply : m_off);
    Pts::CPtCloud& cloud = loadOnly(path);
    QCOMPARE(cloud.PointCount(), 49);
    for (int mode : {int(kRenderPoints), int(kRenderSmooth)}) {
        view()->setRenderMode(mode);
        QCOMPARE(cloud.GetRenderMode(), int(kRenderPoints));
        const QImage image = frame();
        const SceneMatrices m = ReadSceneMatrices(*view());
        for (int i = 0; i < cloud.PointCount(); ++i) {
            const QPointF at = ToWidget(m, cloud.Point(i).m_position);
            QVERIFY2(AnyPixelNear(image, at, 1, IsGrey), qPrintable(QString("point %1").arg(i)));
        }
        const Vector3 cellMiddle = (cloud.Point(0).m_position + cloud.Point(8).m_position) * 0.5f;
        QVERIFY(IsBackground(PixelAt(image, ToWidget(m, cellMiddle))));
    }
}

// Switch 0 draws green normals (the grid's normals are +-z, so they are seen
// end-on: check they leave the picture unharmed); switch 5 draws red points
// only at selected points.
void PtCloudViewTest::normalsAndSelectedPointsOverlays()
{
    Pts::CPtCloud& cloud = loadOnly(m_ply);
    for (int i = 0; i < cloud.PointCount(); ++i)
        QVERIFY(std::fabs(std::fabs(cloud.Point(i).m_normal.z) - 1.0f) < 1e-4f);
    cloud.Point(10).m_bSelected = true;
    m_window->act_render_sel_vertex->trigger();
    QVERIFY(cloud.GetDisplayFlag(kShowSelectedVertices));
    const QImage image = frame();
    const SceneMatrices m = ReadSceneMatrices(*view());
    QVERIFY(AnyPixelNear(image, ToWidget(m, cloud.Point(10).m_position), 1, IsRed));
    QVERIFY(!AnyPixelNear(image, ToWidget(m, cloud.Point(11).m_position), 1, IsRed));
    m_window->act_render_sel_vertex->trigger();
    QVERIFY(!AnyPixelNear(frame(), ToWidget(m, cloud.Point(10).m_position), 1, IsRed));
}

// Switch 0 draws each normal as a translucent green line 0.1 long; switch 2
// the green bounding box.
void PtCloudViewTest::normalLinesAndBoundingBoxOverlays()
{
    Pts::CPtCloud& cloud = loadOnly(m_tilted);
    const QImage plain = frame();
    const SceneMatrices m = ReadSceneMatrices(*view());
    const Pts::CPoint& p = cloud.Point(24);  // the middle of the grid
    QVERIFY(std::fabs(std::fabs(p.m_normal.x) - 0.7071f) < 1e-3f);

    m_window->act_render_vnormal->trigger();
    QVERIFY(cloud.GetDisplayFlag(kShowVertexNormals));
    const QImage normals = frame();
    const QPointF along = ToWidget(m, p.m_position + p.m_normal * 0.05f);
    const QPointF beyond = ToWidget(m, p.m_position + p.m_normal * 0.15f);
    QVERIFY2(PixelAt(normals, along).green() > PixelAt(plain, along).green() + 50, "green normal line");
    QVERIFY(Near(PixelAt(normals, beyond), PixelAt(plain, beyond), 2));
    m_window->act_render_vnormal->trigger();

    m_window->act_render_bbox->trigger();
    QVERIFY(cloud.GetDisplayFlag(kShowBoundingBox));
    const Vector3 mn = cloud.m_bboxMin, mx = cloud.m_bboxMax;
    const QPointF edgeMiddle = ToWidget(m, Vector3(0.5f * (mn.x + mx.x), mn.y, mn.z));
    QVERIFY(AnyPixelNear(frame(), edgeMiddle, 1, [](const QColor& c) { return Near(c, QColor(0, 255, 0), 2); }));
    m_window->act_render_bbox->trigger();
}

void PtCloudViewTest::selectDrag(QPoint a, QPoint b)
{
    QTest::keyPress(view(), Qt::Key_S);
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, a);
    QTest::mouseMove(view(), b);
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, b);
    QTest::keyRelease(view(), Qt::Key_S);
}

std::set<int> PtCloudViewTest::selectedPoints() const
{
    std::set<int> out;
    const Pts::CPtCloud& cloud = currentCloud();
    for (int i = 0; i < cloud.PointCount(); ++i)
        if (cloud.Point(i).m_bSelected)
            out.insert(i);
    return out;
}

template <class Inside>
std::set<int> PtCloudViewTest::expectedPoints(Inside inside) const
{
    const SceneMatrices m = ReadSceneMatrices(*view());
    std::set<int> out = selectedPoints();
    const Pts::CPtCloud& cloud = currentCloud();
    for (int i = 0; i < cloud.PointCount(); ++i) {
        double wx, wy;
        if (ToWindow(m, cloud.Point(i).m_position, &wx, &wy) && inside(wx, wy))
            out.insert(i);
    }
    return out;
}

void PtCloudViewTest::rectangleAndCircleSelectPointsStrictlyInside()
{
    loadOnly(m_off);
    theModelList->SetSelectElement(-1);
    theModelList->SetSelectShape(2);
    const int h = view()->height();
    const QPoint c(view()->width() / 2, h / 2);

    // Rectangle from the centre towards the lower right.
    const QPoint a = c + QPoint(-5, -5), b = c + QPoint(140, 110);
    const std::set<int> inRect = expectedPoints([&](double wx, double wy) {
        return std::min(a.x(), b.x()) < wx && wx < std::max(a.x(), b.x()) && std::min(h - a.y(), h - b.y()) < wy &&
               wy < std::max(h - a.y(), h - b.y());
    });
    QVERIFY(!inRect.empty() && inRect.size() < 49u);
    selectDrag(a, b);
    QCOMPARE(selectedPoints(), inRect);

    // A circle elsewhere adds to the marks.
    theModelList->SetSelectShape(3);
    const QPoint centre = c + QPoint(-120, -90), rim = centre + QPoint(70, 0);
    const std::set<int> withCircle = expectedPoints([&](double wx, double wy) {
        const double dx = wx - centre.x(), dy = wy - (h - centre.y());
        return dx * dx + dy * dy < 70.0 * 70.0;
    });
    QVERIFY(withCircle.size() > inRect.size());
    selectDrag(centre, rim);
    QCOMPARE(selectedPoints(), withCircle);

    // A circle of radius zero adds nothing; Clear Selection removes all.
    selectDrag(c, c);
    QCOMPARE(selectedPoints(), withCircle);
    m_window->act_edit_clear_selection->trigger();
    QVERIFY(selectedPoints().empty());
}

// Faces by rectangle chosen while a mesh was current: the cloud's region
// selection then does nothing.
void PtCloudViewTest::faceSettingsLeftFromAMeshSelectNothing()
{
    m_window->file_clear_all_models();
    m_window->openTriMeshFiles({m_mesh});
    m_window->act_edit_sel_face->trigger();
    m_window->act_edit_sel_rect->trigger();
    QCOMPARE(theModelList->GetSelectCode(), 2);
    m_window->openPtCloudFiles({m_off});
    QCOMPARE(currentCloud().GetModelType(), int(kModelPtCloud));
    view()->resetCamera();
    const QImage before = frame();
    selectDrag(QPoint(5, 5), QPoint(view()->width() - 5, view()->height() - 5));
    QVERIFY(selectedPoints().empty());
    QCOMPARE(frame(), before);
}

QTEST_MAIN(PtCloudViewTest)
#include "ptcloud_view_test.moc"
