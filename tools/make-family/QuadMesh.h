#pragma once
// QuadMesh: a closed quad mesh with a part label per quad, built by box
// modelling (a subdivided box, faces extruded into limbs) and smoothed by
// Catmull-Clark subdivision, then split into triangles. Quads are
// counter-clockwise seen from outside; every operation keeps the mesh
// closed, manifold and consistently oriented.

#include "FamilyMesh.h"

#include <array>
#include <vector>

namespace family {

struct QuadMesh {
    std::vector<Point> positions;
    std::vector<std::array<int, 4>> quads;
    std::vector<int> labels;  // one per quad

    // The surface of the box [lo, hi] cut into nx x ny x nz cells, every
    // quad labelled `label`.
    static QuadMesh Box(const Point& lo, const Point& hi, int nx, int ny, int nz, int label);

    // The quad of the box face whose outward normal is +axis (side = +1) or
    // -axis (side = -1) and whose centre lies nearest `near`.
    int FaceNear(int axis, int side, const Point& near) const;

    Point Centre(int quad) const;

    // The unit normal of a quad (from its first corner's two edges).
    Point Normal(int quad) const;

    // Replaces `quad` by a cap moved by `offset` and scaled by `scale` about
    // the quad's centre, and four side walls joining it to the old border.
    // The cap keeps the index `quad`; cap and walls take `label`.
    void Extrude(int quad, const Point& offset, double scale, int label);

    // Turns the corners of `quad` by `angle` (radians) about `axis` (a unit
    // vector) through the quad's centre. Meant for a fresh extrusion cap,
    // whose corners no other quad but its walls uses.
    void Turn(int quad, const Point& axis, double angle);

    // Moves the corners of `quad` onto a square of the given side in its
    // plane, around its centre, its first edge keeping its direction. For a
    // fresh extrusion cap, like Turn.
    void MakeSquare(int quad, double side);
};

// One step of Catmull-Clark subdivision: every quad becomes four, each
// inheriting its parent's label.
QuadMesh CatmullClark(const QuadMesh& mesh);

// Two triangles per quad along its shorter diagonal, or four around a new
// centre vertex (`centreSplit`). Labels are inherited.
FamilyMesh Triangulate(const QuadMesh& mesh, bool centreSplit);

}  // namespace family
