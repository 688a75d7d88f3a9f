#pragma once
// ModelListDock: the "Models" dock, one row per loaded model in list order:
// index, file name, vertices, triangles, patch count and the segmentation
// file remembered for it (Load Tri Seg, Load model from: Patch Seg. Result).
// The current model's row is marked (and selected); a model loaded twice
// says which row holds the same file. Clicking a row asks for that model to
// become current. The title shows the current model and its position, e.g.
// "Models - cow.off (2/4)".
//
// It shows what refresh() read; the window calls refresh() after every
// command, load, removal, clear and navigation, on the GUI thread while no
// command changes the list.

#include <QDockWidget>

class QTableWidget;
class Workbench;

class ModelListDock : public QDockWidget {
    Q_OBJECT

public:
    enum Column { kIndex, kFile, kVertices, kTriangles, kPatches, kSegmentation, kColumnCount };

    explicit ModelListDock(QWidget* parent = nullptr);

    void refresh(const Workbench& wb);
    QTableWidget* table() const { return m_table; }
    // The title's text for the current model: "cow.off (2/4)", or "" when
    // there is none.
    static QString positionText(const Workbench& wb);

signals:
    // The user clicked the row of model `index` (0-based).
    void modelActivated(int index);

private:
    QTableWidget* m_table = nullptr;
};
