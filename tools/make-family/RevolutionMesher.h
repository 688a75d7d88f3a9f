#pragma once
// Meshes a surface of revolution around the y axis from its profile, a
// curve in the (r, y) half-plane that starts and ends on the axis (r = 0),
// so that the surface is closed and of sphere topology.
//
// The profile comes in labelled pieces (consecutive pieces share an end
// point; a corner of the profile is where one piece ends). Each piece is
// resampled at about `spacing` along its arc length, keeping its end points,
// so corners stay exact creases. Every sample becomes a ring of
// max(3, round(2 pi r / spacing)) vertices (half a step turned on every
// other ring), neighbouring rings are zipped together by angle and the two
// end points become poles with a fan each: triangles of about one spacing
// on a side everywhere, also near the poles. A band between two samples
// takes the label of the piece it lies on.

#include "FamilyMesh.h"

#include <array>
#include <vector>

namespace family {

using ProfilePoint = std::array<double, 2>;  // (r, y)

struct ProfilePiece {
    std::vector<ProfilePoint> points;  // a dense polyline, r >= 0
    int label = 0;
};

// The area of the surface the profile sweeps.
double RevolvedArea(const std::vector<ProfilePiece>& pieces);

// Preconditions: at least one piece, the first point and the last point on
// the axis (r = 0), every other sample off it, consecutive pieces joined.
// The result faces outward.
FamilyMesh RevolveProfile(const std::vector<ProfilePiece>& pieces, double spacing);

}  // namespace family
