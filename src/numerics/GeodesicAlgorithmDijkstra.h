#pragma once
// geodesic::GeodesicAlgorithmDijkstra: shortest paths along the mesh edges.
// One node per vertex (node index = vertex id); equal distances pop in
// increasing vertex id. The edge graph is kept as flat neighbour arrays so
// that the propagation touches little memory, and the propagation runs its
// own copy of the shared graph loop straight over them (no virtual call or
// neighbour list per pop): same queue, same pops in the same order.

#include "numerics/GeodesicAlgorithmGraphBase.h"

namespace geodesic {

// The node's vertex is the mesh vertex of the same index.
struct DijkstraNode {
    double distance = kInfinity;
    unsigned previous = kNoNode;
    unsigned source = kNoSource;

    static bool TieBreakLess(const std::vector<DijkstraNode>&, unsigned a, unsigned b) { return a < b; }
    static constexpr double kRecordSize = 24;
};

class GeodesicAlgorithmDijkstra : public GeodesicAlgorithmGraphBase<DijkstraNode> {
public:
    explicit GeodesicAlgorithmDijkstra(GeoMesh* mesh);

    // The shared graph propagation (seeding, stop test before pops 1, 11,
    // 21, ..., strict relaxation), specialised to the edge graph.
    void RunPropagation(const std::vector<GeoPoint>& sources, double maxDistance = kInfinity,
                        const std::vector<GeoPoint>* stopPoints = nullptr) override;

    void NodesNearPoint(const GeoElement* element, std::vector<unsigned>& nodes) override;
    void NodeNeighbours(unsigned node, std::vector<unsigned>& nodes, std::vector<double>& weights,
                        double threshold) override;

protected:
    const double* NodeXyz(unsigned node) const override { return m_mesh->Vertices()[node].xyz(); }
    GeoPoint NodePoint(unsigned node) const override { return GeoPoint(&m_mesh->Vertices()[node]); }

private:
    struct Link {
        unsigned other;
        double length;
    };
    // Neighbours of vertex i: m_links[m_offset[i] .. m_offset[i+1]) in the
    // order of the vertex's adjacent edges, with the edge lengths.
    std::vector<unsigned> m_offset;
    std::vector<Link> m_links;
};

}  // namespace geodesic
