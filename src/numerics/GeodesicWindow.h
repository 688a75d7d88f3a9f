#pragma once
// geodesic::GeoWindow: one window of the exact propagation, a stretch of an
// edge whose distances come straight from one pseudo-source unfolded into the
// edge's frame (va at the origin, vb on the positive x axis, the pseudo-source
// at y <= 0). Windows of one edge form a singly linked list in increasing
// start; a window stops where the next one starts (or at the edge's end).
// WindowPool hands windows out of blocks of E records and takes dropped
// windows back for reuse.

#include "numerics/GeoMesh.h"

#include <cmath>
#include <memory>
#include <vector>

namespace geodesic {

// Windows shorter than this fraction of their edge's length count as empty,
// and positions closer than it count as equal.
constexpr double kSmallestWindowRatio = 1e-6;

struct GeoWindow {
    enum Direction : unsigned char { FROM_FACE_0 = 0, FROM_FACE_1 = 1, FROM_SOURCE = 2, UNDEFINED_DIRECTION = 3 };

    double start = 0.0;
    double d = kInfinity;  // distance from the source to the pseudo-source
    double px = 0.0, py = 0.0;
    double min = kInfinity;  // smallest distance over the window
    GeoWindow* next = nullptr;
    const GeoEdge* edge = nullptr;
    unsigned source = 0;
    unsigned serial = 0;  // insertion order, the queue's last tie-break
    unsigned char direction = UNDEFINED_DIRECTION;
    bool queued = false;

    double Stop() const { return next ? next->start : edge->length(); }
    bool IsFinite() const { return d < kInfinity; }

    // Distance at position x of the edge through this window's pseudo-source.
    double Signal(double x) const
    {
        if (d >= kInfinity)
            return kInfinity;
        const double dx = x - px;
        if (py == 0.0)
            return d + std::fabs(dx);
        return d + std::sqrt(dx * dx + py * py);
    }

    // min over [start, stop].
    void ComputeMin(double stop)
    {
        if (d >= kInfinity)
            min = kInfinity;
        else if (start > px)
            min = Signal(start);
        else if (stop < px)
            min = Signal(stop);
        else
            min = d - py;
    }

    // An infinite window covering the edge from 0.
    void InitEmpty(const GeoEdge* e)
    {
        *this = GeoWindow();
        edge = e;
    }

    // Best path from this window's pseudo-source through the window to the
    // point (x, y >= 0) of the edge frame: the crossing position and the
    // total distance (infinite for an infinite window).
    void ClosestCrossing(double x, double y, double& offset, double& distance) const;
};

// A window being built, with its stop given explicitly.
struct WindowCandidate : GeoWindow {
    double stop = 0.0;
};

class WindowPool {
public:
    // Blocks of `blockSize` windows (the number of edges).
    explicit WindowPool(size_t blockSize) : m_blockSize(blockSize ? blockSize : 1) {}

    GeoWindow* Allocate();
    // Takes a dropped window back, as long as at most one block's worth waits.
    void Release(GeoWindow* w)
    {
        if (m_free.size() < m_blockSize)
            m_free.push_back(w);
    }
    // Makes every window available again, keeping the blocks.
    void Reset()
    {
        m_block = 0;
        m_used = 0;
        m_free.clear();
    }
    size_t BlockCount() const { return m_blocks.size(); }

private:
    size_t m_blockSize;
    std::vector<std::unique_ptr<GeoWindow[]>> m_blocks;
    size_t m_block = 0;  // block being carved
    size_t m_used = 0;   // windows used from it
    std::vector<GeoWindow*> m_free;
};

}  // namespace geodesic
