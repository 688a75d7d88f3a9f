// Stop list, statistics line and algorithm names shared by every geodesic
// algorithm.

#include "numerics/GeodesicAlgorithmBase.h"

#include <iostream>

namespace geodesic {

void GeodesicAlgorithmBase::SetStopConditions(const std::vector<GeoPoint>* stopPoints,
                                              double maxDistance)
{
    m_maxPropagationDistance = maxDistance;
    m_stopVertices.clear();
    const GeoPoint* first = m_pendingStopFirst;
    const GeoPoint* last = m_pendingStopLast;
    m_pendingStopFirst = m_pendingStopLast = nullptr;
    if (!first && stopPoints && !stopPoints->empty()) {
        first = stopPoints->data();
        last = first + stopPoints->size();
    }
    if (!first)
        return;
    m_stopVertices.reserve(static_cast<size_t>(last - first));
    std::vector<const GeoVertex*> seen;
    for (const GeoPoint* p = first; p != last; ++p)
        AddStopPoint(*p, seen);
}

void GeodesicAlgorithmBase::AddStopPoint(const GeoPoint& p, std::vector<const GeoVertex*>& seen)
{
    const GeoElement* base = p.BaseElement();
    if (!base)
        return;  // a point on no element sees no vertex
    if (p.type() == VERTEX) {  // the common case: the vertex itself
        const GeoVertex* v = static_cast<const GeoVertex*>(base);
        m_stopVertices.emplace_back(v, p.DistanceTo(v));
        return;
    }
    seen.clear();
    if (p.type() == EDGE) {
        const GeoEdge* e = static_cast<const GeoEdge*>(base);
        seen.push_back(e->va());
        seen.push_back(e->vb());
        for (unsigned k = 0; k < e->AdjacentFaces().size(); ++k)
            seen.push_back(e->AdjacentFaces()[k]->OppositeVertex(e));
    } else if (p.type() == FACE) {
        const GeoFace* f = static_cast<const GeoFace*>(base);
        for (unsigned k = 0; k < 3; ++k)
            seen.push_back(f->vertex(k));
    }
    const GeoVertex* best = nullptr;
    double bestDistance = kInfinity;
    for (const GeoVertex* v : seen) {
        const double d = p.DistanceTo(v);
        if (d < bestDistance) {
            bestDistance = d;
            best = v;
        }
    }
    if (best)
        m_stopVertices.emplace_back(best, bestDistance);
}

void GeodesicAlgorithmBase::PrintStats()
{
    std::cout << "propagation step took " << m_timeConsumed << " seconds " << std::endl;
}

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
