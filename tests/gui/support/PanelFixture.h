#pragma once
// The shared set-up of the co-segmentation panel tests: every test function
// gets a freshly shown main window and a temporary folder of its own, and
// finds the working folder as it was. Test classes derive from it and add
// their own private slots.

#include <QObject>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class CModelList;
class CoSegPanel;
class MainWindow;
class QPushButton;
class QTemporaryDir;
class Workbench;

namespace Tri {
class CTriMesh;
}

namespace guitest {

class PanelFixture : public QObject {
    Q_OBJECT

public:
    // The window is resized to `windowSize` when it is valid (some tabs
    // need the room to show every group box).
    explicit PanelFixture(QSize windowSize = QSize());
    ~PanelFixture() override;

protected:
    // Runs in init(), after the folder is made and before the window shows.
    virtual void prepareFolder() {}

    CoSegPanel& panel();
    Workbench& wb();
    CModelList& list();
    Tri::CTriMesh* current();
    Tri::CTriMesh* model(int i);
    QString dir() const;
    QString path(const QString& name) const;

    // Clicks `button` on its tab and returns what the command printed.
    QString clickAndCapture(QPushButton* button);

    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    void initTestCase();
    void init();
    void cleanup();

private:
    QSize m_windowSize;
    QString m_startDir;
};

// The labels of a mesh's triangles, in order.
std::vector<int> labelsOf(const Tri::CTriMesh& mesh);

// Labels of a subdivided cube with one label per cube face: triangle t of
// a cube with `perFace` triangles per face lies on face t / perFace.
std::vector<int> faceLabels(int perFace, const std::vector<int>& labelOfFace);

}  // namespace guitest
