/*
 * Builds quad cages and turns them into triangle meshes. Box makes a closed box surface with
 * shared lattice vertices. FaceNear picks a face cell on it, and Extrude, Turn and MakeSquare then
 * grow and shape limbs from that cell. CatmullClark smooths the cage, and Triangulate splits each
 * quad into labelled triangles. Every step keeps the winding counter-clockwise seen from outside,
 * and each quad's label is carried along with it.
 */
#include "QuadMesh.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>

namespace family {

namespace {

Point add(const Point& a, const Point& b)
{
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}

Point sub(const Point& a, const Point& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

Point scaled(const Point& a, double s)
{
    return {a[0] * s, a[1] * s, a[2] * s};
}

Point cross(const Point& a, const Point& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double squaredLength(const Point& a)
{
    return a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
}

// Gives both directions of an edge the same key, so that the two quads on either side of it find
// one shared entry.
std::uint64_t edgeKey(int a, int b)
{
    if (a > b)
        std::swap(a, b);
    // The smaller index goes in the high 32 bits and the larger in the low 32. For example, edge
    // (5, 3) gives (3 << 32) | 5.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

}  // namespace

QuadMesh QuadMesh::Box(const Point& lo, const Point& hi, int nx, int ny, int nz, int label)
{
    QuadMesh mesh;
    const int n[3] = {nx, ny, nz};
    // Lattice points on the surface, each created once.
    std::map<std::array<int, 3>, int> lattice;
    auto vertex = [&](std::array<int, 3> c) {
        auto found = lattice.find(c);
        if (found != lattice.end())
            return found->second;
        Point p;
        for (int a = 0; a < 3; ++a)
            p[a] = lo[a] + (hi[a] - lo[a]) * c[a] / n[a];
        const int id = static_cast<int>(mesh.positions.size());
        mesh.positions.push_back(p);
        lattice.emplace(c, id);
        return id;
    };
    for (int axis = 0; axis < 3; ++axis) {
        // Cyclic (u, v) axes: for axis 0 they are 1 and 2, for axis 1 they are 2 and 0, and for
        // axis 2 they are 0 and 1.
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < n[u]; ++i)
                for (int j = 0; j < n[v]; ++j) {
                    std::array<int, 3> c00{}, c10{}, c11{}, c01{};
                    // side 0 puts the face at lattice coordinate 0 (lo), and side 1 puts it at n
                    // (hi).
                    c00[axis] = c10[axis] = c11[axis] = c01[axis] = side * n[axis];
                    c00[u] = i, c00[v] = j;
                    c10[u] = i + 1, c10[v] = j;
                    c11[u] = i + 1, c11[v] = j + 1;
                    c01[u] = i, c01[v] = j + 1;
                    // (u, v, axis) is right-handed: counter-clockwise in (u, v)
                    // faces +axis, so the low side turns the other way.
                    if (side == 1)
                        mesh.quads.push_back({vertex(c00), vertex(c10), vertex(c11), vertex(c01)});
                    else
                        mesh.quads.push_back({vertex(c00), vertex(c01), vertex(c11), vertex(c10)});
                    mesh.labels.push_back(label);
                }
    }
    return mesh;
}

Point QuadMesh::Centre(int quad) const
{
    Point c{0, 0, 0};
    for (int k = 0; k < 4; ++k)
        c = add(c, positions[quads[quad][k]]);
    return scaled(c, 0.25);
}

// Returns -1 when no quad faces the requested way.
int QuadMesh::FaceNear(int axis, int side, const Point& near) const
{
    int best = -1;
    double bestDistance = std::numeric_limits<double>::max();
    for (int q = 0; q < static_cast<int>(quads.size()); ++q) {
        const Point& a = positions[quads[q][0]];
        // An unnormalised normal is enough here, because only its sign along `axis` matters.
        const Point normal = cross(sub(positions[quads[q][1]], a), sub(positions[quads[q][3]], a));
        // A quad whose normal is perpendicular to `axis`, or points the other way, is skipped.
        if (normal[axis] * side <= 0.0)
            continue;
        const double d = squaredLength(sub(Centre(q), near));
        if (d < bestDistance) {
            bestDistance = d;
            best = q;
        }
    }
    return best;
}

Point QuadMesh::Normal(int quad) const
{
    const Point& a = positions[quads[quad][0]];
    Point n = cross(sub(positions[quads[quad][1]], a), sub(positions[quads[quad][3]], a));
    return scaled(n, 1.0 / std::sqrt(squaredLength(n)));
}

void QuadMesh::Extrude(int quad, const Point& offset, double scale, int label)
{
    // Copied rather than referenced, because quads[quad] is overwritten below and push_back can
    // reallocate `quads`.
    const std::array<int, 4> border = quads[quad];
    const Point centre = Centre(quad);
    std::array<int, 4> cap{};
    for (int k = 0; k < 4; ++k) {
        cap[k] = static_cast<int>(positions.size());
        // Each cap corner is centre + offset + scale * (corner - centre). With scale 1 and a zero
        // offset, the cap sits on the old quad.
        positions.push_back(add(add(centre, offset), scaled(sub(positions[border[k]], centre), scale)));
    }
    // The cap takes the old quad's slot, so callers can keep extruding the same index step after
    // step.
    quads[quad] = cap;
    labels[quad] = label;
    for (int k = 0; k < 4; ++k) {
        const int n = (k + 1) % 4;
        // Each wall runs along the old border edge in the direction the old quad did. That is the
        // opposite of the outside neighbour's direction, so the windings stay consistent.
        quads.push_back({border[k], border[n], cap[n], cap[k]});
        labels.push_back(label);
    }
}

// Only the quad's own corners move; the walls joining them stretch to follow.
void QuadMesh::Turn(int quad, const Point& axis, double angle)
{
    const Point centre = Centre(quad);
    const double c = std::cos(angle), s = std::sin(angle);
    for (int v : quads[quad]) {
        // Rodrigues' rotation of the corner about the centre.
        const Point d = sub(positions[v], centre);
        const Point axd = cross(axis, d);
        const double along = axis[0] * d[0] + axis[1] * d[1] + axis[2] * d[2];
        // d cos θ + (axis × d) sin θ + axis (axis · d)(1 - cos θ).
        const Point r = add(add(scaled(d, c), scaled(axd, s)), scaled(axis, along * (1.0 - c)));
        positions[v] = add(centre, r);
    }
}

void QuadMesh::MakeSquare(int quad, double side)
{
    const Point centre = Centre(quad);
    const Point n = Normal(quad);
    const std::array<int, 4> q = quads[quad];
    Point u = sub(positions[q[1]], positions[q[0]]);
    // Removes the normal component of the first edge, so that u lies in the quad's plane.
    u = sub(u, scaled(n, n[0] * u[0] + n[1] * u[1] + n[2] * u[2]));
    u = scaled(u, 1.0 / std::sqrt(squaredLength(u)));
    const Point v = cross(n, u);
    // Counter-clockwise about n: (-u - v), (u - v), (u + v), (-u + v).
    const double h = side / 2;
    // Counter-clockwise about n, matching the quad's own order, so the winding is kept.
    const double su[4] = {-h, h, h, -h}, sv[4] = {-h, -h, h, h};
    for (int k = 0; k < 4; ++k)
        positions[q[k]] = add(centre, add(scaled(u, su[k]), scaled(v, sv[k])));
}

// Expects a closed mesh in which every edge has exactly two quads. Edge points read both face
// slots, and vertex points divide by the face count and valence. The output lays out the original
// vertices first (moved), then one vertex per edge, then one per face.
QuadMesh CatmullClark(const QuadMesh& mesh)
{
    const int nv = static_cast<int>(mesh.positions.size());
    const int nf = static_cast<int>(mesh.quads.size());

    // Edges with their end points and the (two) quads beside them.
    struct Edge {
        int a, b;
        int faces[2] = {-1, -1};
    };
    std::vector<Edge> edges;
    std::unordered_map<std::uint64_t, int> edgeIds;
    std::vector<std::array<int, 4>> quadEdges(nf);
    for (int f = 0; f < nf; ++f)
        for (int k = 0; k < 4; ++k) {
            const int a = mesh.quads[f][k], b = mesh.quads[f][(k + 1) % 4];
            // emplace finds the existing id when an edge was already met from its other quad.
            auto inserted = edgeIds.emplace(edgeKey(a, b), static_cast<int>(edges.size()));
            if (inserted.second)
                edges.push_back({a, b});
            Edge& e = edges[inserted.first->second];
            // The first quad seen fills slot 0, and the second fills slot 1.
            e.faces[e.faces[0] < 0 ? 0 : 1] = f;
            quadEdges[f][k] = inserted.first->second;
        }

    QuadMesh out;
    std::vector<Point> facePoints(nf);
    for (int f = 0; f < nf; ++f)
        facePoints[f] = mesh.Centre(f);

    // Vertex points: (Q + 2R + (n - 3) S) / n.
    std::vector<Point> faceSum(nv, Point{0, 0, 0}), midSum(nv, Point{0, 0, 0});
    std::vector<int> faceCount(nv, 0), valence(nv, 0);
    for (int f = 0; f < nf; ++f)
        for (int v : mesh.quads[f]) {
            faceSum[v] = add(faceSum[v], facePoints[f]);
            ++faceCount[v];
        }
    for (const Edge& e : edges) {
        const Point mid = scaled(add(mesh.positions[e.a], mesh.positions[e.b]), 0.5);
        for (int v : {e.a, e.b}) {
            midSum[v] = add(midSum[v], mid);
            ++valence[v];
        }
    }
    out.positions.resize(nv);
    for (int v = 0; v < nv; ++v) {
        // n is the number of edges at the vertex, which equals its face count on a closed mesh.
        const double n = valence[v];
        const Point q = scaled(faceSum[v], 1.0 / faceCount[v]);
        const Point r = scaled(midSum[v], 1.0 / valence[v]);
        // With valence 4 this gives (Q + 2R + S) / 4.
        out.positions[v] = scaled(add(add(q, scaled(r, 2.0)), scaled(mesh.positions[v], n - 3.0)), 1.0 / n);
    }
    // Edge points, then face points.
    const int edgeBase = nv;
    // Each edge point is the average of the edge's two ends and the two face points beside it.
    for (const Edge& e : edges)
        out.positions.push_back(scaled(add(add(mesh.positions[e.a], mesh.positions[e.b]),
                                           add(facePoints[e.faces[0]], facePoints[e.faces[1]])),
                                       0.25));
    // Face points start after the nv original vertices and the edge points.
    const int faceBase = static_cast<int>(out.positions.size());
    out.positions.insert(out.positions.end(), facePoints.begin(), facePoints.end());

    for (int f = 0; f < nf; ++f)
        for (int k = 0; k < 4; ++k) {
            // Child k runs corner k, the point of edge k (corner k to k+1), the face point, then
            // the point of the edge before (corner k-1 to k), keeping the parent's winding. For
            // example, k = 0 uses edges 0 and 3.
            const int before = (k + 3) % 4;
            out.quads.push_back({mesh.quads[f][k], edgeBase + quadEdges[f][k], faceBase + f,
                                 edgeBase + quadEdges[f][before]});
            out.labels.push_back(mesh.labels[f]);
        }
    return out;
}

// Positions are copied unchanged. A centre split appends one vertex per quad after them.
FamilyMesh Triangulate(const QuadMesh& mesh, bool centreSplit)
{
    FamilyMesh out;
    out.positions = mesh.positions;
    for (std::size_t f = 0; f < mesh.quads.size(); ++f) {
        const auto& q = mesh.quads[f];
        const int label = mesh.labels[f];
        if (centreSplit) {
            const int m = static_cast<int>(out.positions.size());
            out.positions.push_back(mesh.Centre(static_cast<int>(f)));
            for (int k = 0; k < 4; ++k) {
                // A fan of four triangles around the appended centre, each following the quad's
                // winding.
                out.triangles.push_back({q[k], q[(k + 1) % 4], m});
                out.labels.push_back(label);
            }
            continue;
        }
        const double d02 = squaredLength(sub(mesh.positions[q[0]], mesh.positions[q[2]]));
        const double d13 = squaredLength(sub(mesh.positions[q[1]], mesh.positions[q[3]]));
        // The shorter diagonal gives better shaped triangles; on a tie the 0-2 diagonal is used.
        if (d02 <= d13) {
            out.triangles.push_back({q[0], q[1], q[2]});
            out.triangles.push_back({q[0], q[2], q[3]});
        } else {
            out.triangles.push_back({q[0], q[1], q[3]});
            out.triangles.push_back({q[1], q[2], q[3]});
        }
        out.labels.push_back(label);
        out.labels.push_back(label);
    }
    return out;
}

}  // namespace family
