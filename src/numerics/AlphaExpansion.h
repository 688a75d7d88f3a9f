#pragma once
// Multi-label energy minimisation by alpha-expansion (Boykov, Veksler and
// Zabih 2001) over CMaxFlowGraph. The energy of a labelling f of n nodes is
//
//   E(f) = sum_i data(i, f_i) + sum_{links (a, b, w)} w [f_a != f_b]
//
// (Potts smoothness). Each expansion move lets any set of nodes switch to
// one label alpha at once; the best such move is one minimum cut. Moves are
// tried for alpha = 0, 1, ... in turn and kept when they lower the energy
// (computed exactly in double, not from the float flow), until a whole
// round of labels changes nothing.
//
// What the result is: for two labels the global minimum; for more a labelling
// that no single expansion move improves, whose energy is within twice the
// minimum. The same problem and start give the same labelling every time.
//
// Preconditions: data and weights finite and >= 0, link ends in [0, nodes),
// start labels (when given) in [0, labels).

#include <vector>

struct PottsProblem {
    int nodes = 0;
    int labels = 0;
    std::vector<float> data;  // nodes x labels: data[i * labels + l]
    struct Link {
        int a, b;
        float weight;
    };
    std::vector<Link> links;

    double Energy(const std::vector<int>& labelling) const;
};

struct ExpansionResult {
    std::vector<int> labelling;
    double energy = 0.0;
    int rounds = 0;  // rounds over all labels, the last (unchanging) one included
};

// Starts from `start`, or from each node's cheapest label when `start` is
// empty. At most `maxRounds` rounds.
ExpansionResult MinimiseByAlphaExpansion(const PottsProblem& problem, std::vector<int> start = {},
                                         int maxRounds = 100);
