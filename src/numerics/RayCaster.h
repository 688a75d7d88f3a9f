#pragma once
// CRayCaster: first-hit ray queries against a fixed triangle soup, on Embree
// (the one place that talks to it; its headers stay in RayCaster.cpp). The
// scene is built once in the constructor; FirstHit may then be called from
// any number of threads at once. Results depend only on the ray and the
// triangles (robust, watertight traversal), so every run and every thread
// count gives the same hits.

#include <limits>
#include <memory>
#include <string>
#include <vector>

class CRayCaster {
public:
    // Which triangles a ray may stop at. A triangle's normal is
    // (v1 - v0) x (v2 - v0) of its corners in the order given.
    enum class Facing {
        Any,
        // Only triangles seen from behind (normal . direction > 0): a ray
        // shot into a closed, outward-oriented surface stops where it leaves
        // it and passes through inner walls it meets from outside.
        BackOnly,
    };

    struct Ray {
        float origin[3] = {0, 0, 0};
        float direction[3] = {0, 0, 1};  // need not be unit length; distances are in its units
        float tNear = 0.0f;
        float tFar = std::numeric_limits<float>::infinity();
        int skipTriangle = -1;  // a triangle never hit (the one the ray starts on)
        Facing facing = Facing::Any;
    };

    struct Hit {
        int triangle = -1;  // -1: no hit within [tNear, tFar]
        float distance = std::numeric_limits<float>::infinity();  // in units of the direction's length
    };

    // `positions` holds x, y, z per vertex, `corners` three vertex indices
    // per triangle, each below positions.size() / 3 (the caller checks).
    CRayCaster(const std::vector<float>& positions, const std::vector<int>& corners);
    ~CRayCaster();
    CRayCaster(const CRayCaster&) = delete;
    CRayCaster& operator=(const CRayCaster&) = delete;

    // False when the ray tracer could not be set up (Error() says why);
    // every query then misses.
    bool Ready() const;
    const std::string& Error() const;

    Hit FirstHit(const Ray& ray) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
