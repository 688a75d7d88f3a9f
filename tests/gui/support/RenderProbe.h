#pragma once
// Helpers of the rendering and selection GUI tests: small OFF models written
// to a temporary folder, the scene matrices of a live GLArea read back from
// its GL context (so a test can project model points itself with gluProject),
// and pixel probes on grabbed frames.

#include "base/Vector3.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>

#include <vector>

class GLArea;

namespace RenderProbe {

struct Face {
    int a, b, c;
};

// Writes an OFF mesh file and returns its path.
QString WriteOff(const QString& path, const std::vector<Vector3>& vertices,
                 const std::vector<Face>& faces);

// A flat n x n grid of squares (two triangles each) in the plane z = 0,
// facing the viewer; vertex (i, j) has index j * (n + 1) + i, face 2 (j n + i)
// and 2 (j n + i) + 1 form square (i, j), i to the right, j upwards.
void Grid(int n, std::vector<Vector3>* vertices, std::vector<Face>* faces);
// The octahedron with corners on the axes (outward faces).
void Octahedron(std::vector<Vector3>* vertices, std::vector<Face>* faces);
// A closed unit sphere of `rings` latitude bands and `segments` longitudes:
// two poles and (rings - 1) x segments ring vertices, outward faces.
void UvSphere(int rings, int segments, std::vector<Vector3>* vertices, std::vector<Face>* faces);

// The matrices and viewport the view draws and selects with: its projection
// and viewport, and camera (gluLookAt) times arcball rotation.
struct SceneMatrices {
    double modelView[16];
    double projection[16];
    int viewport[4];
};
SceneMatrices ReadSceneMatrices(GLArea& view);

// gluProject of p; window coordinates (y up). False when it fails.
bool ToWindow(const SceneMatrices& m, const Vector3& p, double* wx, double* wy);
// Widget position (y down) of model point p: the pixel a user would click.
QPointF ToWidget(const SceneMatrices& m, const Vector3& p);

// The pixel of `frame` under the widget position p (frames from
// grabFramebuffer, device pixel ratio 1).
QColor PixelAt(const QImage& frame, QPointF p);
// True when some pixel within `radius` pixels of p satisfies pred.
template <class Pred>
bool AnyPixelNear(const QImage& frame, QPointF p, int radius, Pred pred)
{
    const int cx = static_cast<int>(p.x()), cy = static_cast<int>(p.y());
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if (frame.valid(x, y) && pred(frame.pixelColor(x, y)))
                return true;
    return false;
}

// The lit grey of the surface: red, green and blue within a few steps of
// each other and clearly brighter than black.
bool IsGrey(const QColor& c);
// The background gradient (black at the top to light blue at the bottom):
// blue above red, or black near the top edge.
bool IsBackground(const QColor& c);
// Channel-wise distance of at most `tolerance` steps.
bool Near(const QColor& a, const QColor& b, int tolerance);
// a blended over b with alpha: alpha a + (1 - alpha) b, a given in 0..1.
QColor Blend(float r, float g, float b, float alpha, const QColor& under);

// Collects what the process writes to standard output (file descriptor 1)
// from construction until Finish(), which restores the console and returns
// the text.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;
    QByteArray Finish();

private:
    int m_savedFd = -1;
    int m_fileFd = -1;
};

}  // namespace RenderProbe
