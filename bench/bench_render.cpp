// Repaint cost of a large mesh in smooth mode, side by side with the plainest
// fast way to draw the same triangles: one glDrawElements over packed
// position + normal arrays prepared in advance. Both draw into the same
// offscreen framebuffer of one compatibility-profile context, with the view's
// lights, material and camera, and finish the frame with glFinish.
//
// Prints "smooth repaint / vertex-array baseline = R" at the end; the goal is
// R <= 1.5. Flat mode, smooth mode with part colours and one glBegin/glEnd
// block per face are timed too and printed against the same baseline, for
// information. Needs a display (run under xvfb-run).
#include "geometry/TriMesh.h"
#include "io/MeshData.h"
#include "render/GLModelDrawer.h"

// Qt's GL header first: it brings in GL/gl.h with its own extension header.
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>

#include <GL/glu.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A closed torus of rings x segments x 2 triangles, loaded the way files are:
// topology, box, unify scale, normals, areas.
std::unique_ptr<Tri::CTriMesh> MakeTorus(int rings, int segments)
{
    IO::CMeshData data;
    for (int i = 0; i < rings; ++i) {
        const double u = 2.0 * M_PI * i / rings;
        for (int j = 0; j < segments; ++j) {
            const double v = 2.0 * M_PI * j / segments;
            const double r = 1.0 + 0.35 * std::cos(v);
            data.AddVertex(Vector3(static_cast<float>(r * std::cos(u)),
                                   static_cast<float>(r * std::sin(u)),
                                   static_cast<float>(0.35 * std::sin(v))));
        }
    }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const int a = i * segments + j;
            const int b = ((i + 1) % rings) * segments + j;
            const int c = ((i + 1) % rings) * segments + (j + 1) % segments;
            const int d = i * segments + (j + 1) % segments;
            data.AddTriangle(a, b, c);
            data.AddTriangle(a, c, d);
        }
    data.SyncCounts();
    auto mesh = std::make_unique<Tri::CTriMesh>();
    mesh->CopyFromMeshData(data);
    mesh->BuildTopology();
    mesh->ComputeBoundingBox();
    mesh->UnifyScale();
    mesh->ComputeNormals();
    mesh->ComputeAreas();
    mesh->m_renderMode = kRenderSmooth;
    return mesh;
}

// The GL state the view sets up: two white directional lights, grey
// material, depth test, alpha blending, 60-degree perspective, eye at z = 2.
void SetUpViewState()
{
    glClearColor(0.5f, 0.5f, 0.5f, 0.0f);
    glShadeModel(GL_SMOOTH);
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat pos0[4] = {-3.0f, 3.0f, 3.0f, 0.0f};
    const GLfloat pos1[4] = {3.0f, 3.0f, 3.0f, 0.0f};
    for (GLenum light : {GL_LIGHT0, GL_LIGHT1}) {
        glLightfv(light, GL_DIFFUSE, white);
        glLightfv(light, GL_SPECULAR, white);
        glEnable(light);
    }
    glLightfv(GL_LIGHT0, GL_POSITION, pos0);
    glLightfv(GL_LIGHT1, GL_POSITION, pos1);
    glEnable(GL_LIGHTING);
    const GLfloat grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, grey);
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, double(kWidth) / kHeight, 0.01, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0.0, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    glRotatef(30.0f, 1.0f, 0.0f, 0.0f);
}

struct Scene {
    std::unique_ptr<Tri::CTriMesh> mesh;
    std::vector<float> packed;  // position, normal per vertex
    std::vector<unsigned> indices;
};

Scene* g_scene = nullptr;

void BM_SmoothRepaint(benchmark::State& state)
{
    Tri::CTriMesh& mesh = *g_scene->mesh;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        mesh.DrawModel();
        mesh.DrawAttributes();
        glFinish();
    }
    state.counters["triangles"] = mesh.m_nTriangles;
}

// The same repaint in flat mode (face normals: corners copied per face).
void BM_FlatRepaint(benchmark::State& state)
{
    Tri::CTriMesh& mesh = *g_scene->mesh;
    mesh.m_renderMode = kRenderFlat;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        mesh.DrawModel();
        mesh.DrawAttributes();
        glFinish();
    }
    mesh.m_renderMode = kRenderSmooth;
}

// Smooth mode with the part colours on (a translucent layer per face).
void BM_SmoothLabelsRepaint(benchmark::State& state)
{
    Tri::CTriMesh& mesh = *g_scene->mesh;
    for (int f = 0; f < mesh.m_nTriangles; ++f)
        mesh.m_pTriangles[f].m_label = f / 5000;
    mesh.SetDisplayFlag(kShowLabelColors, true);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        mesh.DrawModel();
        mesh.DrawAttributes();
        glFinish();
    }
    mesh.SetDisplayFlag(kShowLabelColors, false);
}

// What one glBegin/glEnd block per face costs, for reference.
void BM_PerFaceImmediate(benchmark::State& state)
{
    const Tri::CTriMesh& mesh = *g_scene->mesh;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const GLfloat grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
        for (int f = 0; f < mesh.m_nTriangles; ++f) {
            glColor3f(0.5f, 0.5f, 0.5f);
            glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, grey);
            glBegin(GL_TRIANGLES);
            for (int k = 0; k < 3; ++k) {
                const Tri::CVertex& v = mesh.m_pVertices[mesh.m_pTriangles[f].m_vIdx[k]];
                glNormal3f(v.m_normal.x, v.m_normal.y, v.m_normal.z);
                glVertex3f(v.m_position.x, v.m_position.y, v.m_position.z);
            }
            glEnd();
        }
        glFinish();
    }
}

void BM_VertexArrayBaseline(benchmark::State& state)
{
    const Scene& s = *g_scene;
    const GLfloat grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor3f(0.5f, 0.5f, 0.5f);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, grey);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glVertexPointer(3, GL_FLOAT, 6 * sizeof(float), s.packed.data());
        glNormalPointer(GL_FLOAT, 6 * sizeof(float), s.packed.data() + 3);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(s.indices.size()), GL_UNSIGNED_INT,
                       s.indices.data());
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glFinish();
    }
    state.counters["triangles"] = static_cast<double>(s.indices.size() / 3);
}

// Console output as usual, plus each run's mean real time per iteration.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                m_seconds[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> m_seconds;
};

}  // namespace

BENCHMARK(BM_SmoothRepaint)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_VertexArrayBaseline)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_FlatRepaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SmoothLabelsRepaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PerFaceImmediate)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    QOffscreenSurface surface;
    surface.setFormat(format);
    surface.create();
    QOpenGLContext context;
    context.setFormat(format);
    if (!context.create() || !context.makeCurrent(&surface)) {
        std::fprintf(stderr, "No OpenGL context (is a display available?)\n");
        return 1;
    }
    QOpenGLFramebufferObject fbo(kWidth, kHeight, QOpenGLFramebufferObject::CombinedDepthStencil);
    fbo.bind();
    Draw::InstallGLModelDrawer();
    std::printf("GL renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    Scene scene;
    scene.mesh = MakeTorus(500, 500);  // 500 000 triangles
    const Tri::CTriMesh& mesh = *scene.mesh;
    for (int i = 0; i < mesh.m_nVertices; ++i) {
        const Vector3& p = mesh.m_pVertices[i].m_position;
        const Vector3& n = mesh.m_pVertices[i].m_normal;
        scene.packed.insert(scene.packed.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    for (int f = 0; f < mesh.m_nTriangles; ++f)
        for (int k = 0; k < 3; ++k)
            scene.indices.push_back(static_cast<unsigned>(mesh.m_pTriangles[f].m_vIdx[k]));
    g_scene = &scene;
    SetUpViewState();

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto baseline = reporter.m_seconds.find("BM_VertexArrayBaseline");
    if (baseline != reporter.m_seconds.end() && baseline->second > 0.0) {
        const struct {
            const char* name;
            const char* label;
        } lines[] = {{"BM_SmoothRepaint", "smooth repaint / vertex-array baseline = %.3f (goal <= 1.5)\n"},
                     {"BM_FlatRepaint", "flat repaint / vertex-array baseline = %.3f\n"},
                     {"BM_SmoothLabelsRepaint", "smooth + part colours / vertex-array baseline = %.3f\n"},
                     {"BM_PerFaceImmediate", "one glBegin per face / vertex-array baseline = %.3f\n"}};
        for (const auto& line : lines) {
            const auto run = reporter.m_seconds.find(line.name);
            if (run != reporter.m_seconds.end())
                std::printf(line.label, run->second / baseline->second);
        }
    }
    fbo.release();
    context.doneCurrent();
    return 0;
}
