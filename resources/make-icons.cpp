// Draws the workbench's tool-bar and menu icons as 64x64 PNG files.
// Usage: make-icons OUTPUT_DIR  (resources/make-icons.sh builds and runs it).
// Every icon is drawn on a 32-unit grid scaled by 2, with antialiasing.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace {

// The stroke colour most icons share; kMeshGrey is used only for the hidden edge of the
// hidden-line icon, kSelectRed for selection and deletion marks.
const QColor kInk(40, 40, 48);
const QColor kMeshGrey(150, 150, 160);
const QColor kSelectRed(220, 40, 40);

// A solid pen with round caps and joins. w is in grid units, so after the painter's scale of 2 a
// width of 1.5 is 3 pixels.
QPen Pen(const QColor& c, qreal w)
{
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The small mesh used by the render-mode icons: four triangles of a square
// seen slightly from above.
const QPointF kMeshPts[] = {{4, 26}, {16, 29}, {28, 24}, {9, 7}, {24, 4}, {16, 16}};
// Five triangles, each listing point 5, the centre at (16,16), so they fan around it. Tri,
// DrawWire, DrawFlat and the points icon index rows 0 to 4.
const int kMeshTris[][3] = {{0, 1, 5}, {1, 2, 5}, {0, 5, 3}, {5, 4, 3}, {2, 4, 5}};

// The corners of row t of kMeshTris as a polygon; t must lie in 0..4, as nothing checks it.
QPolygonF Tri(int t)
{
    return QPolygonF({kMeshPts[kMeshTris[t][0]], kMeshPts[kMeshTris[t][1]], kMeshPts[kMeshTris[t][2]]});
}

// With no brush only the outlines show; a shared edge is stroked twice, once per triangle.
void DrawWire(QPainter& p, const QColor& c, qreal w)
{
    p.setPen(Pen(c, w));
    p.setBrush(Qt::NoBrush);
    for (int t = 0; t < 5; ++t)
        p.drawPolygon(Tri(t));
}

// One grey per triangle, with the blue channel 12 higher for a slight tint; shades has one entry
// per row of kMeshTris.
void DrawFlat(QPainter& p, bool edges)
{
    const int shades[] = {120, 160, 185, 140, 205};
    for (int t = 0; t < 5; ++t) {
        p.setBrush(QColor(shades[t], shades[t], shades[t] + 12));
        // Without edges the pen takes the fill's own colour at width 0.6, so the antialiased seams
        // between neighbouring triangles are painted in the face colour.
        p.setPen(edges ? Pen(kInk, 1.2) : Pen(QColor(shades[t], shades[t], shades[t] + 12), 0.6));
        p.drawPolygon(Tri(t));
    }
}

void Arrow(QPainter& p, bool pointsLeft, const QColor& c)
{
    // The arrow as given points left: tip at (4,16), shaft from x 15 to 28 between y 11 and 21.
    QPolygonF a({{4, 16}, {15, 5}, {15, 11}, {28, 11}, {28, 21}, {15, 21}, {15, 27}});
    // Mirroring x as 32 - x flips it within the grid: the tip (4,16) becomes (28,16) and the shaft
    // end (28,11) becomes (4,11).
    if (!pointsLeft) {
        for (QPointF& pt : a)
            pt.setX(32 - pt.x());
    }
    // The outline is the fill colour darkened, so one colour argument sets both.
    p.setPen(Pen(c.darker(160), 1.5));
    p.setBrush(c);
    p.drawPolygon(a);
}

void Bulb(QPainter& p, bool on)
{
    // Rays only for the lit bulb: eight strokes 45 degrees apart (i * pi/4), each from radius 11
    // to 14.5 around the globe's centre (16,13), just outside its radius of 8.5.
    if (on) {
        p.setPen(Pen(QColor(250, 190, 20), 1.5));
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * M_PI / 4.0;
            p.drawLine(QPointF(16 + 11 * qCos(a), 13 + 11 * qSin(a)),
                       QPointF(16 + 14.5 * qCos(a), 13 + 14.5 * qSin(a)));
        }
    }
    // The gradient centre (14,11) lies up and left of the globe's centre (16,13), so the bright
    // end sits off-centre as a highlight; its radius of 10 reaches past the globe's 8.5.
    QRadialGradient g(QPointF(14, 11), 10);
    g.setColorAt(0, on ? QColor(255, 255, 200) : QColor(235, 235, 235));
    g.setColorAt(1, on ? QColor(250, 210, 40) : QColor(150, 150, 150));
    p.setBrush(g);
    p.setPen(Pen(on ? QColor(170, 120, 0) : QColor(90, 90, 90), 1.2));
    p.drawEllipse(QPointF(16, 13), 8.5, 8.5);
    p.setBrush(QColor(110, 110, 120));
    p.setPen(Pen(kInk, 1));
    // The base starts at y 21, overlapping the globe's bottom at 13 + 8.5 = 21.5 so no gap shows;
    // the lines at 23.5 and 26 split it into bands.
    p.drawRoundedRect(QRectF(12, 21, 8, 7), 1.5, 1.5);
    p.drawLine(QPointF(12, 23.5), QPointF(20, 23.5));
    p.drawLine(QPointF(12, 26), QPointF(20, 26));
}

void Cube(QPainter& p, const QColor& c, qreal w)
{
    p.setPen(Pen(c, w));
    p.setBrush(Qt::NoBrush);
    // The front face is 16 units square at (5,11). The back face is the same rectangle moved by d
    // = (6,-6), to (11,5), so the cube spans x 5..27 and y 5..27 inside the 32-unit grid.
    const QRectF front(5, 11, 16, 16);
    const QPointF d(6, -6);
    p.drawRect(front);
    p.drawRect(front.translated(d));
    // One edge from each front corner to the matching back corner completes the wireframe.
    p.drawLine(front.topLeft(), front.topLeft() + d);
    p.drawLine(front.topRight(), front.topRight() + d);
    p.drawLine(front.bottomLeft(), front.bottomLeft() + d);
    p.drawLine(front.bottomRight(), front.bottomRight() + d);
}

void Cursor(QPainter& p)
{
    // A pointer outline with its tip at (6,3), drawn white with a black edge so it shows over any
    // fill beneath.
    QPolygonF c({{6, 3}, {6, 25}, {11, 20}, {15, 29}, {19, 27}, {15, 19}, {22, 19}});
    p.setBrush(Qt::white);
    p.setPen(Pen(Qt::black, 1.5));
    p.drawPolygon(c);
}

// A red face for face selection; otherwise a light grey face with red dots on its three corners.
void SelTriangle(QPainter& p, bool faceFilled)
{
    const QPolygonF t({{5, 26}, {27, 26}, {16, 6}});
    p.setBrush(faceFilled ? QBrush(kSelectRed) : QBrush(QColor(220, 220, 225)));
    p.setPen(Pen(kInk, 1.5));
    p.drawPolygon(t);
    if (!faceFilled) {
        p.setBrush(kSelectRed);
        p.setPen(Pen(QColor(120, 0, 0), 1));
        // Dots of radius 3.2 are centred on the corners and drawn after the face, so they lie on
        // top.
        for (const QPointF& c : t)
            p.drawEllipse(c, 3.2, 3.2);
    }
}

// One output file: the PNG name written into the output folder, and the function that paints it in
// grid units.
struct Icon {
    const char* name;
    std::function<void(QPainter&)> draw;
};

// main draws these in order; a new icon needs only a new entry with its own name.
const Icon kIcons[] = {
    {"file_open.png", [](QPainter& p) {
         p.setPen(Pen(QColor(150, 100, 0), 1.5));
         p.setBrush(QColor(240, 190, 60));
         p.drawPolygon(QPolygonF({{3, 8}, {12, 8}, {15, 11}, {27, 11}, {27, 26}, {3, 26}}));
         p.setBrush(QColor(255, 220, 110));
         p.drawPolygon(QPolygonF({{3, 26}, {8, 15}, {31, 15}, {27, 26}}));
     }},
    {"file_save.png", [](QPainter& p) {
         p.setPen(Pen(QColor(20, 40, 100), 1.5));
         p.setBrush(QColor(50, 90, 190));
         p.drawPolygon(QPolygonF({{4, 4}, {25, 4}, {28, 7}, {28, 28}, {4, 28}}));
         p.setBrush(Qt::white);
         p.drawRect(QRectF(8, 4, 14, 9));
         p.setBrush(QColor(200, 200, 210));
         p.drawRect(QRectF(8, 18, 16, 10));
         p.setBrush(QColor(20, 40, 100));
         p.drawRect(QRectF(17, 6, 3, 5));
     }},
    {"file_clear_all_models.png", [](QPainter& p) {
         // The red cross covers the cube's lower right, from (16,16) to (29,29), and is drawn
         // after the cube so it lies on top.
         Cube(p, QColor(90, 90, 100), 1.5);
         p.setPen(Pen(kSelectRed, 3.5));
         p.drawLine(QPointF(16, 16), QPointF(29, 29));
         p.drawLine(QPointF(29, 16), QPointF(16, 29));
     }},
    {"file_exit.png", [](QPainter& p) {
         p.setPen(Pen(QColor(110, 70, 30), 1.5));
         p.setBrush(QColor(170, 120, 60));
         p.drawRect(QRectF(5, 3, 15, 26));
         p.setBrush(QColor(250, 220, 90));
         p.drawEllipse(QPointF(17, 17), 1.3, 1.3);
         // The arrow points right, since Arrow mirrors when pointsLeft is false.
         Arrow(p, false, QColor(200, 50, 40));
     }},
    {"edit_sel_object.png", [](QPainter& p) {
         // A dashed QPen rather than Pen() marks the rectangle as a selection band; the fill's
         // alpha of 50 keeps what lies under it visible.
         p.setPen(QPen(QColor(60, 60, 200), 1.5, Qt::DashLine));
         p.setBrush(QColor(120, 120, 255, 50));
         p.drawRect(QRectF(10, 8, 19, 17));
         // The cursor is drawn last, so it sits above the band.
         Cursor(p);
     }},
    {"edit_sel_clean.png", [](QPainter& p) {
         // Moving the origin to the grid's centre first makes rotate turn the eraser about (16,16)
         // rather than the corner; its rectangles are given around that origin. Both compose with
         // main's scale of 2.
         p.translate(16, 16);
         p.rotate(-35);
         p.setPen(Pen(kInk, 1.5));
         p.setBrush(QColor(240, 140, 160));
         p.drawRoundedRect(QRectF(-4, -12, 10, 14), 2, 2);
         p.setBrush(QColor(90, 120, 220));
         p.drawRoundedRect(QRectF(-4, 2, 10, 10), 2, 2);
         // resetTransform also drops main's scale of 2, so the scale is set again before the floor
         // line; without it the line would come out at half size.
         p.resetTransform();
         p.scale(2, 2);
         p.setPen(Pen(QColor(160, 160, 160), 1.5));
         p.drawLine(QPointF(3, 29), QPointF(29, 29));
     }},
    {"edit_sel_vert.png", [](QPainter& p) { SelTriangle(p, false); }},
    {"edit_sel_face.png", [](QPainter& p) { SelTriangle(p, true); }},
    {"rendermode_points.png", [](QPainter& p) {
         p.setPen(Qt::NoPen);
         p.setBrush(kInk);
         // A dot on each of the six mesh points, then smaller dots at the five triangles'
         // centroids, the mean of their three corners.
         for (const QPointF& c : kMeshPts)
             p.drawEllipse(c, 2.2, 2.2);
         for (int t = 0; t < 5; ++t) {
             const QPolygonF tri = Tri(t);
             p.drawEllipse((tri[0] + tri[1] + tri[2]) / 3.0, 1.4, 1.4);
         }
     }},
    {"rendermode_wire.png", [](QPainter& p) { DrawWire(p, kInk, 1.4); }},
    {"rendermode_hline.png", [](QPainter& p) {
         // The hidden edge from point 0 to point 4 is drawn first, dashed, so the filled front
         // quad drawn over it covers the part it hides.
         p.setPen(QPen(kMeshGrey, 1, Qt::DashLine));
         p.drawLine(kMeshPts[0], kMeshPts[4]);
         p.setBrush(QColor(245, 245, 245));
         p.setPen(Pen(kInk, 1.4));
         // The front face: points 0, 1, 2 and the centre 5.
         p.drawPolygon(QPolygonF({kMeshPts[0], kMeshPts[1], kMeshPts[2], kMeshPts[5]}));
         p.setBrush(Qt::NoBrush);
         // The back outline 0-3-4-2 is a polyline, so it is not closed back to 0.
         p.drawPolyline(QPolygonF({kMeshPts[0], kMeshPts[3], kMeshPts[4], kMeshPts[2]}));
     }},
    {"rendermode_fline.png", [](QPainter& p) { DrawFlat(p, true); }},
    {"rendermode_flat.png", [](QPainter& p) { DrawFlat(p, false); }},
    {"rendermode_smooth.png", [](QPainter& p) {
         // The gradient is centred up-left at (12,11) with radius 17, against a ball at (16,16) of
         // radius 13: near white at the centre, mid grey at 0.5, dark at the far rim.
         QRadialGradient g(QPointF(12, 11), 17);
         g.setColorAt(0, QColor(250, 250, 255));
         g.setColorAt(0.5, QColor(160, 160, 175));
         g.setColorAt(1, QColor(60, 60, 70));
         p.setPen(Qt::NoPen);
         p.setBrush(g);
         p.drawEllipse(QPointF(16, 16), 13, 13);
     }},
    {"rendermode_lightoff.png", [](QPainter& p) { Bulb(p, false); }},
    {"rendermode_lighton.png", [](QPainter& p) { Bulb(p, true); }},
    {"render_bbox.png", [](QPainter& p) {
         p.setPen(Qt::NoPen);
         // The shaded ball is drawn first and the green cube over it, so the box's edges cross the
         // ball.
         QRadialGradient g(QPointF(12, 16), 10);
         g.setColorAt(0, QColor(230, 230, 235));
         g.setColorAt(1, QColor(110, 110, 120));
         p.setBrush(g);
         p.drawEllipse(QPointF(15, 17), 7.5, 7.5);
         Cube(p, QColor(0, 170, 0), 1.6);
     }},
    {"view_backward.png", [](QPainter& p) { Arrow(p, true, QColor(60, 160, 70)); }},
    {"view_forward.png", [](QPainter& p) { Arrow(p, false, QColor(60, 160, 70)); }},
    {"camera.png", [](QPainter& p) {
         p.setPen(Pen(kInk, 1.5));
         p.setBrush(QColor(70, 70, 80));
         p.drawRoundedRect(QRectF(3, 9, 26, 18), 3, 3);
         p.drawRect(QRectF(10, 5, 9, 4));
         p.setBrush(QColor(120, 170, 230));
         p.drawEllipse(QPointF(16, 18), 6.5, 6.5);
         p.setBrush(QColor(30, 40, 70));
         p.drawEllipse(QPointF(16, 18), 3, 3);
         p.setBrush(QColor(250, 220, 90));
         p.setPen(Qt::NoPen);
         p.drawEllipse(QPointF(25, 12.5), 1.6, 1.6);
     }},
    {"view_set_bkg_col.png", [](QPainter& p) {
         QLinearGradient g(QPointF(0, 4), QPointF(0, 28));
         g.setColorAt(0, QColor(0, 0, 0));
         g.setColorAt(1, QColor(128, 128, 255));
         p.setPen(Pen(kInk, 1.2));
         p.setBrush(g);
         p.drawRect(QRectF(3, 4, 26, 24));
         const QColor swatches[] = {QColor(230, 60, 50), QColor(60, 190, 70), QColor(250, 210, 40)};
         for (int i = 0; i < 3; ++i) {
             p.setBrush(swatches[i]);
             p.drawEllipse(QPointF(9 + 7 * i, 21), 3, 3);
         }
     }},
    {"view_options.png", [](QPainter& p) {
         QPainterPath gear;
         const int teeth = 8;
         // Sixteen steps of pi/8: even steps at radius 13 form the teeth, odd ones at radius 10
         // the gaps. Each step is a chord from angle a0 to a1 at its radius; the lineTo(p0) before
         // it is the radial flank from the previous step's radius.
         for (int i = 0; i < 2 * teeth; ++i) {
             const qreal a0 = i * M_PI / teeth;
             const qreal a1 = (i + 1) * M_PI / teeth;
             const qreal r = (i % 2 == 0) ? 13.0 : 10.0;
             const QPointF p0(16 + r * qCos(a0), 16 + r * qSin(a0));
             const QPointF p1(16 + r * qCos(a1), 16 + r * qSin(a1));
             // Only the first point starts the path; every later one continues it.
             if (i == 0)
                 gear.moveTo(p0);
             else
                 gear.lineTo(p0);
             gear.lineTo(p1);
         }
         gear.closeSubpath();
         // Under the odd-even rule the circle of radius 4 inside the closed outline stays
         // unfilled, giving the gear's hole.
         gear.addEllipse(QPointF(16, 16), 4, 4);
         gear.setFillRule(Qt::OddEvenFill);
         p.setPen(Pen(kInk, 1.2));
         p.setBrush(QColor(150, 150, 165));
         p.drawPath(gear);
     }},
    {"Plexo.png", [](QPainter& p) {
         QLinearGradient g(QPointF(0, 0), QPointF(0, 32));
         g.setColorAt(0, QColor(40, 60, 140));
         g.setColorAt(1, QColor(110, 140, 240));
         p.setPen(Qt::NoPen);
         p.setBrush(g);
         p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
         // Two parts of one shape in different colours: co-segmentation.
         p.setPen(Pen(Qt::white, 1.2));
         p.setBrush(QColor(250, 200, 60));
         // The two fills meet along the edge from (16,25) to (11,8), which the white pen outlines
         // in both.
         p.drawPolygon(QPolygonF({{6, 25}, {16, 25}, {11, 8}}));
         p.setBrush(QColor(80, 210, 150));
         p.drawPolygon(QPolygonF({{16, 25}, {26, 25}, {21, 8}, {11, 8}}));
     }},
    {"qt_logo.png", [](QPainter& p) {
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(65, 180, 80));
         p.drawRect(QRectF(2, 2, 28, 28));
         // The pixel size is in grid units too, so 17 becomes 34 pixels after the scale. Qt's font
         // matching falls back to another family when this one is not installed.
         QFont f(QStringLiteral("DejaVu Sans"));
         f.setBold(true);
         f.setPixelSize(17);
         p.setFont(f);
         p.setPen(Qt::white);
         // The text is centred in the same 28-unit square as the green background.
         p.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, QStringLiteral("Qt"));
     }},
};

}  // namespace

int main(int argc, char** argv)
{
    // The QGuiApplication must exist before any painting, since QFont and text drawing need a GUI
    // application.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make-icons OUTPUT_DIR\n");
        // Exit code 2 is for a missing argument; 1, below, is for any file that could not be
        // written.
        return 2;
    }
    // The folder is not created here; if it is missing, each save fails and is counted.
    const QDir out(QString::fromLocal8Bit(argv[1]));
    int failures = 0;
    for (const Icon& icon : kIcons) {
        // 64 by 64 pixels with alpha, cleared to transparent so the areas no icon paints stay
        // see-through.
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The scale of 2 maps the icons' 32-unit coordinates onto 64 pixels; pen widths and radii
        // scale with it.
        painter.scale(2, 2);
        icon.draw(painter);
        // end() finishes painting before the image is saved.
        painter.end();
        const QString path = out.filePath(QString::fromLatin1(icon.name));
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            // A failed write is reported, and the loop goes on with the remaining icons.
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
