/*
 * Sets up each Qt Test function with a new temporary folder and a freshly shown main window, and
 * tears both down afterwards, restoring the working folder recorded once in initTestCase(). The
 * accessors for the panel, the workbench, the model list and the meshes all go through m_window,
 * so they are usable only between init() and cleanup(). clickAndCapture pairs a panel button click
 * with standard output capture. Two free functions turn a mesh or a per-face label table into
 * triangle label vectors that tests can compare.
 */
#include "gui/support/PanelFixture.h"

#include "app/CoSegPanel.h"
#include "app/MainWindow.h"
#include "geometry/TriMesh.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/PanelTestSupport.h"
#include "workbench/Workbench.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace guitest {

PanelFixture::PanelFixture(QSize windowSize) : m_windowSize(windowSize) {}

PanelFixture::~PanelFixture() = default;

void PanelFixture::initTestCase()
{
    // Closing the test's window must not end the application, because later test functions still
    // need it.
    QApplication::setQuitOnLastWindowClosed(false);
    m_startDir = QDir::currentPath();
}

void PanelFixture::init()
{
    // init() runs before every test function, so each one gets an empty folder of its own.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Runs after the folder exists and before the window is shown, so the window starts up with
    // the files a test placed there.
    prepareFolder();
    m_window = showMainWindow();
    QVERIFY(m_window->panel());
    if (m_windowSize.isValid())
        m_window->resize(m_windowSize);
    // Gives the event loop time to process the resize and layout events before the test begins.
    QTest::qWait(50);
}

void PanelFixture::cleanup()
{
    // Some commands' dialogs change the working folder.
    QDir::setCurrent(m_startDir);
    // The window is destroyed before the folder is removed, so nothing belonging to the window is
    // still alive when the folder goes.
    m_window.reset();
    m_dir.reset();
}

CoSegPanel& PanelFixture::panel()
{
    return *m_window->panel();
}

Workbench& PanelFixture::wb()
{
    return m_window->workbench();
}

CModelList& PanelFixture::list()
{
    return wb().m_modelList;
}

Tri::CTriMesh* PanelFixture::current()
{
    // Null when there is no current model or when it is not a CTriMesh.
    return dynamic_cast<Tri::CTriMesh*>(list().GetCurrentModel());
}

Tri::CTriMesh* PanelFixture::model(int i)
{
    return dynamic_cast<Tri::CTriMesh*>(list().GetModel(i));
}

QString PanelFixture::dir() const
{
    return m_dir->path();
}

QString PanelFixture::path(const QString& name) const
{
    return QDir(m_dir->path()).filePath(name);
}

QString PanelFixture::clickAndCapture(QPushButton* button)
{
    // The capture lives only for this call and restores the console when the function returns.
    StdoutCapture capture;
    clickPanelButton(panel(), button);
    return capture.text();
}

std::vector<int> labelsOf(const Tri::CTriMesh& mesh)
{
    std::vector<int> labels;
    for (int t = 0; t < mesh.m_nTriangles; ++t)
        labels.push_back(mesh.m_pTriangles[t].m_label);
    return labels;
}

std::vector<int> faceLabels(int perFace, const std::vector<int>& labelOfFace)
{
    // Assumes six cube faces and at least six entries in labelOfFace; for example, with perFace =
    // 2, triangle 3 gets labelOfFace[3 / 2] = labelOfFace[1].
    std::vector<int> labels(6 * perFace);
    for (int t = 0; t < 6 * perFace; ++t)
        labels[t] = labelOfFace[t / perFace];
    return labels;
}

}  // namespace guitest
