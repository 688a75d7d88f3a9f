// Helpers of the co-segmentation panel tests (see PanelTestSupport.h).
#include "gui/support/PanelTestSupport.h"

#include "app/CoSegPanel.h"
#include "gui/support/GuiTestSupport.h"

#include <QAbstractButton>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include <array>

namespace guitest {

QString writeSubdividedCubeOff(const QString& dir, const QString& fileName, int n)
{
    // One vertex per lattice point of the surface, shared by the faces.
    QMap<std::array<int, 3>, int> index;
    QByteArray vertices;
    auto vertex = [&](const std::array<int, 3>& p) {
        auto it = index.find(p);
        if (it != index.end())
            return it.value();
        // New indices follow insertion order, matching the order in which vertex lines are
        // appended below.
        const int id = index.size();
        index.insert(p, id);
        for (int c = 0; c < 3; ++c)
            vertices += QByteArray::number(2.0 * p[c] / n - 1.0) + (c < 2 ? ' ' : '\n');
        return id;
    };
    // Each face: an origin corner and two edge directions u, v with u x v
    // pointing outwards.
    struct Side {
        std::array<int, 3> origin, u, v;
    };
    // For +z, u = (1,0,0) and v = (0,1,0) give u x v = (0,0,1), pointing outwards; each -face
    // swaps u and v, so its cross product is negative.
    const Side sides[] = {
        {{0, 0, n}, {1, 0, 0}, {0, 1, 0}},  // +z
        {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}},  // -z
        {{n, 0, 0}, {0, 1, 0}, {0, 0, 1}},  // +x
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},  // -x
        {{0, n, 0}, {0, 0, 1}, {1, 0, 0}},  // +y
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},  // -y
    };
    QByteArray faces;
    int faceCount = 0;
    for (const Side& s : sides) {
        auto at = [&](int i, int j) {
            std::array<int, 3> p{};
            for (int c = 0; c < 3; ++c)
                p[c] = s.origin[c] + i * s.u[c] + j * s.v[c];
            return vertex(p);
        };
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                // a, b, c, d go round the square in the (u, v) order; splitting along a-c keeps
                // both triangles in that order, so both face outwards.
                const int a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
                faces += "3 " + QByteArray::number(a) + ' ' + QByteArray::number(b) + ' ' + QByteArray::number(c) + '\n';
                faces += "3 " + QByteArray::number(a) + ' ' + QByteArray::number(c) + ' ' + QByteArray::number(d) + '\n';
                faceCount += 2;
            }
    }
    // Written last, because the vertex count is known only after every face is visited: n = 2
    // gives 6 * 4 + 2 = 26 vertices and 48 triangles.
    const QByteArray header =
        "OFF\n" + QByteArray::number(index.size()) + ' ' + QByteArray::number(faceCount) + " 0\n";
    return writeTextFile(dir, fileName, header + vertices + faces);
}

QString writeIntLines(const QString& dir, const QString& fileName, const std::vector<int>& values)
{
    QByteArray text;
    for (int v : values)
        text += QByteArray::number(v) + '\n';
    return writeTextFile(dir, fileName, text);
}

std::vector<int> readInts(const QString& path)
{
    std::vector<int> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    // simplified() turns newlines and runs of whitespace into single spaces, so split(' ') yields
    // one token per word; tokens that are not integers are skipped.
    for (const QByteArray& token : file.readAll().simplified().split(' ')) {
        bool ok = false;
        const int v = token.toInt(&ok);
        if (ok)
            values.push_back(v);
    }
    return values;
}

void clickPanelButton(CoSegPanel& panel, QAbstractButton* button)
{
    // Selects every tab whose page contains the button, with no break; a button outside the tab
    // widget leaves the current tab unchanged.
    for (int t = 0; t < panel.tW_Tools->count(); ++t)
        if (panel.tW_Tools->widget(t)->isAncestorOf(button))
            panel.tW_Tools->setCurrentIndex(t);
    QTest::mouseClick(button, Qt::LeftButton);
}

namespace {

// A global, because a Qt message handler is a plain function with no place for a pointer of its
// own; it is set only while clickedSlots runs.
QStringList* g_connectionLines = nullptr;

void collectConnectionLine(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (g_connectionLines)
        g_connectionLines->append(message);
}

}  // namespace

QStringList clickedSlots(QAbstractButton* button)
{
    QStringList lines;
    g_connectionLines = &lines;
    // dumpObjectInfo writes through Qt's message handler, so its lines are collected here; the
    // previous handler is restored straight after.
    const QtMessageHandler previous = qInstallMessageHandler(collectConnectionLine);
    button->dumpObjectInfo();
    qInstallMessageHandler(previous);
    g_connectionLines = nullptr;

    // "signal: clicked(bool)" is followed by one "--> Class::object slot()"
    // line per receiver.
    QStringList names;
    bool inClicked = false;
    // Captures the receiver's class name and the slot signature that follows the object's name.
    static const QRegularExpression receiver(QStringLiteral("^\\s*--> (\\w+)::\\S+ (\\S+)$"));
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("signal:"))) {
            // Tracks which signal's section is being read; receiver lines count only while that
            // signal is clicked(...).
            inClicked = trimmed.startsWith(QLatin1String("signal: clicked("));
            continue;
        }
        // The section listing incoming connections starts here, and its lines are not receivers of
        // this button.
        if (trimmed.startsWith(QLatin1String("SIGNALS IN")))
            break;
        const QRegularExpressionMatch m = receiver.match(line);
        if (inClicked && m.hasMatch())
            names << m.captured(1) + QStringLiteral("::") + m.captured(2);
        else if (inClicked && trimmed.startsWith(QLatin1Char('<')))
            names << trimmed;  // a functor or a receiver that is gone
    }
    return names;
}

}  // namespace guitest
