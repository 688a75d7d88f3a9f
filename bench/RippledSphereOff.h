/*
 * Writes a sphere with a north pole, rings - 1 latitude rows of 2 n vertices each, and a south
 * pole. The radius is rippled by a sine in latitude times a cosine in longitude. Fans close both
 * caps, and the quads in between are split into two triangles each.
 */
#pragma once
// A closed rippled sphere of 2 n (n - 1) triangles written as an OFF file,
// for benchmarks whose sample meshes are missing; `ripple` varies the shape.

#include <cmath>
#include <cstdio>
#include <string>

inline bool WriteRippledSphereOff(const std::string& path, int n, int ripple)
{
    const int rings = n, segs = 2 * n;
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return false;
    // For n = 10 this gives 9 x 20 + 2 = 182 vertices and 2 x 20 x 9 = 360 triangles.
    std::fprintf(f, "OFF\n%d %d 0\n0 0 1\n", (rings - 1) * segs + 2, 2 * segs * (rings - 1));
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < segs; ++s) {
            const double th = M_PI * r / rings, ph = 2 * M_PI * s / segs;
            const double rad = 1.0 + 0.08 * std::sin((5 + ripple) * th) * std::cos(7 * ph);
            std::fprintf(f, "%f %f %f\n", rad * std::sin(th) * std::cos(ph), rad * std::sin(th) * std::sin(ph),
                         rad * std::cos(th));
        }
    std::fprintf(f, "0 0 -1\n");
    // Index 0 is the north pole; s % segs wraps s + 1 at the seam back to segment 0.
    auto at = [&](int r, int s) { return 1 + (r - 1) * segs + (s % segs); };
    for (int s = 0; s < segs; ++s)
        std::fprintf(f, "3 0 %d %d\n", at(1, s), at(1, s + 1));
    for (int r = 1; r + 1 < rings; ++r)
        for (int s = 0; s < segs; ++s) {
            std::fprintf(f, "3 %d %d %d\n", at(r, s), at(r + 1, s), at(r + 1, s + 1));
            std::fprintf(f, "3 %d %d %d\n", at(r, s), at(r + 1, s + 1), at(r, s + 1));
        }
    for (int s = 0; s < segs; ++s)
        std::fprintf(f, "3 %d %d %d\n", (rings - 1) * segs + 1, at(rings - 1, s + 1), at(rings - 1, s));
    return std::fclose(f) == 0;
}
