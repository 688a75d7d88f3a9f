#pragma once
// geodesic::GeodesicAlgorithmExact: exact geodesic distances by window
// propagation (the continuous-Dijkstra method of Mitchell, Mount and
// Papadimitriou in the practical form of Surazhsky et al., without window
// merging). Windows live on the edges; the queue pops the window with the
// smallest (min, start, edge id), propagates it across its faces onto the
// other two edges of each face and merges the new windows into their lists.

#include "numerics/GeodesicAlgorithmBase.h"
#include "numerics/GeodesicWindow.h"

#include <set>

namespace geodesic {

class GeodesicAlgorithmExact : public GeodesicAlgorithmBase {
public:
    explicit GeodesicAlgorithmExact(GeoMesh* mesh);

    void RunPropagation(const std::vector<GeoPoint>& sources, double maxDistance = kInfinity,
                        const std::vector<GeoPoint>* stopPoints = nullptr) override;
    void TracePath(const GeoPoint& point, std::vector<GeoPoint>& path) override;
    unsigned NearestSource(const GeoPoint& point, double& distance) override;
    void PrintStats() override;
    double DistanceAtVertex(const GeoVertex* v) override
    {
        const double d = VertexDistance(v);
        return d > m_reachedDistance ? kInfinity : d;
    }

    // Statistics of the last propagation.
    unsigned MaxQueueSize() const { return m_maxQueueSize; }
    unsigned PopCount() const { return m_popCount; }
    size_t WindowCount() const;
    // The first window of an edge's list (null before the edge is reached).
    const GeoWindow* FirstWindow(const GeoEdge* e) const { return m_lists[e->id()]; }

private:
    struct QueueOrder {
        bool operator()(const GeoWindow* a, const GeoWindow* b) const
        {
            if (a->min != b->min)
                return a->min < b->min;
            if (a->start != b->start)
                return a->start < b->start;
            if (a->edge->id() != b->edge->id())
                return a->edge->id() < b->edge->id();
            return a->serial < b->serial;
        }
    };
    enum PieceOwner : unsigned char { OLD, NEW };

    void Reset();
    void SeedSources();
    void PropagateWindow(GeoWindow* w);
    // A vertex where fans of faces meet only at the vertex passes distance
    // d on to every edge at it, as a pseudo-source of its own.
    void SpreadFromVertex(const GeoVertex* v, double d, unsigned source);
    // Candidates on the edge at angle `alpha` from the window's edge, in the
    // frame whose origin is the shared vertex (the window given in that
    // frame as [begin, end] with its pseudo-source and distance).
    unsigned ComputePropagated(double px, double py, double d, double begin, double end,
                               double alpha, double targetLength, bool firstWindow,
                               bool lastWindow, bool turnLeft, bool turnRight,
                               WindowCandidate* out) const;
    // Finishes candidates for `target` crossed through `face`: tiny pieces
    // merged, ends snapped, frame mirrored when needed, bookkeeping filled.
    void ConstructPropagated(bool invert, const GeoEdge* target, const GeoFace* face,
                             WindowCandidate* c, unsigned& n, const GeoWindow* from) const;
    // Merges up to two candidates into the edge's list and the queue.
    void UpdateListAndQueue(const GeoEdge* edge, WindowCandidate* c, unsigned n);
    // Splits the overlap of an existing window and a candidate into pieces
    // (starts in m_pieceStart, owners in m_pieceOwner); returns their count.
    unsigned IntersectWindows(const GeoWindow* existing, const WindowCandidate* candidate);

    void Enqueue(GeoWindow* w);
    bool EraseFromQueue(GeoWindow* w);

    // Distance at an end vertex of its adjacent edges (smallest over them).
    double VertexDistance(const GeoVertex* v, unsigned* source = nullptr) const;
    const GeoWindow* CoveringWindow(const GeoEdge* e, double position) const;
    // Best path to `point` through any finite window of edge e.
    const GeoWindow* BestCrossing(const GeoEdge* e, const GeoPoint& point, double& offset,
                                  double& distance) const;
    // Index of a source whose direct window covers `point`, or kNoSource.
    unsigned VisibleFromSource(const GeoPoint& point) const;

    std::vector<GeoPoint> m_sources;
    std::vector<unsigned> m_sourcesByElement;  // source indices sorted by (type, id)
    std::vector<GeoWindow*> m_lists;           // first window of each edge
    WindowPool m_pool;
    std::set<GeoWindow*, QueueOrder> m_queue;
    unsigned m_serial = 0;
    unsigned m_maxQueueSize = 0;
    unsigned m_popCount = 0;

    double m_pieceStart[5] = {0, 0, 0, 0, 0};
    PieceOwner m_pieceOwner[5] = {OLD, OLD, OLD, OLD, OLD};
};

}  // namespace geodesic
