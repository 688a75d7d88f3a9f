/*
 * Builds, from two per-triangle labellings and their areas, a sparse table of overlapping label
 * pairs plus per-label sums of area and squared area, and derives every score from those sums
 * alone. The constructor does all the work, and each score method only reads the table. Squared
 * areas let pair counts leave out a triangle paired with itself. BestMatching expands the cells
 * into a dense weight table for Assignment::MaximumWeightMatching, and MatchedFraction scores such
 * a matching against the cells.
 */
#include "coseg/LabelOverlap.h"

#include "numerics/Assignment.h"

#include <algorithm>
#include <cstdint>

namespace {

std::vector<int> distinctLabels(const std::vector<int>& labels)
{
    std::vector<int> distinct(labels);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    return distinct;
}

int indexOf(const std::vector<int>& sorted, int label)
{
    // Gives the label's position in the sorted distinct list; the label is present because that
    // list was built from the same vector.
    return static_cast<int>(std::lower_bound(sorted.begin(), sorted.end(), label) - sorted.begin());
}

// A pair count of a group of total weight w whose members weigh squares s in
// sum: the weight of its unordered pairs of distinct members.
double pairWeight(double w, double s)
{
    // Example: areas 1, 2 and 3 give w = 6 and s = 14, so (36 - 14) / 2 = 11, which equals 1*2 +
    // 1*3 + 2*3.
    return 0.5 * (w * w - s);
}

}  // namespace

CLabelOverlap::CLabelOverlap(const std::vector<int>& a, const std::vector<int>& b, const std::vector<double>& areas)
{
    if (a.size() != b.size() || a.size() != areas.size())
        return;
    m_labelsA = distinctLabels(a);
    m_labelsB = distinctLabels(b);
    m_areaA.assign(m_labelsA.size(), 0.0);
    m_areaB.assign(m_labelsB.size(), 0.0);
    m_squaredA.assign(m_labelsA.size(), 0.0);
    m_squaredB.assign(m_labelsB.size(), 0.0);

    struct Entry {
        std::uint64_t key;
        double area;
    };
    std::vector<Entry> entries;
    entries.reserve(a.size());
    const std::uint64_t nb = m_labelsB.size();
    for (std::size_t t = 0; t < a.size(); ++t) {
        const double area = areas[t];
        // The negated test drops NaN areas as well as zero and negative ones.
        if (!(area > 0.0))
            continue;
        const int ia = indexOf(m_labelsA, a[t]), ib = indexOf(m_labelsB, b[t]);
        m_areaA[ia] += area;
        m_areaB[ib] += area;
        m_squaredA[ia] += area * area;
        m_squaredB[ib] += area * area;
        m_total += area;
        m_squaredTotal += area * area;
        // Packing (ia, ib) into one key as ia * nb + ib orders entries by a, then by b, so sorting
        // brings each cell's triangles together.
        entries.push_back({static_cast<std::uint64_t>(ia) * nb + static_cast<std::uint64_t>(ib), area});
    }
    // Stable, so the sums of each cell add in triangle order on every run.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& x, const Entry& y) { return x.key < y.key; });
    for (const Entry& e : entries) {
        // A new cell starts whenever the key differs from the last cell's; for example, nb = 3 and
        // key 7 give cell (2, 1).
        if (m_cells.empty() || static_cast<std::uint64_t>(m_cells.back().a) * nb +
                                       static_cast<std::uint64_t>(m_cells.back().b) != e.key)
            m_cells.push_back({static_cast<int>(e.key / nb), static_cast<int>(e.key % nb), 0.0, 0.0});
        m_cells.back().area += e.area;
        m_cells.back().squaredAreas += e.area * e.area;
    }
}

double CLabelOverlap::RandIndexError() const
{
    const double pairs = pairWeight(m_total, m_squaredTotal);
    if (!(pairs > 0.0))
        return 0.0;
    double sameA = 0.0, sameB = 0.0, sameBoth = 0.0;
    for (std::size_t k = 0; k < m_areaA.size(); ++k)
        sameA += pairWeight(m_areaA[k], m_squaredA[k]);
    for (std::size_t k = 0; k < m_areaB.size(); ++k)
        sameB += pairWeight(m_areaB[k], m_squaredB[k]);
    for (const Cell& c : m_cells)
        sameBoth += pairWeight(c.area, c.squaredAreas);
    // Pairs together on one side and apart on the other.
    const double disagreeing = sameA + sameB - 2.0 * sameBoth;
    // Clamping absorbs rounding that could push the ratio slightly outside [0, 1].
    return std::clamp(disagreeing / pairs, 0.0, 1.0);
}

double CLabelOverlap::GlobalConsistencyError() const
{
    if (!(m_total > 0.0))
        return 0.0;
    double aInB = 0.0, bInA = 0.0;
    for (const Cell& c : m_cells) {
        // Every triangle of a cell has the same E(a, b, i): (area of its a-region minus the
        // overlap) / area of its a-region. m_areaA[c.a] is at least c.area > 0, so the division is
        // defined.
        aInB += c.area * (m_areaA[c.a] - c.area) / m_areaA[c.a];
        bInA += c.area * (m_areaB[c.b] - c.area) / m_areaB[c.b];
    }
    return std::min(aInB, bInA) / m_total;
}

double CLabelOverlap::LocalConsistencyError() const
{
    if (!(m_total > 0.0))
        return 0.0;
    double sum = 0.0;
    for (const Cell& c : m_cells)
        sum += c.area *
               std::min((m_areaA[c.a] - c.area) / m_areaA[c.a], (m_areaB[c.b] - c.area) / m_areaB[c.b]);
    return sum / m_total;
}

double CLabelOverlap::HammingMissingRate() const
{
    if (!(m_total > 0.0))
        return 0.0;
    // Per truth region, the overlap with its best region of a.
    std::vector<double> best(m_areaB.size(), 0.0);
    for (const Cell& c : m_cells)
        best[c.b] = std::max(best[c.b], c.area);
    double missing = 0.0;
    for (std::size_t k = 0; k < m_areaB.size(); ++k)
        missing += m_areaB[k] - best[k];
    return std::max(0.0, missing / m_total);
}

double CLabelOverlap::HammingFalseAlarmRate() const
{
    if (!(m_total > 0.0))
        return 0.0;
    std::vector<double> best(m_areaA.size(), 0.0);
    for (const Cell& c : m_cells)
        best[c.a] = std::max(best[c.a], c.area);
    double extra = 0.0;
    for (std::size_t k = 0; k < m_areaA.size(); ++k)
        extra += m_areaA[k] - best[k];
    return std::max(0.0, extra / m_total);
}

bool CLabelOverlap::Matchable(std::size_t labelsA, std::size_t labelsB)
{
    // For example, 1000 by 4194 labels gives 4,194,000 ≤ 4,194,304 and passes, while 1001 labels
    // on both sides fails the first test.
    return std::min(labelsA, labelsB) <= 1000 && labelsA * labelsB <= (std::size_t(1) << 22);
}

std::vector<int> CLabelOverlap::BestMatching() const
{
    const std::size_t na = m_labelsA.size(), nb = m_labelsB.size();
    if (!Matchable(na, nb))
        return {};
    std::vector<double> weights(na * nb, 0.0);
    for (const Cell& c : m_cells)
        weights[static_cast<std::size_t>(c.a) * nb + static_cast<std::size_t>(c.b)] = c.area;
    return Assignment::MaximumWeightMatching(weights, na, nb);
}

double CLabelOverlap::MatchedFraction(const std::vector<int>& matching) const
{
    // A matching of the wrong length, such as the empty result of an unmatchable BestMatching,
    // scores 0.
    if (!(m_total > 0.0) || matching.size() != m_labelsA.size())
        return 0.0;
    double matched = 0.0;
    for (const Cell& c : m_cells)
        if (matching[c.a] == c.b)
            matched += c.area;
    return matched / m_total;
}
