#pragma once
// geodesic::GeodesicAlgorithmSubdivision: shortest paths in a graph whose
// nodes are the mesh vertices (node index = vertex id) followed by L points
// on every edge (node V + edge id * L + j at fraction (j+1)/(L+1) from va).
// Graph edges join nodes that share a face, except nodes on one mesh edge.
// Equal distances pop by smaller x, then y, then z of the node position.

#include "numerics/GeodesicAlgorithmGraphBase.h"

namespace geodesic {

struct SubdivisionNode {
    double position[3] = {0.0, 0.0, 0.0};
    const GeoElement* base = nullptr;  // the vertex or edge the node lies on
    double t = 0.0;                    // fraction along the edge (0 for vertex nodes)
    double distance = kInfinity;
    unsigned previous = kNoNode;
    unsigned source = kNoSource;

    GeoPoint ToPoint() const;
    static bool TieBreakLess(const std::vector<SubdivisionNode>& nodes, unsigned a, unsigned b);
    static constexpr double kRecordSize = 56;
};

class GeodesicAlgorithmSubdivision : public GeodesicAlgorithmGraphBase<SubdivisionNode> {
public:
    GeodesicAlgorithmSubdivision(GeoMesh* mesh, unsigned level);

    unsigned Level() const { return m_level; }

    void NodesNearPoint(const GeoElement* element, std::vector<unsigned>& nodes) override;
    void NodeNeighbours(unsigned node, std::vector<unsigned>& nodes, std::vector<double>& weights,
                        double threshold) override;

protected:
    const double* NodeXyz(unsigned node) const override { return m_nodes[node].position; }
    GeoPoint NodePoint(unsigned node) const override { return m_nodes[node].ToPoint(); }

private:
    unsigned FirstEdgeNode(const GeoEdge* e) const
    {
        return static_cast<unsigned>(m_mesh->Vertices().size() + static_cast<size_t>(e->id()) * m_level);
    }
    // Appends the L nodes of edge e whose distance is above threshold.
    void AddEdgeNodes(const GeoEdge* e, unsigned from, double threshold, std::vector<unsigned>& nodes,
                      std::vector<double>& weights) const;
    void AddNode(unsigned candidate, unsigned from, double threshold, std::vector<unsigned>& nodes,
                 std::vector<double>& weights) const;

    unsigned m_level;
};

}  // namespace geodesic
