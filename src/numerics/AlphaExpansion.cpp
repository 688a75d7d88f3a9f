#include "numerics/AlphaExpansion.h"

#include "numerics/MaxFlowGraph.h"

#include <cstddef>

double PottsProblem::Energy(const std::vector<int>& labelling) const
{
    double energy = 0.0;
    for (int i = 0; i < nodes; ++i)
        energy += data[static_cast<std::size_t>(i) * labels + labelling[i]];
    for (const Link& link : links)
        if (labelling[link.a] != labelling[link.b])
            energy += link.weight;
    return energy;
}

namespace {

// The best expansion of `alpha` from `current`: node i goes to alpha when it
// ends on the sink side. Binary variable x_i = 1 means "take alpha". Each
// pairwise term E(x_a, x_b) with A = E(0,0), B = E(0,1), C = E(1,0),
// E(1,1) = 0 is written as A + (C - A) x_a - C x_b + (B + C - A)(1 - x_a) x_b,
// whose last coefficient is >= 0 for Potts weights: one arc a -> b.
std::vector<int> expansionMove(const PottsProblem& p, const std::vector<int>& current, int alpha)
{
    const int n = p.nodes;
    std::vector<double> costTake(n, 0.0), costKeep(n, 0.0);
    for (int i = 0; i < n; ++i) {
        costKeep[i] = p.data[static_cast<std::size_t>(i) * p.labels + current[i]];
        costTake[i] = p.data[static_cast<std::size_t>(i) * p.labels + alpha];
    }
    // A linear term c x_i: c >= 0 costs c when taking alpha, c < 0 costs -c
    // when keeping (up to a constant).
    auto addLinear = [&](int i, double c) {
        if (c >= 0.0)
            costTake[i] += c;
        else
            costKeep[i] -= c;
    };
    CMaxFlowGraph graph(n, static_cast<int>(p.links.size()));
    graph.addNodes(n);
    for (const PottsProblem::Link& link : p.links) {
        const int a = link.a, b = link.b;
        const double w = link.weight;
        const double A = current[a] != current[b] ? w : 0.0;
        const double B = current[a] != alpha ? w : 0.0;
        const double C = alpha != current[b] ? w : 0.0;
        addLinear(a, C - A);
        addLinear(b, -C);
        const double pair = B + C - A;
        if (pair > 0.0)
            graph.addEdge(a, b, static_cast<float>(pair), 0.0f);
    }
    for (int i = 0; i < n; ++i)
        graph.addTerminalWeights(i, static_cast<float>(costTake[i]), static_cast<float>(costKeep[i]));
    graph.maxflow();

    std::vector<int> moved = current;
    for (int i = 0; i < n; ++i)
        if (graph.segmentOf(i) == CMaxFlowGraph::SINK)
            moved[i] = alpha;
    return moved;
}

}  // namespace

ExpansionResult MinimiseByAlphaExpansion(const PottsProblem& problem, std::vector<int> start, int maxRounds)
{
    ExpansionResult result;
    if (start.empty()) {
        start.assign(static_cast<std::size_t>(problem.nodes), 0);
        for (int i = 0; i < problem.nodes; ++i)
            for (int l = 1; l < problem.labels; ++l)
                if (problem.data[static_cast<std::size_t>(i) * problem.labels + l] <
                    problem.data[static_cast<std::size_t>(i) * problem.labels + start[i]])
                    start[i] = l;
    }
    result.labelling = std::move(start);
    result.energy = problem.Energy(result.labelling);
    if (problem.nodes == 0 || problem.labels < 2)
        return result;

    bool changed = true;
    while (changed && result.rounds < maxRounds) {
        changed = false;
        ++result.rounds;
        for (int alpha = 0; alpha < problem.labels; ++alpha) {
            std::vector<int> moved = expansionMove(problem, result.labelling, alpha);
            const double energy = problem.Energy(moved);
            // Float capacities may find a move that is no better in exact
            // arithmetic; only a real decrease counts.
            if (energy < result.energy - 1e-9 * (1.0 + result.energy)) {
                result.labelling = std::move(moved);
                result.energy = energy;
                changed = true;
            }
        }
    }
    return result;
}
