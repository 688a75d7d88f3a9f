/*
 * Estimates surface curvature from vertex positions and triangle corners only. AngleDefects sums
 * each vertex's corner angles against 2 pi (pi on a boundary), and TriangleAngleDefects averages
 * the three corner defects of each triangle. PrincipalCurvatures works in stages that must run in
 * order. It first builds weighted vertex normals, then per-vertex tangent frames and mixed Voronoi
 * areas. Next it fits, per triangle, a symmetric 2x2 tensor to the normal change along the edges
 * and rotates it into each corner's frame, adding it with that corner's area share. Finally it
 * takes the eigenvalues of each vertex's summed tensor.
 */
#include "coseg/SurfaceCurvature.h"

#include "geometry/TriMesh.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace SurfaceCurvature {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Double-precision vector used internally; construction from Vector3 widens its components.
struct V3 {
    double x = 0, y = 0, z = 0;
    V3() = default;
    V3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    explicit V3(const Vector3& v) : x(v.x), y(v.y), z(v.z) {}
    V3 operator+(const V3& b) const { return {x + b.x, y + b.y, z + b.z}; }
    V3 operator-(const V3& b) const { return {x - b.x, y - b.y, z - b.z}; }
    V3 operator*(double s) const { return {x * s, y * s, z * s}; }
    V3& operator+=(const V3& b) { x += b.x; y += b.y; z += b.z; return *this; }
    V3& operator-=(const V3& b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
};

double dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(const V3& a, const V3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(const V3& a) { return std::sqrt(dot(a, a)); }
V3 normalized(const V3& a)
{
    const double l = length(a);
    // A zero vector is returned unchanged, so vertices without triangles keep zero normals and
    // frames instead of NaN.
    return l > 0 ? a * (1.0 / l) : a;
}

std::array<V3, 3> cornersOf(const Tri::CTriMesh& mesh, int t)
{
    const Tri::CTriangle& tri = mesh.m_pTriangles[t];
    return {V3(mesh.m_pVertices[tri.m_vIdx[0]].m_position), V3(mesh.m_pVertices[tri.m_vIdx[1]].m_position),
            V3(mesh.m_pVertices[tri.m_vIdx[2]].m_position)};
}

// Vertex normals weighted as Max (1999) suggests: each triangle adds its
// normal times sin(angle) / (|e1| |e2|) at each corner, exact for vertices
// of a sphere.
std::vector<V3> weightedVertexNormals(const Tri::CTriMesh& mesh)
{
    std::vector<V3> normals(static_cast<std::size_t>(mesh.m_nVertices));
    for (int t = 0; t < mesh.m_nTriangles; ++t) {
        const auto p = cornersOf(mesh, t);
        for (int k = 0; k < 3; ++k) {
            const V3 e1 = p[(k + 1) % 3] - p[k], e2 = p[(k + 2) % 3] - p[k];
            const double l1 = dot(e1, e1), l2 = dot(e2, e2);
            // Zero-length edges are skipped to avoid dividing by zero.
            if (l1 > 0 && l2 > 0)
                normals[mesh.m_pTriangles[t].m_vIdx[k]] += cross(e1, e2) * (1.0 / (l1 * l2));
        }
    }
    for (V3& n : normals)
        n = normalized(n);
    return normals;
}

// The Voronoi share of each corner of a triangle (Meyer et al.'s mixed
// areas: the barycentric cell of an obtuse triangle is cut at the obtuse
// corner's opposite edge).
std::array<double, 3> cornerAreas(const std::array<V3, 3>& p)
{
    // e[j] is the edge opposite corner j.
    const V3 e[3] = {p[2] - p[1], p[0] - p[2], p[1] - p[0]};
    const double area = 0.5 * length(cross(e[0], e[1]));
    const double l2[3] = {dot(e[0], e[0]), dot(e[1], e[1]), dot(e[2], e[2])};
    // By the law of cosines, l2[a] + l2[b] - l2[j] = 2 |e_a| |e_b| cos(angle at j), so ew[j] <= 0
    // exactly when corner j is 90 degrees or more.
    const double ew[3] = {l2[0] * (l2[1] + l2[2] - l2[0]), l2[1] * (l2[2] + l2[0] - l2[1]),
                          l2[2] * (l2[0] + l2[1] - l2[2])};
    std::array<double, 3> c{0, 0, 0};
    // Degenerate or NaN-area triangles give no area to any corner.
    if (!(area > 0))
        return c;
    for (int j = 0; j < 3; ++j) {
        // A right angle also takes this branch. The three shares still add up to the full area,
        // with c[j] taking the rest.
        if (ew[j] <= 0.0) {  // obtuse at corner j
            const int a = (j + 1) % 3, b = (j + 2) % 3;
            c[a] = -0.25 * l2[b] * area / dot(e[j], e[b]);
            c[b] = -0.25 * l2[a] * area / dot(e[j], e[a]);
            c[j] = area - c[a] - c[b];
            return c;
        }
    }
    // Acute case: for an equilateral triangle every ew is equal, so each corner gets 0.5 x area x
    // 2/3 x ... = area / 3.
    const double scale = 0.5 * area / (ew[0] + ew[1] + ew[2]);
    for (int j = 0; j < 3; ++j)
        c[j] = scale * (ew[(j + 1) % 3] + ew[(j + 2) % 3]);
    return c;
}

// The frame (oldU, oldV) turned about their common axis so that its normal
// becomes `newNormal`.
void turnFrame(const V3& oldU, const V3& oldV, const V3& newNormal, V3& newU, V3& newV)
{
    newU = oldU;
    newV = oldV;
    const V3 oldNormal = cross(oldU, oldV);
    const double ndot = dot(oldNormal, newNormal);
    // Opposite normals: flipping both axes keeps the frame right-handed around the new normal.
    if (ndot <= -1.0) {
        newU = oldU * -1.0;
        newV = oldV * -1.0;
        return;
    }
    // The smallest rotation taking oldNormal to newNormal. Equal normals make perpOld zero and
    // leave the frame unchanged.
    const V3 perpOld = newNormal - oldNormal * ndot;
    const V3 dperp = (oldNormal + newNormal) * (1.0 / (1.0 + ndot));
    newU -= dperp * dot(perpOld, newU);
    newV -= dperp * dot(perpOld, newV);
}

// Symmetric 2x2 tensor in a (u, v) frame; uv is the single off-diagonal term.
struct Tensor {
    double uu = 0, uv = 0, vv = 0;
};

// The tensor `t` given in the frame (oldU, oldV), expressed in (newU, newV).
Tensor reexpress(const V3& oldU, const V3& oldV, const Tensor& t, const V3& newU, const V3& newV)
{
    V3 u, v;
    // The target frame is first turned into the plane of the old frame, so both bases span the
    // same plane before the components are projected.
    turnFrame(newU, newV, cross(oldU, oldV), u, v);
    const double u1 = dot(u, oldU), v1 = dot(u, oldV), u2 = dot(v, oldU), v2 = dot(v, oldV);
    // With (u1, v1) and (u2, v2) the new axes' coordinates in the old frame, this is R T R^T,
    // written out component by component.
    return {t.uu * u1 * u1 + t.uv * 2.0 * u1 * v1 + t.vv * v1 * v1,
            t.uu * u1 * u2 + t.uv * (u1 * v2 + u2 * v1) + t.vv * v1 * v2,
            t.uu * u2 * u2 + t.uv * 2.0 * u2 * v2 + t.vv * v2 * v2};
}

// Solves the symmetric 3x3 system a x = b; false when it is (near) singular.
bool solveSymmetric3(const double a[3][3], const double b[3], double x[3])
{
    // Cramer's rule: the determinant here, then each unknown as the determinant with that column
    // replaced by b.
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    const double scale = std::max({std::fabs(a[0][0]), std::fabs(a[1][1]), std::fabs(a[2][2])});
    // The threshold scales with the cube of the diagonal, so it does not depend on the mesh's
    // units. A zero diagonal or a NaN determinant also fails.
    if (!(std::fabs(det) > 1e-12 * scale * scale * scale))
        return false;
    for (int c = 0; c < 3; ++c) {
        double m[3][3];
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                m[r][k] = k == c ? b[r] : a[r][k];
        x[c] = (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0])) /
               det;
    }
    return true;
}

}  // namespace

std::vector<double> AngleDefects(const Tri::CTriMesh& mesh)
{
    std::vector<double> angleSum(static_cast<std::size_t>(mesh.m_nVertices), 0.0);
    for (int t = 0; t < mesh.m_nTriangles; ++t) {
        const auto p = cornersOf(mesh, t);
        for (int k = 0; k < 3; ++k) {
            const V3 e1 = p[(k + 1) % 3] - p[k], e2 = p[(k + 2) % 3] - p[k];
            // atan2 of |e1 x e2| and e1 . e2 gives the corner angle in [0, pi], staying accurate
            // near 0 and pi.
            angleSum[mesh.m_pTriangles[t].m_vIdx[k]] += std::atan2(length(cross(e1, e2)), dot(e1, e2));
        }
    }
    std::vector<double> defects(angleSum.size(), 0.0);
    for (int v = 0; v < mesh.m_nVertices; ++v) {
        // Vertices in no triangle keep a defect of 0.
        if (mesh.m_pVertices[v].m_nFaces == 0)
            continue;
        const double full = mesh.m_pVertices[v].m_boundary != 0 ? kPi : 2.0 * kPi;
        // At a cube corner three 90-degree angles sum to 3 pi / 2, giving a defect of pi / 2.
        defects[v] = full - angleSum[v];
    }
    return defects;
}

std::vector<float> TriangleAngleDefects(const Tri::CTriMesh& mesh)
{
    const std::vector<double> defects = AngleDefects(mesh);
    std::vector<float> values(static_cast<std::size_t>(mesh.m_nTriangles));
    for (int t = 0; t < mesh.m_nTriangles; ++t) {
        const int* c = mesh.m_pTriangles[t].m_vIdx;
        values[t] = static_cast<float>((defects[c[0]] + defects[c[1]] + defects[c[2]]) / 3.0);
    }
    return values;
}

Principal PrincipalCurvatures(const Tri::CTriMesh& mesh)
{
    const std::size_t nV = static_cast<std::size_t>(mesh.m_nVertices);
    const std::vector<V3> normals = weightedVertexNormals(mesh);

    // Each vertex's tangent frame: its first neighbour's direction made
    // perpendicular to the normal, and normal x that.
    std::vector<V3> frameU(nV), frameV(nV);
    std::vector<double> vertexArea(nV, 0.0);
    for (int t = 0; t < mesh.m_nTriangles; ++t) {
        const auto p = cornersOf(mesh, t);
        const auto areas = cornerAreas(p);
        for (int k = 0; k < 3; ++k) {
            const int v = mesh.m_pTriangles[t].m_vIdx[k];
            vertexArea[v] += areas[k];
            // The first triangle met at a vertex sets its reference direction; later triangles do
            // not change it.
            if (length(frameU[v]) == 0.0)
                frameU[v] = p[(k + 1) % 3] - p[k];
        }
    }
    for (std::size_t v = 0; v < nV; ++v) {
        // For a unit normal n, (n x u) x n is u minus its component along n: the edge projected
        // onto the tangent plane.
        frameU[v] = normalized(cross(cross(normals[v], frameU[v]), normals[v]));
        frameV[v] = cross(normals[v], frameU[v]);
    }

    std::vector<Tensor> tensors(nV);
    for (int t = 0; t < mesh.m_nTriangles; ++t) {
        const auto p = cornersOf(mesh, t);
        const int* c = mesh.m_pTriangles[t].m_vIdx;
        const V3 e[3] = {p[2] - p[1], p[0] - p[2], p[1] - p[0]};
        const V3 faceNormal = cross(e[0], e[1]);
        // Degenerate triangles have no face frame and add nothing to any tensor.
        if (!(length(faceNormal) > 0.0) || !(length(e[0]) > 0.0))
            continue;
        const V3 tu = normalized(e[0]);
        const V3 tv = normalized(cross(normalized(faceNormal), tu));
        // Least squares for the tensor (uu, uv, vv) with dn = II e along
        // each edge (normal equations of the three edges' two equations).
        double w[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
        double m[3] = {0, 0, 0};
        // Edge e[j] runs from corner j+1 to corner j+2, and dn takes the normals in the same
        // order, so the two differences match.
        for (int j = 0; j < 3; ++j) {
            const double u = dot(e[j], tu), v = dot(e[j], tv);
            w[0][0] += u * u;
            w[0][1] += u * v;
            w[2][2] += v * v;
            const V3 dn = normals[c[(j + 2) % 3]] - normals[c[(j + 1) % 3]];
            const double dnu = dot(dn, tu), dnv = dot(dn, tv);
            m[0] += dnu * u;
            // Each edge gives dn.u = uu u + uv v and dn.v = uv u + vv v. Summing squared residuals
            // yields these right-hand sides, and the matrix completed below, whose (0,2) entry
            // stays 0.
            m[1] += dnu * v + dnv * u;
            m[2] += dnv * v;
        }
        w[1][1] = w[0][0] + w[2][2];
        w[1][2] = w[2][1] = w[1][0] = w[0][1];
        double x[3];
        if (!solveSymmetric3(w, m, x))
            continue;
        const auto areas = cornerAreas(p);
        for (int k = 0; k < 3; ++k) {
            const int v = c[k];
            // A vertex with no mixed area has no weight to divide by and keeps a zero tensor.
            if (!(vertexArea[v] > 0.0))
                continue;
            const Tensor local = reexpress(tu, tv, {x[0], x[1], x[2]}, frameU[v], frameV[v]);
            // This corner's share of the vertex's total mixed area, summed over all its triangles.
            const double share = areas[k] / vertexArea[v];
            tensors[v].uu += share * local.uu;
            tensors[v].uv += share * local.uv;
            tensors[v].vv += share * local.vv;
        }
    }

    Principal result;
    result.maximal.assign(nV, 0.0f);
    result.minimal.assign(nV, 0.0f);
    for (std::size_t v = 0; v < nV; ++v) {
        const Tensor& k = tensors[v];
        // Eigenvalues of [[uu, uv], [uv, vv]]. For uu = 1, vv = 0.2, uv = 0: mean 0.6, spread 0.4,
        // giving 1 and 0.2.
        const double mean = 0.5 * (k.uu + k.vv);
        const double spread = std::sqrt(0.25 * (k.uu - k.vv) * (k.uu - k.vv) + k.uv * k.uv);
        result.maximal[v] = static_cast<float>(mean + spread);
        result.minimal[v] = static_cast<float>(mean - spread);
    }
    return result;
}

}  // namespace SurfaceCurvature
