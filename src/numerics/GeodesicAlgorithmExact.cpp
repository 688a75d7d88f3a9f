// Exact window propagation: seeding, the propagation loop, the propagation of
// one window across a face and the merge of new windows into an edge's list.
// The queries over the finished windows are in
// GeodesicAlgorithmExactQueries.cpp.

#include "numerics/GeodesicAlgorithmExact.h"

#include <algorithm>
#include <iostream>

namespace geodesic {

namespace {

// Enqueue leaves a window whose min is above this unqueued, and IntersectWindows treats an
// existing window above it as empty, so that a candidate simply takes over its overlap.
constexpr double kInfiniteMin = 1e99;  // windows with a larger min are "not reached"

// Position along the target edge (at angle alpha from the window's edge, both
// leaving the origin) where the ray from the pseudo-source through (start, 0)
// crosses it; -1 when it does not cross it in the forward direction.
double PositiveIntersection(double start, double px, double py, double sinAlpha, double cosAlpha)
{
    // The frame has the origin at the shared vertex and the window's edge along +x. Solving
    // pseudo-source + s·((start,0) − pseudo-source) = t·(cosAlpha, sinAlpha) gives t = (−py·start)
    // / (sinAlpha·(px − start) − cosAlpha·py). Example: alpha 90°, pseudo-source (1, −1), start
    // 0.5 gives denominator 0.5 and numerator 0.5, so t = 1. A negative denominator means the ray
    // turns away from the target edge.
    const double denominator = sinAlpha * (px - start) - cosAlpha * py;
    if (denominator < 0.0)
        return -1.0;
    const double numerator = -py * start;
    // A ray starting at the origin crosses at the shared vertex itself; this test comes before the
    // near-zero denominator test, so such a ray counts as hitting position 0 and not as parallel.
    if (numerator < 1e-30)
        return 0.0;
    // A near-parallel ray never meets the target edge.
    if (denominator < 1e-30)
        return -1.0;
    return numerator / denominator;
}

// Copies a window's data without its queue membership.
void CopyWindow(GeoWindow* dst, const GeoWindow& src)
{
    *dst = src;
    // Enqueue and EraseFromQueue trust this flag, so a copy must not claim the source's place in
    // m_queue.
    dst->queued = false;
}

}  // namespace

// Each edge gets one list head (null until a window lands on it) and the pool is sized by the edge
// count.
GeodesicAlgorithmExact::GeodesicAlgorithmExact(GeoMesh* mesh)
    : GeodesicAlgorithmBase(mesh), m_lists(mesh->Edges().size(), nullptr), m_pool(mesh->Edges().size())
{
    m_type = EXACT;
}

// Resetting the pool drops every window of the previous run at once, so every list head must be
// nulled with it.
void GeodesicAlgorithmExact::Reset()
{
    m_pool.Reset();
    std::fill(m_lists.begin(), m_lists.end(), nullptr);
    m_queue.clear();
    m_reachedDistance = kInfinity;
    m_serial = 0;
    m_maxQueueSize = 0;
    m_popCount = 0;
}

void GeodesicAlgorithmExact::Enqueue(GeoWindow* w)
{
    // Such a window has never been reached and never propagates, so it stays out of the queue.
    if (w->min > kInfiniteMin) {
        w->queued = false;
        return;
    }
    // Each insertion gets a new, increasing serial number.
    w->serial = m_serial++;
    // queued records whether the set accepted the window; a window it rejects as equivalent to one
    // already held stays marked unqueued.
    w->queued = m_queue.insert(w).second;
}

// The return value tells UpdateListAndQueue whether the window was still waiting, which decides
// whether the pieces it keeps are queued again.
bool GeodesicAlgorithmExact::EraseFromQueue(GeoWindow* w)
{
    if (!w->queued)
        return false;
    m_queue.erase(w);
    w->queued = false;
    return true;
}

void GeodesicAlgorithmExact::RunPropagation(const std::vector<GeoPoint>& sources, double maxDistance,
                                            const std::vector<GeoPoint>* stopPoints)
{
    StartTimer();
    Reset();
    m_sources = sources;
    // Source indices are stably sorted by (point type, base element id), with -1 for a point on no
    // element, so sources on one element stay in source-list order.
    m_sourcesByElement.resize(m_sources.size());
    for (unsigned i = 0; i < m_sources.size(); ++i)
        m_sourcesByElement[i] = i;
    auto key = [this](unsigned i) {
        const GeoElement* b = m_sources[i].BaseElement();
        return std::make_pair(static_cast<int>(m_sources[i].type()), b ? b->id() : -1);
    };
    std::stable_sort(m_sourcesByElement.begin(), m_sourcesByElement.end(),
                     [&](unsigned a, unsigned b) { return key(a) < key(b); });
    // The stop list and maximum distance must be in place before seeding, since the loop tests
    // them from the first pops on.
    SetStopConditions(stopPoints, maxDistance);

    SeedSources();

    auto distanceAtVertex = [this](const GeoVertex* v) { return VertexDistance(v); };
    unsigned satisfied = 0;
    while (!m_queue.empty()) {
        // Peak queue size, kept for the statistics.
        m_maxQueueSize = std::max(m_maxQueueSize, static_cast<unsigned>(m_queue.size()));
        ++m_popCount;
        // m_popCount is raised first, so the test runs before pops 10, 20, 30, ...; a window that
        // ends the run stays queued, and its min becomes the reached distance.
        if (m_popCount % 10 == 0 &&
            StopConditionsMet((*m_queue.begin())->min, satisfied, distanceAtVertex))
            break;
        GeoWindow* w = *m_queue.begin();
        m_queue.erase(m_queue.begin());
        w->queued = false;
        PropagateWindow(w);
    }
    // kInfinity when the queue ran dry, so everything reachable was covered.
    m_reachedDistance = m_queue.empty() ? kInfinity : (*m_queue.begin())->min;
    StopTimer();
}

void GeodesicAlgorithmExact::SeedSources()
{
    std::vector<const GeoEdge*> edges;
    for (unsigned i = 0; i < m_sources.size(); ++i) {
        const GeoPoint& s = m_sources[i];
        const GeoElement* base = s.BaseElement();
        // A source on no element seeds nothing.
        if (!base)
            continue;
        edges.clear();
        switch (s.type()) {
        case VERTEX:
            for (unsigned k = 0; k < base->AdjacentEdges().size(); ++k)
                edges.push_back(base->AdjacentEdges()[k]);
            break;
        case EDGE:
            edges.push_back(static_cast<const GeoEdge*>(base));
            break;
        case FACE:
            for (unsigned k = 0; k < 3; ++k)
                edges.push_back(static_cast<const GeoFace*>(base)->edge(k));
            break;
        default:
            break;
        }
        for (const GeoEdge* e : edges) {
            // A seed window spans its whole edge with zero extra distance, its pseudo-source given
            // in the edge frame where va is at (0,0) and vb at (L,0).
            WindowCandidate c;
            const double L = e->length();
            c.start = 0.0;
            c.stop = L;
            c.d = 0.0;
            c.edge = e;
            c.source = i;
            c.direction = GeoWindow::FROM_SOURCE;
            const double d0 = s.DistanceTo(e->va());
            const double d1 = s.DistanceTo(e->vb());
            if (d0 < 1e-50) {
                c.px = 0.0;
                c.py = 0.0;
            } else if (d1 < 1e-50) {
                c.px = L;
                c.py = 0.0;
            } else if (L <= 0.0) {
                c.px = 0.0;
                c.py = -d0;
            } else {
                // Circle intersection: px = (L² + d0² − d1²) / (2L), py = −sqrt(d0² − px²),
                // clamped at zero. Example: L = 2 and d0 = d1 = √2 give px = 1, py = −1.
                c.px = L / 2.0 + (d0 * d0 - d1 * d1) / (2.0 * L);
                c.py = -std::sqrt(std::max(0.0, d0 * d0 - c.px * c.px));
            }
            UpdateListAndQueue(e, &c, 1);
        }
    }
}

void GeodesicAlgorithmExact::PropagateWindow(GeoWindow* w)
{
    const GeoEdge* edge = w->edge;
    const double L = edge->length();
    const double start = w->start;
    const double stop = w->Stop();
    // Only an exact 0.0 counts; ConstructPropagated snaps starts within eps of 0 to exactly 0.0,
    // so such windows still count as touching va.
    const bool firstWindow = start == 0.0;
    // No record follows, so this window reaches vb.
    const bool lastWindow = w->next == nullptr;
    // Only a saddle or boundary vertex may serve as a new pseudo-source round its corner, see
    // ComputePropagated.
    const bool turnLeft = edge->va()->SaddleOrBoundary();
    const bool turnRight = edge->vb()->SaddleOrBoundary();
    WindowCandidate c[2];

    // Windows cross from face to face over edges only; where fans touch at a
    // single vertex, the vertex carries the distance over.
    if (firstWindow && edge->va()->JoinsSeveralFans())
        SpreadFromVertex(edge->va(), w->Signal(0.0), w->source);
    if (lastWindow && edge->vb()->JoinsSeveralFans())
        SpreadFromVertex(edge->vb(), w->Signal(L), w->source);

    // On a boundary edge the direction test is skipped, so its faces are always entered; a window
    // whose direction matches no face index enters every face.
    for (unsigned i = 0; i < edge->AdjacentFaces().size(); ++i) {
        if (!edge->IsBoundary() && i == w->direction)
            continue;  // never back into the face the window came from
        const GeoFace* face = edge->AdjacentFaces()[i];

        // First the face's other edge at va, measured with va at the origin.
        const GeoEdge* target = face->NextEdge(edge, edge->va());
        unsigned n = ComputePropagated(w->px, w->py, w->d, start, stop, face->VertexAngle(edge->va()),
                                       target->length(), firstWindow, lastWindow, turnLeft, turnRight, c);
        // When the rays end on the edge at va before its far end, none of
        // them reaches the edge at vb.
        bool propagateRight = true;
        if (n) {
            // Example: a candidate stopping at 0.7 of a target of length 1 means the rays end on
            // this edge before its far end, so the edge at vb gets nothing.
            if (c[n - 1].stop != target->length())
                propagateRight = false;
            // ComputePropagated measures from the shared vertex; invert when the target's own va
            // is the other end.
            ConstructPropagated(target->va() != edge->va(), target, face, c, n, w);
            UpdateListAndQueue(target, c, n);
        }
        if (!propagateRight)
            continue;

        target = face->NextEdge(edge, edge->vb());
        // The same routine serves vb by mirroring: x becomes L − x, begin and end swap, and so do
        // the first/last and turn flags.
        n = ComputePropagated(L - w->px, w->py, w->d, L - stop, L - start, face->VertexAngle(edge->vb()),
                              target->length(), lastWindow, firstWindow, turnRight, turnLeft, c);
        if (n) {
            ConstructPropagated(target->va() != edge->vb(), target, face, c, n, w);
            UpdateListAndQueue(target, c, n);
        }
    }
}

void GeodesicAlgorithmExact::SpreadFromVertex(const GeoVertex* v, double d, unsigned source)
{
    for (unsigned k = 0; k < v->AdjacentEdges().size(); ++k) {
        const GeoEdge* e = v->AdjacentEdges()[k];
        WindowCandidate c;
        c.start = 0.0;
        c.stop = e->length();
        c.d = d;
        // The pseudo-source is v itself, at whichever end of e it is, and d carries v's distance.
        c.px = e->va() == v ? 0.0 : e->length();
        c.py = 0.0;
        c.edge = e;
        c.source = source;
        // Not a window straight from a source: traced paths go through v.
        c.direction = GeoWindow::UNDEFINED_DIRECTION;
        UpdateListAndQueue(e, &c, 1);
    }
}

// Returns 0, 1 or 2 candidates for the target edge, in a frame with the shared vertex at the
// origin. A pseudo-source (px, py) maps into the target's frame by rotating by −alpha, as at 611
// and 612.
unsigned GeodesicAlgorithmExact::ComputePropagated(double px, double py, double d, double begin,
                                                   double end, double alpha, double L,
                                                   bool firstWindow, bool lastWindow, bool turnLeft,
                                                   bool turnRight, WindowCandidate* out) const
{
    WindowCandidate* p = out;
    const double sinAlpha = std::sin(alpha);
    const double cosAlpha = std::cos(alpha);

    if (std::fabs(py) <= 1e-30) {  // the pseudo-source lies on the edge line
        // The pseudo-source lies at or behind the origin: the origin then lies on its ray, d − px
        // is its distance there (px ≤ 0), and the origin becomes the new pseudo-source.
        if (firstWindow && px <= 0.0) {
            p->start = 0.0;
            p->stop = L;
            p->d = d - px;
            p->px = 0.0;
            p->py = 0.0;
            return 1;
        }
        // Past the window's end: the point (end, 0), rotated into the target frame, becomes the
        // pseudo-source at distance d + px − end.
        if (lastWindow && px >= end) {
            p->start = 0.0;
            p->stop = L;
            p->d = d + px - end;
            p->px = end * cosAlpha;
            p->py = -end * sinAlpha;
            return 1;
        }
        if (px >= begin && px <= end) {  // a source inside the window itself
            p->start = 0.0;
            p->stop = L;
            p->d = d;
            p->px = px * cosAlpha;
            p->py = -px * sinAlpha;
            return 1;
        }
        // A pseudo-source on the edge line but outside the window lights nothing.
        return 0;
    }

    // For the first window L1 is 0 unless the target edge lies round the
    // corner of the shared vertex, which only a saddle or boundary vertex
    // can then serve as a pseudo-source.
    const double L1 = PositiveIntersection(begin, px, py, sinAlpha, cosAlpha);
    // The ray through the window's start misses the target edge.
    if (L1 < 0.0 || L1 >= L) {
        // A first window at a turn vertex still lights the whole target from the origin, adding
        // the straight distance from the pseudo-source to it.
        if (firstWindow && turnLeft) {
            p->start = 0.0;
            p->stop = L;
            p->d = d + std::sqrt(px * px + py * py);
            p->px = 0.0;
            p->py = 0.0;
            return 1;
        }
        return 0;
    }

    const double L2 = PositiveIntersection(end, px, py, sinAlpha, cosAlpha);
    p->start = L1;
    p->d = d;
    p->px = cosAlpha * px + sinAlpha * py;
    p->py = -sinAlpha * px + cosAlpha * py;
    // The ray through the window's end misses the target, so the candidate runs to the target's
    // end.
    if (L2 < 0.0 || L2 >= L) {
        p->stop = L;
        return 1;
    }
    p->stop = L2;
    // A second candidate exists only for a last window whose far vertex may turn.
    if (!(lastWindow && turnRight))
        return 1;

    // The far end vertex of the window lights the rest of the target edge.
    p = out + 1;
    p->start = L2;
    p->stop = L;
    const double dx = px - end;
    // The far end (end, 0) is the new pseudo-source, its distance d plus the straight distance
    // from the old pseudo-source to it.
    p->d = d + std::sqrt(dx * dx + py * py);
    p->px = end * cosAlpha;
    p->py = -end * sinAlpha;
    return 2;
}

void GeodesicAlgorithmExact::ConstructPropagated(bool invert, const GeoEdge* target, const GeoFace* face,
                                                 WindowCandidate* c, unsigned& n, const GeoWindow* from) const
{
    const double L = target->length();
    // n is updated in place when a sliver is merged away.
    const double eps = kSmallestWindowRatio * L;

    if (n == 2) {  // a sliver joins its neighbour to avoid precision trouble
        const double lo = std::min(c[0].start, c[1].start);
        const double hi = std::max(c[0].stop, c[1].stop);
        // A sliver first candidate hands the whole span to the second candidate's data; a sliver
        // second one is dropped and the first covers both.
        if (c[0].stop - c[0].start < eps) {
            c[0] = c[1];
            n = 1;
            c[0].start = lo;
            c[0].stop = hi;
        } else if (c[1].stop - c[1].start < eps) {
            n = 1;
            c[0].start = lo;
            c[0].stop = hi;
        }
    }

    WindowCandidate* first = &c[0];
    WindowCandidate* second = &c[n - 1];
    if (n == 2 && c[1].start < c[0].start)
        std::swap(first, second);
    // Ends within eps of a vertex snap to it exactly, which PropagateWindow's exact start == 0.0
    // test relies on.
    if (first->start < eps)
        first->start = 0.0;
    if (L - second->stop < eps)
        second->stop = L;

    // Records which face of the target the window came from, so PropagateWindow does not send it
    // back into that face.
    const unsigned char direction =
        target->AdjacentFaces()[0] == face ? GeoWindow::FROM_FACE_0 : GeoWindow::FROM_FACE_1;
    for (unsigned i = 0; i < n; ++i) {
        c[i].next = nullptr;
        c[i].edge = target;
        c[i].direction = direction;
        c[i].source = from->source;
        c[i].queued = false;
        c[i].min = 0.0;  // computed when merged
    }
    // Mirrors the candidates into the target's own frame with its va at 0; py keeps its sign, and
    // the swap keeps the candidates in increasing order.
    if (invert) {
        for (unsigned i = 0; i < n; ++i) {
            const double s = L - c[i].stop;
            c[i].stop = L - c[i].start;
            c[i].start = s;
            c[i].px = L - c[i].px;
        }
        if (n == 2)
            std::swap(c[0], c[1]);
    }
}

void GeodesicAlgorithmExact::UpdateListAndQueue(const GeoEdge* edge, WindowCandidate* c, unsigned n)
{
    const double L = edge->length();
    const double eps = kSmallestWindowRatio * L;
    // Each list covers [0, L] with records in increasing start order; unreached stretches are
    // empty windows.
    GeoWindow*& head = m_lists[edge->id()];

    if (!head) {  // first windows of the edge; gaps stay infinite
        WindowCandidate* first = &c[0];
        WindowCandidate* second = &c[n - 1];
        if (n == 2 && c[1].start < c[0].start)
            std::swap(first, second);
        // Each window's min is computed from its extent, here up to its own stop.
        first->ComputeMin(first->stop);
        if (n == 2)
            second->ComputeMin(second->stop);

        GeoWindow** p = &head;
        // A leading empty record covers [0, start) when the candidates do not begin at va.
        if (first->start > 0.0) {
            *p = m_pool.Allocate();
            (*p)->InitEmpty(edge);
            p = &(*p)->next;
        }
        *p = m_pool.Allocate();
        CopyWindow(*p, *first);
        (*p)->next = nullptr;
        Enqueue(*p);
        if (n == 2) {
            p = &(*p)->next;
            *p = m_pool.Allocate();
            CopyWindow(*p, *second);
            (*p)->next = nullptr;
            Enqueue(*p);
        }
        // A trailing empty record covers the rest up to L.
        if (second->stop < L) {
            p = &(*p)->next;
            *p = m_pool.Allocate();
            (*p)->InitEmpty(edge);
            (*p)->start = second->stop;
        }
        return;
    }

    for (unsigned i = 0; i < n; ++i) {
        WindowCandidate* q = &c[i];
        // previous holds candidate data whose end is not yet known, so its min is computed and it
        // is queued only once the record bounding it on the right is fixed.
        GeoWindow* previous = nullptr;  // a new window still growing to the right
        GeoWindow* p = head;
        // Windows ending before the candidate begins (within eps) are left alone.
        while (p && p->Stop() - eps < q->start)
            p = p->next;

        while (p && p->start < q->stop - eps) {
            // Fills m_pieceOwner and m_pieceStart with the pieces that now cover p's span.
            const unsigned N = IntersectWindows(p, q);
            if (N == 1) {
                if (m_pieceOwner[0] == OLD) {  // p is better everywhere: keep it
                    if (previous) {
                        previous->next = p;
                        previous->ComputeMin(p->start);
                        Enqueue(previous);
                        previous = nullptr;
                    }
                    p = p->next;
                } else if (previous) {  // the growing window swallows p
                    previous->next = p->next;
                    EraseFromQueue(p);
                    m_pool.Release(p);
                    p = previous->next;
                } else {  // p's record becomes the growing window
                    previous = p;
                    GeoWindow* after = p->next;
                    EraseFromQueue(p);
                    CopyWindow(previous, *q);
                    previous->start = m_pieceStart[0];
                    previous->next = after;
                    p = after;
                }
                continue;
            }

            const GeoWindow old = *p;
            const bool wasQueued = EraseFromQueue(p);
            // At most five pieces: one before the overlap, up to three within it and one after.
            GeoWindow* pieces[5];
            for (unsigned j = 1; j < N; ++j)
                pieces[j] = m_pool.Allocate();

            if (m_pieceOwner[0] == OLD) {
                if (previous) {
                    previous->next = p;
                    previous->ComputeMin(p->start);
                    Enqueue(previous);
                    previous = nullptr;
                }
                pieces[0] = p;
                p->next = pieces[1];
                p->start = m_pieceStart[0];
            } else if (previous) {
                pieces[0] = previous;
                previous->next = pieces[1];
                m_pool.Release(p);
                previous = nullptr;
            } else {
                pieces[0] = p;
                CopyWindow(p, *q);
                p->next = pieces[1];
                p->start = m_pieceStart[0];
            }

            for (unsigned j = 1; j < N; ++j) {
                GeoWindow* cur = pieces[j];
                CopyWindow(cur, m_pieceOwner[j] == OLD ? old : static_cast<const GeoWindow&>(*q));
                // The last piece links to whatever followed p.
                cur->next = (j == N - 1) ? old.next : pieces[j + 1];
                cur->start = m_pieceStart[j];
            }

            for (unsigned j = 0; j < N; ++j) {
                // A last piece owned by the candidate may keep growing into the next record.
                if (j == N - 1 && m_pieceOwner[j] == NEW) {
                    previous = pieces[j];
                } else {
                    GeoWindow* cur = pieces[j];
                    cur->ComputeMin(cur->Stop());
                    // A piece left to a window that was already popped does
                    // not propagate again.
                    if (m_pieceOwner[j] == NEW || wasQueued)
                        Enqueue(cur);
                }
            }
            // old.next is taken from the copy, since p's record may have been reused or released.
            p = old.next;
        }

        if (previous) {
            // The growing window ends where the next record starts.
            previous->ComputeMin(previous->Stop());
            Enqueue(previous);
        }
    }
}

// Splits zero's span into runs owned by zero's data (OLD) or the candidate's (NEW), neighbouring
// runs differing in owner inside the overlap, and returns their count.
unsigned GeodesicAlgorithmExact::IntersectWindows(const GeoWindow* zero, const WindowCandidate* one)
{
    const double L = one->edge->length();
    const double eps = kSmallestWindowRatio * L;
    const double zeroStop = zero->Stop();
    unsigned N = 0;

    if (zero->min > kInfiniteMin) {  // the candidate takes the whole overlap
        m_pieceStart[0] = zero->start;
        if (zero->start < one->start - eps) {
            m_pieceOwner[0] = OLD;
            m_pieceStart[1] = one->start;
            m_pieceOwner[1] = NEW;
            N = 2;
        } else {
            m_pieceOwner[0] = NEW;
            N = 1;
        }
        if (zeroStop > one->stop + eps) {
            m_pieceOwner[N] = OLD;
            m_pieceStart[N++] = one->stop;
        }
        return N;
    }

    // Points where d0 + |x - s0| = d1 + |x - s1| (s = pseudo-sources), from
    // the quadratic obtained by squaring twice.
    const double smallEps = 1e-8 * L;
    // Squaring d0 + s0 = d1 + s1 twice, with s the distance to each pseudo-source, gives A·x² +
    // 2B·x + C = 0. Squaring can add roots where the distances do not match, but the midpoint
    // comparisons below decide the owners, so a spurious cut only splits runs that are joined
    // again.
    const double D = zero->d - one->d;
    const double x0 = zero->px, x1 = one->px;
    const double R0 = x0 * x0 + zero->py * zero->py;
    const double R1 = x1 * x1 + one->py * one->py;
    double inter[2] = {0.0, 0.0};
    unsigned nInter = 0;
    // With D = 0 the squares cancel: x = (R1 − R0) / (2(x1 − x0)).
    if (std::fabs(D) < eps) {  // equal distances: the equation is linear
        const double denom = x1 - x0;
        if (std::fabs(denom) > smallEps) {
            inter[0] = (R1 - R0) / (2.0 * denom);
            nInter = 1;
        }
    } else {
        const double D2 = D * D;
        const double Q = 0.5 * (R1 - R0 - D2);
        const double X = x0 - x1;
        const double A = X * X - D2;
        const double B = Q * X + D2 * x0;  // half the linear coefficient
        const double C = Q * Q - D2 * R0;
        if (std::fabs(A) < smallEps) {
            if (std::fabs(B) > smallEps) {
                inter[0] = -C / (2.0 * B);
                nInter = 1;
            }
        } else {
            double det = B * B - A * C;
            if (det > smallEps * smallEps) {
                det = std::sqrt(det);
                // The division by A is ordered so that inter[0] ≤ inter[1].
                if (A > 0.0) {
                    inter[0] = (-B - det) / A;
                    inter[1] = (-B + det) / A;
                } else {
                    inter[0] = (-B + det) / A;
                    inter[1] = (-B - det) / A;
                }
                // Two roots closer than smallEps count as one.
                nInter = inter[1] - inter[0] > smallEps ? 2 : 1;
            } else if (det >= 0.0) {
                inter[0] = -B / A;
                nInter = 1;
            }
        }
    }

    const double left = std::max(zero->start, one->start);
    const double right = std::min(zeroStop, one->stop);
    double cut[4];
    unsigned nCut = 0;
    cut[nCut++] = left;
    // Only crossings more than eps inside the overlap become cuts, so at most three runs are
    // compared.
    for (unsigned i = 0; i < nInter; ++i)
        if (inter[i] > left + eps && inter[i] < right - eps)
            cut[nCut++] = inter[i];
    cut[nCut++] = right;

    PieceOwner midOwner[3] = {OLD, OLD, OLD};
    for (unsigned i = 0; i + 1 < nCut; ++i) {
        const double mid = 0.5 * (cut[i] + cut[i + 1]);
        // Ties go to the existing window.
        midOwner[i] = zero->Signal(mid) <= one->Signal(mid) ? OLD : NEW;
    }

    // The part of zero before the overlap extends an OLD first run, or else becomes a run of its
    // own.
    if (zero->start < left - eps) {  // the existing window alone before the overlap
        if (midOwner[0] == OLD) {
            cut[0] = zero->start;
        } else {
            m_pieceOwner[N] = OLD;
            m_pieceStart[N++] = zero->start;
        }
    }
    for (unsigned i = 0; i + 1 < nCut; ++i) {
        if (N == 0 || m_pieceOwner[N - 1] != midOwner[i]) {
            m_pieceOwner[N] = midOwner[i];
            m_pieceStart[N++] = cut[i];
        }
    }
    // The part after the overlap needs a new run only when the last run is NEW.
    if (zeroStop > one->stop + eps) {  // and alone after it
        if (N == 0 || m_pieceOwner[N - 1] == NEW) {
            m_pieceOwner[N] = OLD;
            m_pieceStart[N++] = one->stop;
        }
    }
    m_pieceStart[0] = zero->start;  // the pieces always start where the window did
    return N;
}

}  // namespace geodesic
