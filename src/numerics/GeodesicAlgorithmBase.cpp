// Stop list, statistics line and algorithm names shared by every geodesic
// algorithm.

#include "numerics/GeodesicAlgorithmBase.h"

#include <iostream>

namespace geodesic {

// Takes the pending stop range, if any, and clears it so that it applies to this call only; when a
// range was pending or `stopPoints` is null, no stop vertices are collected.
void GeodesicAlgorithmBase::SetStopConditions(const std::vector<GeoPoint>* stopPoints,
                                              double maxDistance)
{
    m_maxPropagationDistance = maxDistance;
    m_stopVertices.clear();
    m_stopFirst = m_pendingStopFirst;
    m_stopLast = m_pendingStopLast;
    m_pendingStopFirst = m_pendingStopLast = nullptr;
    if (m_stopFirst || !stopPoints)
        return;
    m_stopVertices.reserve(stopPoints->size());
    for (const GeoPoint& p : *stopPoints) {
        // Each stop point becomes its nearest nearby vertex and that distance; points lying on no
        // element give a null vertex and are dropped.
        const std::pair<const GeoVertex*, double> stop = StopPairOf(p);
        if (stop.first)
            m_stopVertices.push_back(stop);
    }
}

// Candidates are the vertex itself, an edge's two ends plus the vertex opposite it in each
// adjacent face, or a face's three corners; the strict comparison keeps the first candidate on a
// tie.
GeodesicAlgorithmBase::StopPair GeodesicAlgorithmBase::StopPairOf(const GeoPoint& p)
{
    const GeoElement* base = p.BaseElement();
    if (!base)
        return {nullptr, kInfinity};  // a point on no element sees no vertex
    if (p.type() == VERTEX) {  // the common case: the vertex itself
        const GeoVertex* v = static_cast<const GeoVertex*>(base);
        return {v, p.DistanceTo(v)};
    }
    const GeoVertex* seen[4];
    unsigned n = 0;
    if (p.type() == EDGE) {
        const GeoEdge* e = static_cast<const GeoEdge*>(base);
        seen[n++] = e->va();
        seen[n++] = e->vb();
        // The `n < 4` test keeps the four-entry `seen` array in bounds.
        for (unsigned k = 0; k < e->AdjacentFaces().size() && n < 4; ++k)
            seen[n++] = e->AdjacentFaces()[k]->OppositeVertex(e);
    } else if (p.type() == FACE) {
        const GeoFace* f = static_cast<const GeoFace*>(base);
        for (unsigned k = 0; k < 3; ++k)
            seen[n++] = f->vertex(k);
    }
    std::pair<const GeoVertex*, double> best{nullptr, kInfinity};
    for (unsigned k = 0; k < n; ++k) {
        const double d = p.DistanceTo(seen[k]);
        if (d < best.second)
            best = {seen[k], d};
    }
    return best;
}

void GeodesicAlgorithmBase::PrintStats()
{
    std::cout << "propagation step took " << m_timeConsumed << " seconds " << std::endl;
}

// Any type value other than the three listed gives "undefined".
std::string GeodesicAlgorithmBase::AlgorithmName() const
{
    switch (m_type) {
    case EXACT:
        return "exact";
    case DIJKSTRA:
        return "dijkstra";
    case SUBDIVISION:
        return "subdivision";
    default:
        return "undefined";
    }
}

}  // namespace geodesic
