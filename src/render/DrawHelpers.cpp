// Shared drawing pieces of the model classes: colour tables, colour setter,
// box/corner/axes overlays, marker spheres and vertex batches.
#include "render/DrawHelpers.h"

#include "geometry/GeoModel.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace Draw {

namespace {

// Sixty part-label colours, reached only through PaletteEntry, which wraps any index into
// 0..kPaletteSize-1, so the row count must stay equal to kPaletteSize.
const Rgb kPalette[kPaletteSize] = {
    {1.0f, 1.0f, 0.6f},          {0.588f, 0.945f, 0.916f},   {0.958f, 0.634f, 0.934f},
    {1.0f, 1.0f, 0.05f},         {0.7f, 0.893f, 0.317f},     {0.988f, 0.306f, 0.165f},
    {0.196f, 0.533f, 0.741f},    {0.992f, 0.749f, 0.435f},   {0.984f, 0.604f, 0.6f},
    {1.0f, 0.498f, 0.0f},        {0.137f, 0.572f, 0.263f},   {0.416f, 0.239f, 0.604f},
    {0.5686f, 0.8118f, 0.3765f}, {0.6f, 0.5f, 0.1f},         {0.27f, 0.2569f, 0.242f},
    {0.99f, 0.99f, 0.15f},       {0.287f, 0.925f, 0.32f},    {0.08f, 0.0715f, 0.75f},
    {1.0f, 1.0f, 1.0f},          {1.0f, 0.2f, 0.0f},         {0.0f, 1.0f, 0.0f},
    {0.0f, 0.2f, 1.0f},          {1.0f, 1.0f, 0.0f},         {1.0f, 0.2f, 1.0f},
    {0.0f, 1.0f, 1.0f},          {1.0f, 0.5f, 0.5f},         {1.0f, 0.9f, 0.5f},
    {0.749f, 0.6039f, 0.2235f},  {0.392f, 0.7411f, 0.69f},   {0.187f, 0.99f, 0.9642f},
    {0.187f, 0.2569f, 0.42f},    {0.287f, 0.1925f, 0.43f},   {1.0f, 1.0f, 0.0f},
    {0.18f, 0.85f, 0.15f},       {1.0f, 0.5f, 0.0f},         {0.0f, 1.0f, 0.5f},
    {0.0f, 0.0f, 1.0f},          {0.5f, 0.1f, 0.3f},         {0.8f, 0.2f, 0.4f},
    {0.0f, 0.25f, 1.0f},         {0.6f, 0.5f, 0.5f},         {1.0f, 0.4f, 0.5f},
    {0.988f, 0.306f, 0.165f},    {1.0f, 1.0f, 0.6f},         {0.588f, 0.945f, 0.916f},
    {0.984f, 0.604f, 0.6f},      {1.0f, 0.498f, 0.0f},       {0.0f, 0.25f, 1.0f},
    {0.6f, 0.5f, 0.5f},          {1.0f, 0.4f, 0.5f},         {0.27f, 0.2569f, 0.242f},
    {0.99f, 0.99f, 0.15f},       {0.287f, 0.925f, 0.32f},    {0.08f, 0.0715f, 0.75f},
    {1.0f, 1.0f, 1.0f},          {1.0f, 0.2f, 0.0f},         {0.0f, 1.0f, 0.0f},
    {0.0f, 0.2f, 1.0f},          {1.0f, 1.0f, 0.0f},         {1.0f, 0.2f, 1.0f},
};

// Blue (0) to green (50) to red (100), built once.
const std::array<Rgb, kColorMapSize>& ColorMap()
{
    // The lambda runs once, on the first call; a function-local static is initialised exactly once
    // even if several threads call at the same time.
    static const std::array<Rgb, kColorMapSize> map = [] {
        std::array<Rgb, kColorMapSize> m{};
        for (int k = 0; k < kColorMapSize; ++k) {
            // Entries 0..50 fade blue into green and 51..100 fade green into red: k = 25 gives (0,
            // 0.5, 0.5), k = 50 pure green, k = 75 gives (0.5, 0.5, 0).
            if (k <= 50)
                m[k] = {0.0f, k / 50.0f, 1.0f - k / 50.0f};
            else
                m[k] = {(k - 50) / 50.0f, 1.0f - (k - 50) / 50.0f, 0.0f};
        }
        return m;
    }();
    return map;
}

}  // namespace

const Rgb& PaletteEntry(int index)
{
    // In C++ the remainder keeps the dividend's sign, so -1 % 60 is -1 and the correction below
    // turns it into 59; 125 wraps to 5.
    int i = index % kPaletteSize;
    if (i < 0)
        i += kPaletteSize;
    return kPalette[i];
}

bool LabelColor(int label, Rgb* out)
{
    // The early return leaves *out exactly as the caller had it, so callers can preset a fallback
    // colour.
    if (label < 0)
        return false;
    *out = PaletteEntry(label);
    return true;
}

int ColorMapIndex(float s)
{
    // Written so that NaN fails both comparisons and lands on entry 0.
    if (!(s > 0.0f))
        return 0;
    if (!(s < 1.0f))
        return kColorMapSize - 1;
    // Truncation, not rounding: s = 0.257 gives 25.7 and index 25. The comparison after it keeps
    // the index inside the table.
    const int k = static_cast<int>(100.0f * s);
    return k < kColorMapSize ? k : kColorMapSize - 1;
}

const Rgb& ColorMapEntry(int k)
{
    // Any int is accepted; out-of-range indices become the end colours rather than reading past
    // the array.
    if (k < 0)
        k = 0;
    if (k >= kColorMapSize)
        k = kColorMapSize - 1;
    return ColorMap()[k];
}

void SetColor(float r, float g, float b, float a)
{
    // glMaterialfv takes a pointer to four values; setting front and back means back faces get the
    // same colour under lighting.
    const GLfloat material[4] = {r, g, b, a};
    glColor4f(r, g, b, a);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, material);
}

// The state is read before disabling, so a guard made inside another guard sees lighting already
// off and leaves it off on exit.
LightingOff::LightingOff() : m_wasOn(glIsEnabled(GL_LIGHTING) == GL_TRUE)
{
    glDisable(GL_LIGHTING);
}

LightingOff::~LightingOff()
{
    if (m_wasOn)
        glEnable(GL_LIGHTING);
}

void DrawBoundingBox(const Vector3& mn, const Vector3& mx)
{
    SetColor(0.0f, 1.0f, 0.0f);
    // One closed loop per z face: the z = min face first, then the z = max face.
    for (float z : {mn.z, mx.z}) {
        glBegin(GL_LINE_LOOP);
        glVertex3f(mn.x, mn.y, z);
        glVertex3f(mx.x, mn.y, z);
        glVertex3f(mx.x, mx.y, z);
        glVertex3f(mn.x, mx.y, z);
        glEnd();
    }
    // The four vertical edges join matching corners of the two loops.
    glBegin(GL_LINES);
    const float xy[4][2] = {{mn.x, mn.y}, {mx.x, mn.y}, {mx.x, mx.y}, {mn.x, mx.y}};
    for (const auto& c : xy) {
        glVertex3f(c[0], c[1], mn.z);
        glVertex3f(c[0], c[1], mx.z);
    }
    glEnd();
}

void DrawBoxCorners(const Vector3& mn, const Vector3& mx)
{
    SetColor(0.0f, 1.0f, 1.0f);
    // Step per axis, for example a box from 0 to 3 on x gives 0.99 on x.
    const Vector3 step = (mx - mn) * 0.33f;
    // Corner order: the four corners of z = min in loop order, then z = max.
    const bool atMax[8][3] = {{false, false, false}, {true, false, false}, {true, true, false},
                              {false, true, false},  {false, false, true}, {true, false, true},
                              {true, true, true},    {false, true, true}};
    glBegin(GL_LINES);
    for (const auto& corner : atMax) {
        Vector3 c;
        for (int k = 0; k < 3; ++k)
            c[k] = corner[k] ? mx[k] : mn[k];
        for (int axis = 0; axis < 3; ++axis) {
            // Each segment points into the box along its axis.
            Vector3 end = c;
            // A coordinate at the box maximum steps backwards, one at the minimum steps forwards,
            // so every segment stays inside the box.
            end[axis] += corner[axis] ? -step[axis] : step[axis];
            glVertex3f(c.x, c.y, c.z);
            glVertex3f(end.x, end.y, end.z);
        }
    }
    glEnd();
}

void DrawAxes(const Vector3& mn, const Vector3& mx)
{
    // For a normalised model (diagonal 2) the line length L is 1, the cone height a is 1/15 and
    // the cone base radius s is 1/150.
    const float L = (mx - mn).Length() * 0.5f;
    const float a = L / 15.0f;
    const float s = a / 10.0f;
    const Rgb colors[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    // Ring point at angle theta around `axis`, in the plane at distance L.
    auto ring = [&](int axis, float theta) {
        // The ring lies in the plane across `axis` at distance L, so the cone base sits exactly at
        // the end of the line.
        const float u = s * std::cos(theta), v = s * std::sin(theta);
        switch (axis) {
        case 0: return Vector3(L, u, v);
        case 1: return Vector3(u, L, v);
        default: return Vector3(u, v, L);
        }
    };
    for (int axis = 0; axis < 3; ++axis) {
        SetColor(colors[axis]);
        Vector3 end, tip;
        end[axis] = L;
        tip[axis] = L + a;
        glBegin(GL_LINES);
        glVertex3f(0.0f, 0.0f, 0.0f);
        glVertex3f(end.x, end.y, end.z);
        glEnd();
        glBegin(GL_TRIANGLES);
        // Twelve triangles, each joining two neighbouring ring points to the tip beyond the line
        // end.
        for (int i = 0; i < 12; ++i) {
            const Vector3 p0 = ring(axis, i * 0.52359873f);
            const Vector3 p1 = ring(axis, (i + 1) * 0.52359873f);
            glVertex3f(p0.x, p0.y, p0.z);
            glVertex3f(tip.x, tip.y, tip.z);
            glVertex3f(p1.x, p1.y, p1.z);
        }
        glEnd();
    }
}

void DrawBoxOverlays(const bool* on, const Vector3& bboxMin, const Vector3& bboxMax)
{
    // `on` is indexed by the display-flag constants, so the array must reach at least the largest
    // of the three.
    if (on[kShowBoundingBox])
        DrawBoundingBox(bboxMin, bboxMax);
    if (on[kShowBoxCorners])
        DrawBoxCorners(bboxMin, bboxMax);
    if (on[kShowAxes])
        DrawAxes(bboxMin, bboxMax);
}

float MarkerSphereRadius(const Vector3& mn, const Vector3& mx)
{
    // Squared on purpose, as the header states: a normalised model with diagonal 2 gets radius
    // 0.004.
    return 0.001f * (mx - mn).SquaredLength();
}

void DrawMarkerSpheres(const std::vector<Vector3>& centres, float radius)
{
    // Returning before SetGrey keeps the current colour unchanged when nothing is selected.
    if (centres.empty())
        return;
    constexpr int kLongitudes = 16;  // theta = i * 0.41888, i = 0..15
    constexpr int kLatitudes = 17;   // phi = j * 0.19635, j = 0..16
    // Unit directions shared by all calls: each sphere point is centre + direction * radius, and
    // the same direction serves as its normal.
    static const auto directions = [] {
        std::array<std::array<Vector3, kLatitudes>, kLongitudes> d{};
        for (int i = 0; i < kLongitudes; ++i)
            for (int j = 0; j < kLatitudes; ++j) {
                const float theta = i * 0.41888f, phi = j * 0.19635f;
                d[i][j] = Vector3(std::sin(phi) * std::cos(theta),
                                  std::sin(phi) * std::sin(theta), std::cos(phi));
            }
        return d;
    }();

    SetGrey();
    // Each quad cell becomes the two triangles a four-corner polygon is
    // split into, corners in the order the rasteriser uses for polygons
    // (1, 2, 0) and (2, 3, 0), so the shading is the same to the last bit.
    // Spheres go out in batches of a bounded size, so that selecting most of
    // a big mesh costs time but not gigabytes.
    constexpr int kCells = (kLongitudes - 1) * (kLatitudes - 1);
    // With 15 x 16 = 240 cells and 6 vertices each, one full batch holds 512 x 1440 = 737280
    // vertices.
    constexpr size_t kSpheresPerBatch = 512;
    // Static so its capacity survives between frames; this also means the function must not run on
    // two threads at once.
    static VertexBatch batch;
    for (size_t first = 0; first < centres.size(); first += kSpheresPerBatch) {
        const size_t last = std::min(centres.size(), first + kSpheresPerBatch);
        batch.Clear();
        // Positions and normals are reserved, colours are not, matching the Add(p, n) calls below.
        batch.Reserve(static_cast<int>(last - first) * kCells * 6, true, false);
        for (size_t s = first; s < last; ++s) {
            const Vector3& c = centres[s];
            for (int i = 0; i + 1 < kLongitudes; ++i)
                for (int j = 0; j + 1 < kLatitudes; ++j) {
                    const Vector3 q[4] = {c + directions[i][j] * radius,
                                          c + directions[i + 1][j] * radius,
                                          c + directions[i + 1][j + 1] * radius,
                                          c + directions[i][j + 1] * radius};
                    // The two triangles of each quad, in the corner order described above.
                    for (int k : {1, 2, 0, 2, 3, 0})
                        batch.Add(q[k], q[k] - c);
                }
        }
        batch.Draw(GL_TRIANGLES);
    }
}

void VertexBatch::Clear()
{
    m_positions.clear();
    m_normals.clear();
    m_colors.clear();
}

void VertexBatch::Reserve(int vertices, bool normals, bool colors)
{
    m_positions.reserve(3 * static_cast<size_t>(vertices));
    if (normals)
        m_normals.reserve(3 * static_cast<size_t>(vertices));
    if (colors)
        m_colors.reserve(4 * static_cast<size_t>(vertices));
}

void VertexBatch::Draw(unsigned mode) const
{
    // An empty batch issues no GL calls at all.
    const int count = VertexCount();
    if (count == 0)
        return;
    // Normals are used only when there is one per position; a batch filled with mixed Add
    // overloads is drawn without them.
    const bool normals = m_normals.size() == m_positions.size();
    // Colours likewise need exactly one rgba per vertex, otherwise the colour array is left
    // disabled.
    const bool colors = m_colors.size() / 4 == static_cast<size_t>(count);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, m_positions.data());
    if (normals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, m_normals.data());
    }
    if (colors) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, m_colors.data());
    }
    glDrawArrays(mode, 0, count);
    if (colors) {
        glDisableClientState(GL_COLOR_ARRAY);
        // Leaves the current colour and material at the last vertex's colour.
        const float* last = &m_colors[m_colors.size() - 4];
        SetColor(last[0], last[1], last[2], last[3]);
    }
    if (normals) {
        glDisableClientState(GL_NORMAL_ARRAY);
        // The current normal is likewise left at the last vertex's normal after the normal array
        // is disabled.
        glNormal3fv(&m_normals[m_normals.size() - 3]);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
}

// `stride` is in bytes; GL reads client arrays at draw time, so the records must outlive every
// draw call made while this object lives.
StridedArrays::StridedArrays(const Vector3* firstPosition, const Vector3* firstNormal, int stride)
    : m_normals(firstNormal != nullptr)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, firstPosition);
    if (m_normals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, stride, firstNormal);
    }
}

// Only the normal array enabled by the constructor is disabled, so a position-only guard leaves
// the normal-array state alone.
StridedArrays::~StridedArrays()
{
    if (m_normals)
        glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace Draw
