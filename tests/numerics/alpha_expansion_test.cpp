// Alpha-expansion against exhaustive search on small random problems: with
// two labels it finds the minimum; with more, no single expansion move (all
// of them enumerated) lowers its energy, and it stays within twice the
// minimum. Plus the plain cases: no links, overwhelming links, a start that
// is already optimal, and repeatability.
#include "numerics/AlphaExpansion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <set>
#include <utility>

namespace {

PottsProblem randomProblem(int nodes, int labels, double linkChance, std::uint32_t seed)
{
    std::mt19937 engine(seed);
    auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * (engine() / 4294967296.0); };
    PottsProblem p;
    p.nodes = nodes;
    p.labels = labels;
    for (int i = 0; i < nodes * labels; ++i)
        p.data.push_back(static_cast<float>(uniform(0.0, 10.0)));
    for (int a = 0; a < nodes; ++a)
        for (int b = a + 1; b < nodes; ++b)
            if (uniform(0.0, 1.0) < linkChance)
                p.links.push_back({a, b, static_cast<float>(uniform(0.0, 6.0))});
    return p;
}

// Calls visit(labelling) for every labelling of n nodes with L labels.
template <class Visit>
void everyLabelling(int n, int labels, Visit visit)
{
    std::vector<int> f(n, 0);
    for (;;) {
        visit(f);
        int i = 0;
        while (i < n && ++f[i] == labels)
            f[i++] = 0;
        if (i == n)
            return;
    }
}

double bruteForceMinimum(const PottsProblem& p)
{
    double best = std::numeric_limits<double>::max();
    everyLabelling(p.nodes, p.labels, [&](const std::vector<int>& f) { best = std::min(best, p.Energy(f)); });
    return best;
}

// The lowest energy of any single expansion move from f.
double bestExpansion(const PottsProblem& p, const std::vector<int>& f)
{
    double best = std::numeric_limits<double>::max();
    for (int alpha = 0; alpha < p.labels; ++alpha)
        for (unsigned mask = 0; mask < (1u << p.nodes); ++mask) {
            std::vector<int> g = f;
            for (int i = 0; i < p.nodes; ++i)
                if (mask & (1u << i))
                    g[i] = alpha;
            best = std::min(best, p.Energy(g));
        }
    return best;
}

struct RandomCase {
    int nodes, labels;
    double linkChance;
    std::uint32_t seeds;  // problems per case
};

const RandomCase kCases[] = {
    {2, 2, 1.0, 30}, {5, 2, 0.6, 40}, {7, 2, 0.5, 40}, {8, 2, 0.9, 20},
    {4, 3, 0.7, 40}, {6, 3, 0.5, 40}, {6, 4, 0.6, 30}, {7, 3, 0.4, 20},
};

class AlphaExpansionRandom : public ::testing::TestWithParam<RandomCase> {};

}  // namespace

TEST_P(AlphaExpansionRandom, MatchesExhaustiveSearch)
{
    const RandomCase c = GetParam();
    for (std::uint32_t seed = 1; seed <= c.seeds; ++seed) {
        SCOPED_TRACE(seed);
        const PottsProblem p = randomProblem(c.nodes, c.labels, c.linkChance, seed);
        const ExpansionResult r = MinimiseByAlphaExpansion(p);
        ASSERT_EQ(r.labelling.size(), static_cast<std::size_t>(c.nodes));
        EXPECT_NEAR(r.energy, p.Energy(r.labelling), 1e-9);
        const double minimum = bruteForceMinimum(p);
        const double tolerance = 1e-4 * (1.0 + minimum);
        if (c.labels == 2) {
            EXPECT_NEAR(r.energy, minimum, tolerance);
        } else {
            EXPECT_GE(bestExpansion(p, r.labelling), r.energy - tolerance);
            EXPECT_LE(r.energy, 2.0 * minimum + tolerance);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SmallProblems, AlphaExpansionRandom, ::testing::ValuesIn(kCases));

TEST(AlphaExpansion, WithoutLinksEveryNodeTakesItsCheapestLabel)
{
    PottsProblem p;
    p.nodes = 3;
    p.labels = 3;
    p.data = {5, 1, 9, 0, 4, 4, 7, 7, 2};
    const ExpansionResult r = MinimiseByAlphaExpansion(p, {2, 2, 0});
    EXPECT_EQ(r.labelling, (std::vector<int>{1, 0, 2}));
    EXPECT_DOUBLE_EQ(r.energy, 3.0);
}

TEST(AlphaExpansion, StrongLinksPullAChainIntoTheLabelOfTheLeastTotalCost)
{
    // A chain of five nodes; each prefers another label, but label 2 costs
    // least over all of them and cutting the chain costs more than any gain.
    PottsProblem p;
    p.nodes = 5;
    p.labels = 3;
    p.data = {0, 3, 1, 3, 0, 1, 0, 3, 1, 3, 0, 1, 0, 3, 1};
    for (int i = 0; i + 1 < p.nodes; ++i)
        p.links.push_back({i, i + 1, 100.0f});
    const ExpansionResult r = MinimiseByAlphaExpansion(p);
    EXPECT_EQ(r.labelling, std::vector<int>(5, 2));
    EXPECT_DOUBLE_EQ(r.energy, 5.0);
}

TEST(AlphaExpansion, AnOptimalStartIsKeptAndRunsRepeat)
{
    const PottsProblem p = randomProblem(7, 3, 0.5, 77);
    const ExpansionResult first = MinimiseByAlphaExpansion(p);
    const ExpansionResult again = MinimiseByAlphaExpansion(p, first.labelling);
    EXPECT_EQ(again.labelling, first.labelling);
    EXPECT_EQ(again.rounds, 1);
    EXPECT_EQ(MinimiseByAlphaExpansion(p).labelling, first.labelling);
}
