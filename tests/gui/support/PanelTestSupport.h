#pragma once
// Helpers of the co-segmentation panel tests: a closed subdivided cube (a
// mesh with creases and a few hundred triangles), label files written and
// read back, the panel's buttons clicked as a user would (on their own tab),
// and the slot names a button's clicked() reaches.

#include <QString>
#include <QStringList>

#include <vector>

class CoSegPanel;
class QAbstractButton;

namespace guitest {

// A closed cube of side 2 centred at the origin whose faces are n x n grids
// of squares, two outward-facing triangles each: 6 n^2 + 2 shared vertices
// and 12 n^2 triangles. Triangles
// come face by face in the order +z, -z, +x, -x, +y, -y, so triangle t lies on
// face t / (2 n^2). Returns the written OFF file's path.
QString writeSubdividedCubeOff(const QString& dir, const QString& fileName, int n);

// Writes one integer per line ("%d\n").
QString writeIntLines(const QString& dir, const QString& fileName, const std::vector<int>& values);
// The whitespace-separated integers of a file (empty when it cannot be read).
std::vector<int> readInts(const QString& path);

// Brings the button's tab to the front (if it sits on one) and clicks it.
void clickPanelButton(CoSegPanel& panel, QAbstractButton* button);

// The normalised signatures of the slots connected to `button`'s clicked()
// by name, as "Class::slot()", read from QObject::dumpObjectInfo.
QStringList clickedSlots(QAbstractButton* button);

}  // namespace guitest
