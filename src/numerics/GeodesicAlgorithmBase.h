#pragma once
// geodesic::GeodesicAlgorithmBase: what the exact, Dijkstra and subdivision
// algorithms share: the mesh, the stop list (stop vertex, offset) built from
// stop points, the maximum propagation distance, the distance reached by the
// last propagation, its timing, and the name of the algorithm.

#include "numerics/GeoMesh.h"

#include <chrono>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace geodesic {

// Returned by NearestSource when nothing reached the point.
constexpr unsigned kNoSource = std::numeric_limits<unsigned>::max();

class GeodesicAlgorithmBase {
public:
    enum AlgorithmType { EXACT = 0, DIJKSTRA = 1, SUBDIVISION = 2, UNDEFINED_ALGORITHM = 3 };

    explicit GeodesicAlgorithmBase(GeoMesh* mesh) : m_mesh(mesh) {}
    virtual ~GeodesicAlgorithmBase() = default;
    GeodesicAlgorithmBase(const GeodesicAlgorithmBase&) = delete;
    GeodesicAlgorithmBase& operator=(const GeodesicAlgorithmBase&) = delete;

    // Propagates distances from `sources`. The propagation ends when the
    // queue is empty, when every distance below a finite `maxDistance` is
    // known, or (with stop points) once every stop point is settled.
    virtual void RunPropagation(const std::vector<GeoPoint>& sources,
                                double maxDistance = kInfinity,
                                const std::vector<GeoPoint>* stopPoints = nullptr) = 0;
    // Fills `path` from `point` back to its nearest source (empty when the
    // point was not reached).
    virtual void TracePath(const GeoPoint& point, std::vector<GeoPoint>& path) = 0;
    // Distance of `point` from its nearest source (kInfinity when not
    // reached) and that source's position in the source list (kNoSource).
    virtual unsigned NearestSource(const GeoPoint& point, double& distance) = 0;
    // Distance of vertex v from its nearest source: the same value as
    // NearestSource gives for the vertex's point, without building it.
    virtual double DistanceAtVertex(const GeoVertex* v)
    {
        double d;
        NearestSource(GeoPoint(v), d);
        return d;
    }
    // (stop vertex, offset) of one stop point: see StopPairOf.
    using StopPair = std::pair<const GeoVertex*, double>;
    // DistanceAtVertex of vertices 0 .. count-1 in order, as floats, an
    // unreached vertex as positive infinity (a row of the lower-triangle
    // matrix). The graph algorithms read their nodes straight.
    virtual void DistancesAtFirstVertices(size_t count, float* out)
    {
        for (size_t k = 0; k < count; ++k) {
            const double d = DistanceAtVertex(&m_mesh->Vertices()[k]);
            out[k] = d >= kInfinity ? std::numeric_limits<float>::infinity() : static_cast<float>(d);
        }
    }
    // RunPropagation with stop points given as the stop pairs [first, last)
    // of an existing array (StopPairOf of each point), which must outlive
    // the propagation: the matrix builders make the pairs once and reuse
    // one array for every row. They are read where the stop test needs
    // them; StopVertices() stays empty.
    void RunPropagationToStops(const std::vector<GeoPoint>& sources, double maxDistance,
                               const StopPair* first, const StopPair* last)
    {
        m_pendingStopFirst = first;
        m_pendingStopLast = last;
        RunPropagation(sources, maxDistance, nullptr);
    }
    // Prints the timing line; the algorithms add their own figures.
    virtual void PrintStats();
    virtual std::string AlgorithmName() const;

    AlgorithmType Type() const { return m_type; }
    double ReachedDistance() const { return m_reachedDistance; }
    double MaxPropagationDistance() const { return m_maxPropagationDistance; }
    double TimeConsumed() const { return m_timeConsumed; }
    const std::vector<std::pair<const GeoVertex*, double>>& StopVertices() const
    {
        return m_stopVertices;
    }
    GeoMesh* Mesh() const { return m_mesh; }

    // The vertex a stop point sees directly that is nearest to it, with its
    // distance (null for a point on no element).
    static StopPair StopPairOf(const GeoPoint& p);

protected:
    // Stores the maximum distance and, per stop point, the nearest vertex it
    // sees directly with its Euclidean distance. Stop points handed to
    // RunPropagationToStops take the place of `stopPoints`.
    void SetStopConditions(const std::vector<GeoPoint>* stopPoints, double maxDistance);

    // The periodic stop test. True when the propagation may end. A finite
    // maximum distance keeps it going while the smallest key is below it;
    // the stop list keeps it going while some stop vertex could still get
    // closer than the smallest key. `satisfied` counts the stop pairs already
    // found settled, so each test resumes where the previous one stopped.
    // The infinite default distance counts as "no radius": the stop points
    // alone decide, so that they can end a propagation early.
    template <class DistanceAtVertex>
    bool StopConditionsMet(double queueMin, unsigned& satisfied, DistanceAtVertex distanceAt) const
    {
        const size_t count = m_stopFirst ? static_cast<size_t>(m_stopLast - m_stopFirst) : m_stopVertices.size();
        const bool radiusLimited = m_maxPropagationDistance < kInfinity;
        if ((radiusLimited || count == 0) && queueMin < m_maxPropagationDistance)
            return false;
        for (; satisfied < count; ++satisfied) {
            const StopPair& stop = m_stopFirst ? m_stopFirst[satisfied] : m_stopVertices[satisfied];
            if (stop.first && queueMin < distanceAt(stop.first) + stop.second)
                return false;
        }
        return true;
    }
    void StartTimer() { m_timerStart = std::chrono::steady_clock::now(); }
    // Wall-clock seconds (processor time would add up the worker threads).
    void StopTimer()
    {
        m_timeConsumed = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_timerStart)
                             .count();
    }

    AlgorithmType m_type = UNDEFINED_ALGORITHM;
    GeoMesh* m_mesh;
    std::vector<std::pair<const GeoVertex*, double>> m_stopVertices;
    double m_maxPropagationDistance = kInfinity;
    double m_timeConsumed = 0.0;
    double m_reachedDistance = kInfinity;

private:

    std::chrono::steady_clock::time_point m_timerStart;
    const StopPair* m_pendingStopFirst = nullptr;
    const StopPair* m_pendingStopLast = nullptr;
    const StopPair* m_stopFirst = nullptr;  // stop pairs read in place
    const StopPair* m_stopLast = nullptr;
};

}  // namespace geodesic
