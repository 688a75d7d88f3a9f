// Helpers of the rendering and selection GUI tests (see RenderProbe.h).
#include "gui/support/RenderProbe.h"

#include "view/ArcBall.h"
#include "view/GLArea.h"

#include <QFile>
#include <QTextStream>

#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace RenderProbe {

QString WriteOff(const QString& path, const std::vector<Vector3>& vertices,
                 const std::vector<Face>& faces)
{
    QFile file(path);
    // Returns an empty string when the file cannot be opened, so callers can test the result.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return QString();
    QTextStream out(&file);
    // OFF header: vertex count, face count and an edge count of 0.
    out << "OFF\n" << vertices.size() << ' ' << faces.size() << " 0\n";
    for (const Vector3& v : vertices)
        out << v.x << ' ' << v.y << ' ' << v.z << '\n';
    for (const Face& f : faces)
        out << "3 " << f.a << ' ' << f.b << ' ' << f.c << '\n';
    return path;
}

void Grid(int n, std::vector<Vector3>* vertices, std::vector<Face>* faces)
{
    vertices->clear();
    faces->clear();
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            vertices->emplace_back(static_cast<float>(i), static_cast<float>(j), 0.0f);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // a is the lower left corner, b lower right, c upper right and d upper left: with n =
            // 2, i = 1, j = 0, this gives a = 1, b = 2, c = 5, d = 4, counter-clockwise seen from
            // +z.
            const int a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
            faces->push_back({a, b, c});
            faces->push_back({a, c, d});
        }
}

void Octahedron(std::vector<Vector3>* vertices, std::vector<Face>* faces)
{
    *vertices = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    *faces = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4},
              {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
}

void UvSphere(int rings, int segments, std::vector<Vector3>* vertices, std::vector<Face>* faces)
{
    vertices->clear();
    faces->clear();
    // The north pole is index 0, which the top fan below relies on.
    vertices->emplace_back(0.0f, 0.0f, 1.0f);  // north pole
    for (int r = 1; r < rings; ++r) {
        // phi runs from pi / rings to pi (rings - 1) / rings, so neither pole is repeated on a
        // ring.
        const double phi = M_PI * r / rings;
        for (int s = 0; s < segments; ++s) {
            const double theta = 2.0 * M_PI * s / segments;
            vertices->emplace_back(static_cast<float>(std::sin(phi) * std::cos(theta)),
                                   static_cast<float>(std::sin(phi) * std::sin(theta)),
                                   static_cast<float>(std::cos(phi)));
        }
    }
    const int south = static_cast<int>(vertices->size());
    vertices->emplace_back(0.0f, 0.0f, -1.0f);
    // s % segments wraps the last column back to the first to close the seam: with segments = 8,
    // ring(1, 8) = ring(1, 0) = 1.
    auto ring = [segments](int r, int s) { return 1 + (r - 1) * segments + (s % segments); };
    for (int s = 0; s < segments; ++s) {
        faces->push_back({0, ring(1, s), ring(1, s + 1)});
        // Inner bands join ring r to ring r + 1 with two triangles per segment; with rings = 1
        // there are no rings, so rings must be at least 2.
        for (int r = 1; r + 1 < rings; ++r) {
            faces->push_back({ring(r, s), ring(r + 1, s), ring(r + 1, s + 1)});
            faces->push_back({ring(r, s), ring(r + 1, s + 1), ring(r, s + 1)});
        }
        // The bottom fan is ordered the other way round from the top one, so its triangles also
        // face outwards.
        faces->push_back({ring(rings - 1, s), south, ring(rings - 1, s + 1)});
    }
}

SceneMatrices ReadSceneMatrices(GLArea& view)
{
    SceneMatrices m{};
    // glGet reads the current context, so the view's context has to be made current first.
    view.makeCurrent();
    glGetDoublev(GL_PROJECTION_MATRIX, m.projection);
    glGetIntegerv(GL_VIEWPORT, m.viewport);
    glMatrixMode(GL_MODELVIEW);
    // The modelview is built from the camera and the arcball inside a push and pop, so the view's
    // own matrix stack is left as it was.
    glPushMatrix();
    glLoadIdentity();
    const Vector3& eye = view.eye();
    const Vector3& target = view.target();
    gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, 0.0, 1.0, 0.0);
    glMultMatrixf(view.arcBall().GetGLMatrix());
    glGetDoublev(GL_MODELVIEW_MATRIX, m.modelView);
    glPopMatrix();
    view.doneCurrent();
    return m;
}

bool ToWindow(const SceneMatrices& m, const Vector3& p, double* wx, double* wy)
{
    double wz = 0.0;
    // The depth value is computed but not used.
    return gluProject(p.x, p.y, p.z, m.modelView, m.projection, m.viewport, wx, wy, &wz) ==
           GL_TRUE;
}

QPointF ToWidget(const SceneMatrices& m, const Vector3& p)
{
    double wx = 0.0, wy = 0.0;
    ToWindow(m, p, &wx, &wy);
    // Flips y using the viewport height: with a height of 400, wy = 100 becomes widget y = 300.
    return QPointF(wx, m.viewport[3] - wy);
}

QColor PixelAt(const QImage& frame, QPointF p)
{
    // floor rather than a cast, so a position just left of or above the frame maps outside it and
    // yields an invalid QColor instead of pixel 0.
    const int x = static_cast<int>(std::floor(p.x())), y = static_cast<int>(std::floor(p.y()));
    return frame.valid(x, y) ? frame.pixelColor(x, y) : QColor();
}

bool IsGrey(const QColor& c)
{
    // (128, 130, 127) counts as grey; (50, 50, 50) does not, because red must be above 60.
    return std::abs(c.red() - c.green()) <= 4 && std::abs(c.green() - c.blue()) <= 4 &&
           c.red() > 60;
}

bool IsBackground(const QColor& c)
{
    // (30, 40, 90) counts as background because blue exceeds red by more than 10.
    return c.blue() > c.red() + 10 || (c.red() < 12 && c.green() < 12 && c.blue() < 12);
}

bool Near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

QColor Blend(float r, float g, float b, float alpha, const QColor& under)
{
    auto mix = [alpha](float top, int below) {
        // With top = 1.0, alpha = 0.5 and below = 0, the result is lround(127.5) = 128.
        return static_cast<int>(std::lround(alpha * top * 255.0f + (1.0f - alpha) * below));
    };
    return QColor(mix(r, under.red()), mix(g, under.green()), mix(b, under.blue()));
}

StdoutCapture::StdoutCapture()
{
    std::fflush(stdout);
    // mkstemp rewrites the XXXXXX in place, so the template must be a writable array.
    char path[] = "/tmp/plexo-stdout-XXXXXX";
    m_fileFd = mkstemp(path);
    if (m_fileFd < 0)
        return;
    // The file's data stays reachable through m_fileFd even though the folder no longer lists it.
    unlink(path);  // removed when the descriptor closes
    m_savedFd = dup(1);
    dup2(m_fileFd, 1);
}

StdoutCapture::~StdoutCapture()
{
    // Finish() also runs here, so the console comes back even when a test never calls it; a second
    // call returns empty because both descriptors were reset to -1.
    Finish();
}

QByteArray StdoutCapture::Finish()
{
    if (m_fileFd < 0)
        return QByteArray();
    std::fflush(stdout);
    dup2(m_savedFd, 1);
    close(m_savedFd);
    QByteArray text;
    // Writes through descriptor 1 moved the shared file offset to the end, so the file is rewound
    // before it is read.
    lseek(m_fileFd, 0, SEEK_SET);
    char buffer[4096];
    ssize_t n;
    while ((n = read(m_fileFd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<int>(n));
    close(m_fileFd);
    m_fileFd = m_savedFd = -1;
    return text;
}

}  // namespace RenderProbe
