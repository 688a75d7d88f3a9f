#pragma once
// How two labellings of one mesh's triangles overlap, measured in area, and
// the region-based segmentation scores computed from that overlap. `a` is
// the segmentation under test, `b` the ground truth; every measure weights a
// triangle by its area (so a finely meshed part counts as much as a coarse
// one of the same size). Labels are arbitrary ints (-1 included: unlabelled
// triangles form a region of their own); only equality matters.
//
// Every score here equals its literal definition over triangles and pairs of
// triangles (the tests check them against such quadratic sums), but costs
// only O(F log F) for F triangles through the table of overlapping label
// pairs. Scores are 0 for identical segmentations and do not change when
// either side's labels are renamed.

#include <cstddef>
#include <vector>

class CLabelOverlap {
public:
    // One entry per triangle in each list; sizes must agree (else the table
    // is empty and every score 0). Triangles of zero area take no part.
    CLabelOverlap(const std::vector<int>& a, const std::vector<int>& b, const std::vector<double>& areas);

    struct Cell {
        int a;        // index into labelsA()
        int b;        // index into labelsB()
        double area;  // area of the triangles carrying both labels
        double squaredAreas;  // sum of those triangles' squared areas
    };

    // The distinct labels of each side, ascending.
    const std::vector<int>& labelsA() const { return m_labelsA; }
    const std::vector<int>& labelsB() const { return m_labelsB; }
    // Area per label (index as in labelsA / labelsB) and in total.
    const std::vector<double>& areasA() const { return m_areaA; }
    const std::vector<double>& areasB() const { return m_areaB; }
    double totalArea() const { return m_total; }
    // Non-empty overlaps, ordered by (a, b).
    const std::vector<Cell>& cells() const { return m_cells; }

    // 1 - Rand index: over all unordered pairs of distinct triangles (i, j),
    // weighted by area_i area_j, the fraction on which the two sides
    // disagree about "same segment".
    double RandIndexError() const;
    // Global and local consistency error. With E(S1, S2, i) =
    // |R(S1, i) minus R(S2, i)| / |R(S1, i)| for the regions R containing
    // triangle i:
    // GCE = min(sum_i a_i E(a, b, i), sum_i a_i E(b, a, i)) / A and
    // LCE = sum_i a_i min(E(a, b, i), E(b, a, i)) / A.
    double GlobalConsistencyError() const;
    double LocalConsistencyError() const;
    // Directional Hamming distances as rates of the total area: missing rate
    // Rm = D(a => b) / A, with D(a => b) = sum over truth regions T of the
    // area of T outside the region of a overlapping T most, and false alarm
    // rate Rf = D(b => a) / A.
    double HammingMissingRate() const;
    double HammingFalseAlarmRate() const;

    // The one-to-one matching of a-labels to b-labels with the largest
    // matched area (Hungarian method): per a-label index, its b-label index
    // or -1. Empty when the labels are too many to match (see Matchable).
    std::vector<int> BestMatching() const;
    // The fraction of the area whose a-label maps onto its b-label under
    // `matching` (as BestMatching returns it).
    double MatchedFraction(const std::vector<int>& matching) const;

    // Whether label sets of these sizes can be matched: the dense weight
    // table (8 bytes a pair) stays below 32 MB and the smaller side below
    // 1000 labels, so the O(n^2 m) matching takes at most seconds.
    static bool Matchable(std::size_t labelsA, std::size_t labelsB);

private:
    std::vector<int> m_labelsA, m_labelsB;
    std::vector<double> m_areaA, m_areaB;
    std::vector<double> m_squaredA, m_squaredB;  // sum of squared triangle areas per label
    std::vector<Cell> m_cells;
    double m_total = 0.0;
    double m_squaredTotal = 0.0;
};
