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
    if (!stopPoints)
        return;
    m_stopVertices.reserve(stopPoints->size());
    std::vector<const GeoVertex*> seen;
    for (const GeoPoint& p : *stopPoints) {
        seen.clear();
        const GeoElement* base = p.BaseElement();
        if (!base)
            continue;  // a point on no element sees no vertex
        switch (p.type()) {
        case VERTEX:
            seen.push_back(static_cast<const GeoVertex*>(base));
            break;
        case EDGE: {
            const GeoEdge* e = static_cast<const GeoEdge*>(base);
            seen.push_back(e->va());
            seen.push_back(e->vb());
            for (unsigned k = 0; k < e->AdjacentFaces().size(); ++k)
                seen.push_back(e->AdjacentFaces()[k]->OppositeVertex(e));
            break;
        }
        case FACE: {
            const GeoFace* f = static_cast<const GeoFace*>(base);
            for (unsigned k = 0; k < 3; ++k)
                seen.push_back(f->vertex(k));
            break;
        }
        default:
            break;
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
