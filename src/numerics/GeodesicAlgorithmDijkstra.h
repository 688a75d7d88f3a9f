#pragma once
// geodesic::GeodesicAlgorithmDijkstra: shortest paths along the mesh edges.
// One node per vertex (node index = vertex id); equal distances pop in
// increasing vertex id. The edge graph is kept as flat neighbour arrays so
// that the propagation touches little memory.

#include "numerics/GeodesicAlgorithmGraphBase.h"

namespace geodesic {

struct DijkstraNode {
    const GeoVertex* vertex = nullptr;
    double distance = kInfinity;
    unsigned previous = kNoNode;
    unsigned source = kNoSource;

    const double* xyz() const { return vertex->xyz(); }
    GeoPoint ToPoint() const { return GeoPoint(vertex); }
    static bool TieBreakLess(const std::vector<DijkstraNode>&, unsigned a, unsigned b) { return a < b; }
    static constexpr double kRecordSize = 24;
};

class GeodesicAlgorithmDijkstra : public GeodesicAlgorithmGraphBase<DijkstraNode> {
public:
    explicit GeodesicAlgorithmDijkstra(GeoMesh* mesh);

    void NodesNearPoint(const GeoElement* element, std::vector<unsigned>& nodes) override;
    void NodeNeighbours(unsigned node, std::vector<unsigned>& nodes, std::vector<double>& weights,
                        double threshold) override;

private:
    // Neighbours of vertex i: m_neighbour[m_offset[i] .. m_offset[i+1]) in
    // the order of the vertex's adjacent edges, with the edge lengths.
    std::vector<unsigned> m_offset;
    std::vector<unsigned> m_neighbour;
    std::vector<double> m_length;
};

}  // namespace geodesic
