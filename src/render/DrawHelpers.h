#pragma once
// Drawing pieces shared by every model type (triangle meshes and point
// clouds): the part-label palette, the scalar colour map, the colour setter
// that feeds both glColor and the material (so a colour shows with lighting on
// and off), the bounding box, box-corner and axes overlays, the marker spheres
// of selected vertices, the lift that keeps overlays in front of a surface, a
// guard that switches lighting off around overlays, and a small vertex-array
// batch that submits many primitives in one draw call.
//
// Everything that issues GL calls needs a current fixed-function
// (compatibility) context; the colour tables and index rules do not.

#include "base/Vector3.h"

#include <vector>

namespace Draw {

struct Rgb {
    float r, g, b;
};

constexpr int kPaletteSize = 60;
constexpr int kColorMapSize = 101;
// Colour of every surface, line and point drawing of a model.
constexpr float kSurfaceGrey = 0.5f;
// Distance an overlay vertex is moved along its normal to stay in front of the
// surface it colours.
constexpr float kOverlayLift = 0.0005f;
// Length of the drawn vertex and face normals, in model units.
constexpr float kNormalLength = 0.1f;

// Palette entry 0..59 (the index is taken modulo 60, negatives included).
const Rgb& PaletteEntry(int index);
// Colour of part label `label` (label mod 60). A negative label means "no
// part" and has no colour: returns false and leaves *out alone.
bool LabelColor(int label, Rgb* out);

// Colour-map index of a scalar: floor(100 s) for s in [0, 1], computed in
// single precision as the scalars are stored. Scalars outside [0, 1] are
// clamped into the map (below 0 -> 0, above 1 -> 100) and NaN gives 0, so no
// value can index past the table.
int ColorMapIndex(float s);
// Colour-map entry k (clamped to 0..100): blue -> green -> red.
const Rgb& ColorMapEntry(int k);
inline const Rgb& ColorMapColor(float s) { return ColorMapEntry(ColorMapIndex(s)); }

// Sets the current colour and the front-and-back ambient+diffuse material to
// (r, g, b, a), so the colour counts whether or not lighting is on.
void SetColor(float r, float g, float b, float a = 1.0f);
inline void SetColor(const Rgb& c, float a = 1.0f) { SetColor(c.r, c.g, c.b, a); }
inline void SetGrey() { SetColor(kSurfaceGrey, kSurfaceGrey, kSurfaceGrey); }

// p moved kOverlayLift along the normal n.
inline Vector3 Lifted(const Vector3& p, const Vector3& n) { return p + n * kOverlayLift; }

// Switches GL_LIGHTING off for its lifetime and back on afterwards if it was
// on when the guard was made.
class LightingOff {
public:
    LightingOff();
    ~LightingOff();
    LightingOff(const LightingOff&) = delete;
    LightingOff& operator=(const LightingOff&) = delete;

private:
    bool m_wasOn;
};

// Box overlay (green): the loops of the faces z = min.z and z = max.z, then
// the four vertical edges.
void DrawBoundingBox(const Vector3& bboxMin, const Vector3& bboxMax);
// Corner overlay (cyan): at each corner three segments into the box, each
// 0.33 of the box extent on its axis.
void DrawBoxCorners(const Vector3& bboxMin, const Vector3& bboxMax);
// Axes at the origin, x red, y green, z blue: a line of half the box diagonal
// and a cone of 12 triangles at its end.
void DrawAxes(const Vector3& bboxMin, const Vector3& bboxMax);
// Those of the three overlays above whose display switches are on, in that
// order.
void DrawBoxOverlays(const bool* displayFlags, const Vector3& bboxMin, const Vector3& bboxMax);

// Radius of the marker sphere of a selected vertex: 0.001 x the squared box
// diagonal.
float MarkerSphereRadius(const Vector3& bboxMin, const Vector3& bboxMax);
// Grey marker spheres (a 16 x 17 grid of longitude/latitude points, each grid
// cell a quad whose corners carry normal = corner - centre) at every centre.
// Draws nothing (and sets no colour) for an empty list.
void DrawMarkerSpheres(const std::vector<Vector3>& centres, float radius);

// Vertices collected on the CPU and submitted as one glDrawArrays call: the
// same pixels as a glBegin/glEnd block with one glNormal / glColor per vertex,
// at a fraction of the call cost. Normals and colours are optional, but when
// used they must be given for every vertex. The storage is kept between
// frames by reusing a batch object.
class VertexBatch {
public:
    void Clear();
    void Reserve(int vertices, bool normals, bool colors);
    void Add(const Vector3& p) { Push(m_positions, p); }
    void Add(const Vector3& p, const Vector3& n) { Push(m_positions, p); Push(m_normals, n); }
    void AddColored(const Vector3& p, const Rgb& c, float a)
    {
        Push(m_positions, p);
        m_colors.insert(m_colors.end(), {c.r, c.g, c.b, a});
    }
    int VertexCount() const { return static_cast<int>(m_positions.size() / 3); }
    // Draws the collected vertices as `mode` primitives (GL_POINTS, GL_LINES,
    // GL_TRIANGLES). With colours, the current colour and material are left
    // at the last vertex's colour, as the equivalent glBegin block would.
    void Draw(unsigned mode) const;

private:
    static void Push(std::vector<float>& v, const Vector3& p) { v.insert(v.end(), {p.x, p.y, p.z}); }

    std::vector<float> m_positions;
    std::vector<float> m_normals;
    std::vector<float> m_colors;  // rgba
};

// Enables the vertex (and optionally normal) client arrays over records laid
// out with `stride` bytes between two elements, for zero-copy drawing straight
// from a model's arrays; the destructor disables them again.
class StridedArrays {
public:
    StridedArrays(const Vector3* firstPosition, const Vector3* firstNormal, int stride);
    ~StridedArrays();
    StridedArrays(const StridedArrays&) = delete;
    StridedArrays& operator=(const StridedArrays&) = delete;

private:
    bool m_normals;
};

}  // namespace Draw
