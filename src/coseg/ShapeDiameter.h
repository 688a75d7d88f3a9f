#pragma once
// The shape diameter function (SDF) of a triangle mesh: per triangle, how
// thick the shape is below it. From the triangle's centroid, `rays` rays are
// cast inside a cone of `coneAngle` around the inward normal (the opposite
// of the triangle's m_normal). Each ray stops at the first triangle it meets
// from behind (where the ray leaves the shape; walls it meets from outside
// are passed through). Ray lengths farther than one standard deviation from
// their median are dropped, and the rest averaged with Gaussian weights
// exp(-theta^2 / (2 sigma^2)) of the ray's angle theta to the axis, sigma a
// sixth of the cone angle (20 degrees in the usual 120-degree cone: steep
// enough that the rays' turn about the axis hardly matters, so a long
// cylinder of radius r measures 2r on every triangle; a sphere measures
// about 0.79 of its diameter, as every ray but the axis one is a shorter
// chord). A triangle whose rays all miss (or that has no normal) takes the
// mean of its neighbours' values, repeatedly, so holes in the result close
// from their rims; a piece of the mesh where no ray hits anything gets the
// smallest value of the mesh (0 when nothing is hit at all).
//
// Values are raw lengths in the mesh's own (normalised) units. The ray
// directions are fixed (a golden-angle spiral in the cone) and every
// triangle is computed independently on all cores, so the result is the same
// on every run and for every thread count.
//
// Long work: reports progress as the stage "shape diameter" and polls
// cancelling (Progress::Cancelled is thrown on the calling thread).

#include <string>
#include <vector>

namespace Tri {
class CTriMesh;
}

namespace ShapeDiameter {

struct Params {
    int rays = 30;
    double coneAngleDegrees = 120.0;
    unsigned threads = 0;  // 0 = one per core
};

// A ray direction of the cone in a frame whose axis is +z, and its weight.
struct ConeRay {
    double x, y, z;
    double weight;
};
// The `rays` directions: ray i at angle sqrt(i / rays) times the half cone
// angle from the axis (ray 0 on the axis), turned by i golden angles.
std::vector<ConeRay> ConeRays(int rays, double coneAngleDegrees);

// Fills `values` with one SDF value per triangle. False, with `why` set,
// when the ray tracer cannot be set up or `params` are out of range
// (rays < 1, cone angle outside (0, 180)).
bool Compute(const Tri::CTriMesh& mesh, const Params& params, std::vector<float>& values, std::string& why);

}  // namespace ShapeDiameter
