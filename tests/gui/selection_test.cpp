// Selection in the main window's view, driven by real key and mouse events:
// hold S, drag, release S. The expected marks are computed here by projecting
// the model with the view's own matrices (gluProject), on a closed sphere
// turned by a real arcball drag, so that the far side lies under the same
// screen region as the near side.
#include "app/MainWindow.h"
#include "geometry/TriMesh.h"
#include "gui/support/RenderProbe.h"
#include "view/ArcBall.h"
#include "view/GLArea.h"
#include "workbench/ModelList.h"

#include <QAction>
#include <QTemporaryDir>
#include <QtTest>

#include <GL/glu.h>

#include <set>

using namespace RenderProbe;

class SelectionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void rectangleSelectsVerticesStrictlyInside();
    void circleSelectsInsideAndRadiusZeroNothing();
    void facesByRectangleUseFaceCentres();
    void singlePickTakesTheFrontMostFace();
    void singlePickUsesTheReleasePosition();
    void singleVertexPickTakesTheNearCorner();
    void clearSelectionClearsOnlyTheChosenKind();

private:
    GLArea* view() const { return m_window->glArea(); }
    Tri::CTriMesh& mesh() const { return *dynamic_cast<Tri::CTriMesh*>(theModelList->GetCurrentModel()); }
    // Hold S, press at a, move to b, release at b, release S.
    void selectDrag(QPoint a, QPoint b);
    // GL window coordinates (y up) of a widget position.
    QPointF toWindow(QPoint p) const { return QPointF(p.x(), view()->height() - p.y()); }
    std::set<int> selectedVertices() const;
    std::set<int> selectedFaces() const;
    // Elements (vertex positions or face centres) whose projections satisfy
    // inside(wx, wy), and which were not selected before.
    template <class Inside>
    std::set<int> expectedVertices(Inside inside) const;
    template <class Inside>
    std::set<int> expectedFaces(Inside inside) const;

    QTemporaryDir m_dir;
    QString m_spherePath;
    MainWindow* m_window = nullptr;
};

void SelectionTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    std::vector<Vector3> v;
    std::vector<Face> f;
    UvSphere(10, 16, &v, &f);
    m_spherePath = WriteOff(m_dir.filePath("sphere.off"), v, f);
    QVERIFY(!m_spherePath.isEmpty());
    m_window = new MainWindow();
    m_window->resize(900, 700);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void SelectionTest::cleanupTestCase()
{
    delete m_window;
}

// A fresh sphere, vertices by rectangle, turned by a left drag so the
// matrices are not the plain camera.
void SelectionTest::init()
{
    m_window->file_clear_all_models();
    m_window->openTriMeshFiles({m_spherePath});
    QVERIFY(theModelList && theModelList->HasCurrentModel());
    view()->resetCamera();
    m_window->act_edit_sel_vrt->trigger();
    m_window->act_edit_sel_rect->trigger();
    QCOMPARE(theModelList->GetSelectCode(), -2);

    const QPoint c(view()->width() / 2, view()->height() / 2);
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, c);
    QTest::mouseMove(view(), c + QPoint(60, 35));
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, c + QPoint(60, 35));
    QVERIFY2(view()->arcBall().GetGLMatrix()[0] < 0.999f, "the drag turned the sphere");
}

void SelectionTest::selectDrag(QPoint a, QPoint b)
{
    QTest::keyPress(view(), Qt::Key_S);
    QCOMPARE(view()->interactionMode(), int(GLArea::kModeSelect));
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, a);
    QTest::mouseMove(view(), b);
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, b);
    QTest::keyRelease(view(), Qt::Key_S);
    QCOMPARE(view()->interactionMode(), int(GLArea::kModeView));
}

std::set<int> SelectionTest::selectedVertices() const
{
    std::set<int> out;
    for (int i = 0; i < mesh().m_nVertices; ++i)
        if (mesh().m_pVertices[i].m_bSelected)
            out.insert(i);
    return out;
}

std::set<int> SelectionTest::selectedFaces() const
{
    std::set<int> out;
    for (int i = 0; i < mesh().m_nTriangles; ++i)
        if (mesh().m_pTriangles[i].m_bSelected)
            out.insert(i);
    return out;
}

template <class Inside>
std::set<int> SelectionTest::expectedVertices(Inside inside) const
{
    const SceneMatrices m = ReadSceneMatrices(*view());
    std::set<int> out = selectedVertices();
    for (int i = 0; i < mesh().m_nVertices; ++i) {
        double wx, wy;
        if (ToWindow(m, mesh().m_pVertices[i].m_position, &wx, &wy) && inside(wx, wy))
            out.insert(i);
    }
    return out;
}

template <class Inside>
std::set<int> SelectionTest::expectedFaces(Inside inside) const
{
    const SceneMatrices m = ReadSceneMatrices(*view());
    std::set<int> out = selectedFaces();
    for (int i = 0; i < mesh().m_nTriangles; ++i) {
        double wx, wy;
        if (ToWindow(m, mesh().m_pTriangles[i].m_center, &wx, &wy) && inside(wx, wy))
            out.insert(i);
    }
    return out;
}

// True when window point p lies strictly inside the rectangle of a and b.
static auto StrictRect(QPointF a, QPointF b)
{
    return [a, b](double x, double y) {
        return std::min(a.x(), b.x()) < x && x < std::max(a.x(), b.x()) &&
               std::min(a.y(), b.y()) < y && y < std::max(a.y(), b.y());
    };
}

void SelectionTest::rectangleSelectsVerticesStrictlyInside()
{
    const QPoint c(view()->width() / 2, view()->height() / 2);
    const QPoint a = c + QPoint(-70, -50), b = c + QPoint(40, 60);
    const std::set<int> expected = expectedVertices(StrictRect(toWindow(a), toWindow(b)));
    selectDrag(a, b);
    QCOMPARE(selectedVertices(), expected);
    QVERIFY(expected.size() >= 4);
    QVERIFY(selectedFaces().empty());

    // The far side lies under the same rectangle and is selected as well.
    const SceneMatrices m = ReadSceneMatrices(*view());
    bool farSide = false;
    for (int i : expected) {
        const Vector3& p = mesh().m_pVertices[i].m_position;
        const double eyeZ = m.modelView[2] * p.x + m.modelView[6] * p.y + m.modelView[10] * p.z +
                            m.modelView[14];
        farSide = farSide || eyeZ < -2.0;  // behind the sphere's centre
    }
    QVERIFY(farSide);

    // The same rectangle again changes nothing; another one adds to it.
    selectDrag(a, b);
    QCOMPARE(selectedVertices(), expected);
    const QPoint a2 = c + QPoint(60, -120), b2 = c + QPoint(140, -20);
    const std::set<int> both = expectedVertices(StrictRect(toWindow(a2), toWindow(b2)));
    QVERIFY(both.size() > expected.size());
    selectDrag(b2, a2);  // dragged the other way round
    QCOMPARE(selectedVertices(), both);
}

void SelectionTest::circleSelectsInsideAndRadiusZeroNothing()
{
    m_window->act_edit_sel_circle->trigger();
    QCOMPARE(theModelList->GetSelectCode(), -3);
    const QPoint c(view()->width() / 2, view()->height() / 2);

    // A circle from a point to itself, on the model, selects nothing.
    for (const QPoint& p : {c, c + QPoint(13, -7)}) {
        selectDrag(p, p);
        QVERIFY(selectedVertices().empty());
    }

    const QPoint centre = c + QPoint(-20, 15), rim = centre + QPoint(60, 45);
    const QPointF wc = toWindow(centre);
    const double r2 = 60.0 * 60.0 + 45.0 * 45.0;
    const std::set<int> expected = expectedVertices([&](double x, double y) {
        return (x - wc.x()) * (x - wc.x()) + (y - wc.y()) * (y - wc.y()) < r2;
    });
    selectDrag(centre, rim);
    QCOMPARE(selectedVertices(), expected);
    QVERIFY(expected.size() >= 4);
}

void SelectionTest::facesByRectangleUseFaceCentres()
{
    m_window->act_edit_sel_face->trigger();
    QCOMPARE(theModelList->GetSelectCode(), 2);
    const QPoint c(view()->width() / 2, view()->height() / 2);
    const QPoint a = c + QPoint(-50, -40), b = c + QPoint(50, 40);
    const std::set<int> expected = expectedFaces(StrictRect(toWindow(a), toWindow(b)));
    selectDrag(a, b);
    QCOMPARE(selectedFaces(), expected);
    QVERIFY(expected.size() >= 4);
    QVERIFY(selectedVertices().empty());
}

void SelectionTest::singlePickTakesTheFrontMostFace()
{
    m_window->act_edit_sel_face->trigger();
    m_window->act_edit_sel_single->trigger();
    QCOMPARE(theModelList->GetSelectCode(), 1);
    const QPoint p(view()->width() / 2 + 17, view()->height() / 2 - 11);

    // The faces whose projections contain p, front and back of the sphere.
    const SceneMatrices m = ReadSceneMatrices(*view());
    const QPointF q = toWindow(p);
    int front = -1, hits = 0;
    double frontDepth = 2.0;
    for (int f = 0; f < mesh().m_nTriangles; ++f) {
        const Tri::CTriangle& t = mesh().m_pTriangles[f];
        double x[3], y[3], z[3];
        for (int k = 0; k < 3; ++k) {
            const Vector3& v = mesh().m_pVertices[t.m_vIdx[k]].m_position;
            gluProject(v.x, v.y, v.z, m.modelView, m.projection, m.viewport, &x[k], &y[k], &z[k]);
        }
        double s[3];
        for (int k = 0; k < 3; ++k) {
            const int n = (k + 1) % 3;
            s[k] = (x[k] - q.x()) * (y[n] - q.y()) - (y[k] - q.y()) * (x[n] - q.x());
        }
        if (!((s[0] > 0 && s[1] > 0 && s[2] > 0) || (s[0] < 0 && s[1] < 0 && s[2] < 0)))
            continue;
        ++hits;
        double cx, cy, cz;
        gluProject(t.m_center.x, t.m_center.y, t.m_center.z, m.modelView, m.projection,
                   m.viewport, &cx, &cy, &cz);
        if (cz < frontDepth) {
            frontDepth = cz;
            front = f;
        }
    }
    QCOMPARE(hits, 2);

    selectDrag(p, p);
    QCOMPARE(selectedFaces(), std::set<int>{front});
    QVERIFY(selectedVertices().empty());
}

void SelectionTest::singlePickUsesTheReleasePosition()
{
    m_window->act_edit_sel_face->trigger();
    m_window->act_edit_sel_single->trigger();
    const QPoint onModel(view()->width() / 2, view()->height() / 2);
    const QPoint background(5, 5);
    selectDrag(onModel, background);
    QVERIFY(selectedFaces().empty());
    selectDrag(background, onModel);
    QCOMPARE(int(selectedFaces().size()), 1);
}

void SelectionTest::singleVertexPickTakesTheNearCorner()
{
    m_window->act_edit_sel_single->trigger();
    QCOMPARE(theModelList->GetSelectCode(), -1);
    // The vertex projected closest to the view centre, on the near side.
    const SceneMatrices m = ReadSceneMatrices(*view());
    const QPointF centre = toWindow(QPoint(view()->width() / 2, view()->height() / 2));
    int nearest = -1;
    double best = 1e30;
    for (int i = 0; i < mesh().m_nVertices; ++i) {
        const Vector3& v = mesh().m_pVertices[i].m_position;
        const double eyeZ = m.modelView[2] * v.x + m.modelView[6] * v.y + m.modelView[10] * v.z +
                            m.modelView[14];
        if (eyeZ < -2.0)
            continue;  // far side
        double x, y, z;
        gluProject(v.x, v.y, v.z, m.modelView, m.projection, m.viewport, &x, &y, &z);
        const double d = (x - centre.x()) * (x - centre.x()) + (y - centre.y()) * (y - centre.y());
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    QVERIFY(nearest >= 0);
    const QPointF at = ToWidget(m, mesh().m_pVertices[nearest].m_position);
    const QPoint click = QPoint(qRound(at.x()) + 3, qRound(at.y()) + 2);
    selectDrag(click, click);
    QCOMPARE(selectedVertices(), std::set<int>{nearest});
    QVERIFY(selectedFaces().empty());

    // Far from every corner of the hit face (the middle of a big face is
    // more than 31.6 pixels from its corners only on a coarse mesh, so use
    // the background instead): nothing.
    const QPoint background(5, 5);
    selectDrag(background, background);
    QCOMPARE(selectedVertices(), std::set<int>{nearest});
}

void SelectionTest::clearSelectionClearsOnlyTheChosenKind()
{
    const QPoint c(view()->width() / 2, view()->height() / 2);
    const QPoint a = c + QPoint(-60, -60), b = c + QPoint(60, 60);
    selectDrag(a, b);  // vertices
    m_window->act_edit_sel_face->trigger();
    selectDrag(a, b);  // faces
    const std::set<int> vertices = selectedVertices(), faces = selectedFaces();
    QVERIFY(!vertices.empty() && !faces.empty());

    m_window->act_edit_clear_selection->trigger();
    QVERIFY(selectedFaces().empty());
    QCOMPARE(selectedVertices(), vertices);

    m_window->act_edit_sel_vrt->trigger();
    m_window->act_edit_clear_selection->trigger();
    QVERIFY(selectedVertices().empty());
}

QTEST_MAIN(SelectionTest)
#include "selection_test.moc"
