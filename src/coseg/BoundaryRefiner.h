#pragma once
// CBoundaryRefiner: moves every border between two neighbouring label regions
// of a mesh onto the crease between them. Triangles near each region's
// geodesic centre are fixed to their region, the triangles in between are
// given to one side or the other by a minimum cut whose edge costs are low
// across creases.
//
// In:  a valid Tri::CTriMesh with labels in the triangles' m_label. -1 is a
//      label like any other: its connected pieces are regions with centres
//      whose borders move like the others.
// Out: run() rewrites m_label once at the end; the set of labels stays the
//      same. Progress goes to standard output (region numbers, one block per
//      pair). m_nPatches and the display switches are not touched.
// Errors: run() returns false, labels unchanged, when no geodesic engine can
//      be built on the mesh (Init prints why). Running out of memory throws
//      std::bad_alloc, labels unchanged.

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Tri {
class CTriMesh;
}
class CGeodesicDist;

class CBoundaryRefiner {
public:
    // The minimum-cut problem of one pair of regions, in plain numbers.
    struct PairGraph {
        int regionA = -1, regionB = -1;
        std::vector<int> triangles;  // node -> triangle, ascending
        struct Edge {
            int node0, node1;
            float capacity;  // both directions
        };
        std::vector<Edge> edges;        // in mesh edge order
        std::vector<int> sourceSeeds;   // nodes fixed to A, ascending
        std::vector<int> sinkSeeds;     // nodes fixed to B, ascending
    };

    // Seconds spent in the three stages of a run.
    struct StageTimes {
        double centres = 0.0;  // region centres (all-pairs geodesics per region)
        double pairs = 0.0;    // per pair: seeds and graph construction
        double cuts = 0.0;     // per pair: the minimum cut and relabelling
    };

    // Copies every m_label into vnRegion.
    explicit CBoundaryRefiner(Tri::CTriMesh* mesh);
    ~CBoundaryRefiner();
    CBoundaryRefiner(const CBoundaryRefiner&) = delete;
    CBoundaryRefiner& operator=(const CBoundaryRefiner&) = delete;

    // buildRegions, refineAllPairs, then region ids back to labels.
    bool run();

    // Connected regions of equal label across edges, numbered in the order of
    // their lowest triangle; vnRegion[t] = region of t.
    void buildRegions();
    // Neighbouring regions (s, d), s < d, ascending; needs buildRegions.
    std::vector<std::pair<int, int>> neighbourPairs() const;
    // The centre vertex of every region; prints each region number and a
    // final "\n". False when the geodesic engine cannot be built.
    bool regionCentres(std::vector<int>& centres);
    // Centres, then refinePair for every neighbouring pair in order on the
    // evolving regions.
    bool refineAllPairs();
    // Refines the border between the regions of centre vertices cA and cB.
    bool refinePair(int cA, int cB);
    // The cut problem refinePair would solve for cA and cB now.
    bool buildPairGraph(int cA, int cB, PairGraph& graph);

    // Called with every pair's graph before it is cut (for measurements).
    void setPairGraphObserver(std::function<void(const PairGraph&)> observer) { m_observer = std::move(observer); }
    const StageTimes& stageTimes() const { return m_times; }

    std::vector<int> vnRegion;       // one per triangle: its region
    std::vector<int> vnRegionLabel;  // one per region: its label

private:
    bool initGeodesics();
    // The region of the first incident triangle of v that has one.
    int regionAtVertex(int v) const;

    Tri::CTriMesh* m_mesh;
    std::unique_ptr<CGeodesicDist> m_geodesics;
    bool m_geodesicsFailed = false;
    std::function<void(const PairGraph&)> m_observer;
    StageTimes m_times;
};
