// Queries over the windows of a finished exact propagation: the window that
// covers a point of an edge, vertex distances, the nearest source of any
// point, path tracing back to a source, and statistics.

#include "numerics/GeodesicAlgorithmExact.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace geodesic {

namespace {

// Coordinates of a point in the frame of edge e (va at the origin, vb on the
// positive x axis), with y >= 0.
void LocalCoordinates(const GeoEdge* e, const GeoPoint& p, double& x, double& y)
{
    const double L = e->length();
    const double d0 = p.DistanceTo(e->va());
    // Points within 1e-50 of va map to the origin; on a zero-length edge the whole distance to va
    // goes into y, so later distance tests still see how far the point is.
    if (d0 < 1e-50 || L <= 0.0) {
        x = 0.0;
        y = L <= 0.0 ? d0 : 0.0;
        return;
    }
    const double d1 = p.DistanceTo(e->vb());
    // A point on vb lands exactly at (L, 0), with no rounding from the formula below.
    if (d1 < 1e-50) {
        x = L;
        y = 0.0;
        return;
    }
    // The circles of radius d0 around va and d1 around vb meet at this x. For example, L = 2 and
    // d0 = d1 = sqrt(2) give x = 1 and y = 1.
    x = L / 2.0 + (d0 * d0 - d1 * d1) / (2.0 * L);
    // Rounding can make d0*d0 - x*x slightly negative for points near the edge's line; clamping to
    // 0 keeps sqrt from returning NaN.
    y = std::sqrt(std::max(0.0, d0 * d0 - x * x));
}

}  // namespace

// Returns the first window in list order whose Stop() is at or past `position`, so a window ending
// exactly at `position` wins over the one after it. The result is null when the edge has no
// windows or all of them stop before `position`.
const GeoWindow* GeodesicAlgorithmExact::CoveringWindow(const GeoEdge* e, double position) const
{
    const GeoWindow* p = m_lists[e->id()];
    while (p && p->Stop() < position)
        p = p->next;
    return p;
}

// Reads the signal at the end of each adjacent edge that touches v (offset 0 or the full length)
// and keeps the smallest. `source` is written only when a smaller value is found, so it stays
// untouched and the result is kInfinity when no edge has a covering window.
double GeodesicAlgorithmExact::VertexDistance(const GeoVertex* v, unsigned* source) const
{
    double best = kInfinity;
    for (unsigned k = 0; k < v->AdjacentEdges().size(); ++k) {
        const GeoEdge* e = v->AdjacentEdges()[k];
        const double position = e->va() == v ? 0.0 : e->length();
        const GeoWindow* w = CoveringWindow(e, position);
        if (!w)
            continue;
        const double d = w->Signal(position);
        if (d < best) {
            best = d;
            if (source)
                *source = w->source;
        }
    }
    return best;
}

const GeoWindow* GeodesicAlgorithmExact::BestCrossing(const GeoEdge* e, const GeoPoint& point,
                                                      double& offset, double& distance) const
{
    double x, y;
    // The point is moved into the edge's frame, so each window can measure its shortest crossing
    // to it. Windows that are not finite are skipped; when none is left, the result is null and
    // `offset` is not written.
    LocalCoordinates(e, point, x, y);
    distance = kInfinity;
    const GeoWindow* best = nullptr;
    for (const GeoWindow* w = m_lists[e->id()]; w; w = w->next) {
        if (!w->IsFinite())
            continue;
        double o, d;
        w->ClosestCrossing(x, y, o, d);
        if (d < distance) {
            distance = d;
            offset = o;
            best = w;
        }
    }
    return best;
}

unsigned GeodesicAlgorithmExact::NearestSource(const GeoPoint& point, double& distance)
{
    distance = kInfinity;
    unsigned source = kNoSource;
    // A point with no base element skips every case and ends with kNoSource and an infinite
    // distance.
    const GeoElement* base = point.BaseElement();
    if (base) {
        switch (point.type()) {
        case VERTEX:
            distance = VertexDistance(static_cast<const GeoVertex*>(base), &source);
            break;
        case EDGE: {
            const GeoEdge* e = static_cast<const GeoEdge*>(base);
            // The offset along the edge is the distance from va, clamped to the length so that
            // rounding cannot push it past vb.
            const double position = std::min(point.DistanceTo(e->va()), e->length());
            const GeoWindow* w = CoveringWindow(e, position);
            if (w && w->IsFinite()) {
                distance = w->Signal(position);
                source = w->source;
            }
            break;
        }
        case FACE: {
            const GeoFace* f = static_cast<const GeoFace*>(base);
            // A face point is reached through the best crossing of any of its three edges.
            for (unsigned k = 0; k < 3; ++k) {
                double offset, d;
                const GeoWindow* w = BestCrossing(f->edge(k), point, offset, d);
                if (w && d < distance) {
                    distance = d;
                    source = w->source;
                }
            }
            // Sources inside the face are seen in a straight line.
            auto lo = std::lower_bound(m_sourcesByElement.begin(), m_sourcesByElement.end(), f->id(),
                                       [this](unsigned s, int id) {
                                           // Orders sources by the pair (type, base id), with id
                                           // -1 for a source lacking a base element. This only
                                           // works because m_sourcesByElement is sorted by that
                                           // same key, so lower_bound lands on the first FACE
                                           // source of this face.
                                           return std::make_pair(static_cast<int>(m_sources[s].type()),
                                                                 m_sources[s].BaseElement()
                                                                     ? m_sources[s].BaseElement()->id()
                                                                     : -1) <
                                                  std::make_pair(static_cast<int>(FACE), id);
                                       });
            // Sources of the same face are adjacent in the sorted list, so the scan stops at the
            // first entry with another type or face.
            for (; lo != m_sourcesByElement.end(); ++lo) {
                const GeoPoint& s = m_sources[*lo];
                if (s.type() != FACE || s.BaseElement()->id() != f->id())
                    break;
                const double d = point.DistanceTo(s);
                if (d < distance) {
                    distance = d;
                    source = *lo;
                }
            }
            break;
        }
        default:
            break;
        }
    }
    // Points beyond m_reachedDistance were not settled when the propagation stopped. They are
    // reported as unreached, the same as a point no window covers.
    if (source == kNoSource || distance > m_reachedDistance || distance >= kInfinity) {
        distance = kInfinity;
        return kNoSource;
    }
    return source;
}

unsigned GeodesicAlgorithmExact::VisibleFromSource(const GeoPoint& point) const
{
    const GeoElement* base = point.BaseElement();
    if (!base)
        return kNoSource;
    // An edge point is seen in a straight line exactly when its covering window comes straight
    // from a source. Face points and points without a base element always return kNoSource.
    if (point.type() == EDGE) {
        const GeoEdge* e = static_cast<const GeoEdge*>(base);
        const GeoWindow* w = CoveringWindow(e, std::min(point.DistanceTo(e->va()), e->length()));
        return w && w->direction == GeoWindow::FROM_SOURCE ? w->source : kNoSource;
    }
    if (point.type() == VERTEX) {
        // A direct window that gives the vertex its distance: the straight
        // segment to that source is the rest of the path.
        const GeoVertex* v = static_cast<const GeoVertex*>(base);
        const double best = VertexDistance(v);
        unsigned source = kNoSource;
        double bestDirect = kInfinity;
        for (unsigned k = 0; k < v->AdjacentEdges().size(); ++k) {
            const GeoEdge* e = v->AdjacentEdges()[k];
            const double position = e->va() == v ? 0.0 : e->length();
            const GeoWindow* w = CoveringWindow(e, position);
            if (w && w->direction == GeoWindow::FROM_SOURCE && w->Signal(position) < bestDirect) {
                bestDirect = w->Signal(position);
                source = w->source;
            }
        }
        // The direct window must also match the vertex's overall distance, within a relative
        // tolerance. For example, best = 10 allows bestDirect up to 10 + 1.1e-11.
        if (source != kNoSource && bestDirect <= best + 1e-12 * (1.0 + best))
            return source;
    }
    return kNoSource;
}

void GeodesicAlgorithmExact::TracePath(const GeoPoint& point, std::vector<GeoPoint>& path)
{
    path.clear();
    double distance;
    unsigned source = NearestSource(point, distance);
    // Distances of 5e99 or more count as unreached, and the path is left empty.
    if (source == kNoSource || distance >= 5e99)
        return;
    path.push_back(point);

    bool direct = false;
    // The path is a single straight segment when the nearest source lies in the same face and is
    // no farther away in a straight line than the found distance.
    if (point.type() == FACE) {  // straight to a source in the same face?
        const GeoPoint& s = m_sources[source];
        direct = s.type() == FACE && s.BaseElement() == point.BaseElement() &&
                 point.DistanceTo(s) <= distance;
    }

    // Each step moves to an edge crossing with a strictly smaller remaining
    // distance; the bound only guards against rounding cycles.
    const size_t limit = 4 * (m_mesh->Edges().size() + m_mesh->Vertices().size()) + 16;
    std::vector<const GeoEdge*> edges;
    for (size_t step = 0; !direct && step < limit; ++step) {
        // Once the last point sees its source directly, the walk stops; the source is appended
        // after the loop.
        const unsigned visible = VisibleFromSource(path.back());
        if (visible != kNoSource) {
            source = visible;
            break;
        }
        const GeoPoint& q = path.back();
        edges.clear();
        const GeoElement* base = q.BaseElement();
        // The candidate edges are the faces' edges that can be crossed from the current point: the
        // opposite edge of each face around a vertex, the other two edges of each face beside an
        // edge, or all three edges of a face.
        if (q.type() == VERTEX) {
            const GeoVertex* v = static_cast<const GeoVertex*>(base);
            for (unsigned k = 0; k < v->AdjacentFaces().size(); ++k)
                edges.push_back(v->AdjacentFaces()[k]->OppositeEdge(v));
        } else if (q.type() == EDGE) {
            const GeoEdge* e = static_cast<const GeoEdge*>(base);
            for (unsigned k = 0; k < e->AdjacentFaces().size(); ++k) {
                const GeoFace* f = e->AdjacentFaces()[k];
                for (unsigned s = 0; s < 3; ++s)
                    if (f->edge(s) != e)
                        edges.push_back(f->edge(s));
            }
        } else if (q.type() == FACE) {
            for (unsigned s = 0; s < 3; ++s)
                edges.push_back(static_cast<const GeoFace*>(base)->edge(s));
        }

        const GeoWindow* best = nullptr;
        double bestDistance = kInfinity, bestOffset = 0.0;
        for (const GeoEdge* e : edges) {
            double offset, d;
            const GeoWindow* w = BestCrossing(e, q, offset, d);
            if (w && d < bestDistance) {
                best = w;
                bestDistance = d;
                bestOffset = offset;
            }
        }
        // No finite window on any candidate edge ends the walk where it is.
        if (!best)
            break;
        source = best->source;
        const GeoEdge* e = best->edge;
        // Crossings within kSmallestWindowRatio of an edge's length from an end snap to that
        // vertex, so the next step uses the vertex's faces. Otherwise the point is stored with its
        // fraction along the edge.
        const double eps = kSmallestWindowRatio * e->length();
        if (bestOffset < eps)
            path.push_back(GeoPoint(e->va()));
        else if (bestOffset > e->length() - eps)
            path.push_back(GeoPoint(e->vb()));
        else
            path.push_back(GeoPoint(e, bestOffset / e->length()));
    }

    // `source` is the last crossing's source, or the directly visible one. It is appended unless
    // the path already ends on it.
    const GeoPoint& s = m_sources[source];
    if (s.DistanceTo(path.back()) > 0.0)
        path.push_back(s);
}

size_t GeodesicAlgorithmExact::WindowCount() const
{
    size_t n = 0;
    for (const GeoWindow* head : m_lists)
        for (const GeoWindow* w = head; w; w = w->next)
            ++n;
    return n;
}

void GeodesicAlgorithmExact::PrintStats()
{
    GeodesicAlgorithmBase::PrintStats();
    const size_t N = WindowCount();
    const size_t E = m_mesh->Edges().size();
    // The memory figure is an estimate from the edge count and the window count, shown in millions
    // of bytes.
    std::cout << "uses about " << (E * 8.0 + N * 56.0) / 1e6 << "Mb of memory" << std::endl;
    // A mesh with no edges reports 0 windows per edge rather than dividing by zero.
    std::cout << N << " total intervals, or " << (E ? static_cast<double>(N) / E : 0.0)
              << " intervals per edge" << std::endl;
    std::cout << "maximum interval queue size is " << m_maxQueueSize << std::endl;
    std::cout << "number of interval propagations is " << m_popCount << std::endl;
}

}  // namespace geodesic
