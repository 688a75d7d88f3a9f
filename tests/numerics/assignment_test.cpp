// The best one-to-one assignment against trying every permutation, on
// random square and rectangular matrices (both orientations), with ties and
// an empty matrix.
#include "numerics/Assignment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>

namespace {

// Multiplies the matrix row-major, `cols` entries per row, and adds w[r * cols + c] for each row r
// with a column c. Rows holding a negative entry (unassigned) add nothing, so a partial assignment
// is scored on its assigned rows only.
double total(const std::vector<double>& w, std::size_t cols, const std::vector<int>& columnOfRow)
{
    double sum = 0.0;
    for (std::size_t r = 0; r < columnOfRow.size(); ++r)
        if (columnOfRow[r] >= 0)
            sum += w[r * cols + static_cast<std::size_t>(columnOfRow[r])];
    return sum;
}

// The largest total over every injective assignment of the smaller side.
double bruteForce(const std::vector<double>& w, std::size_t rows, std::size_t cols)
{
    // Permutes the indices of the larger side; the first `small` entries of each permutation give
    // the partners of the smaller side's indices. With rows <= cols, perm[k] is the column of row
    // k; otherwise it is the row of column k. For a 2x3 matrix, all 6 orders of {0,1,2} cover the
    // 6 injective maps, each once.
    const std::size_t big = std::max(rows, cols), small = std::min(rows, cols);
    std::vector<int> perm(big);
    std::iota(perm.begin(), perm.end(), 0);
    // Any real sum replaces this start value on the first permutation.
    double best = -1e300;
    do {
        double sum = 0.0;
        for (std::size_t k = 0; k < small; ++k)
            sum += rows <= cols ? w[k * cols + perm[k]] : w[static_cast<std::size_t>(perm[k]) * cols + k];
        best = std::max(best, sum);
    } while (std::next_permutation(perm.begin(), perm.end()));
    return best;
}

}  // namespace

TEST(Assignment, EqualsTheBestPermutationOnRandomMatrices)
{
    std::mt19937 rng(23);
    std::uniform_int_distribution<int> value(0, 9);  // small integers: many ties
    // Shapes cover square, wide and tall matrices, so both orientations of the smaller side are
    // tested.
    const std::pair<std::size_t, std::size_t> shapes[] = {{1, 1}, {3, 3}, {5, 5}, {2, 6}, {6, 2}, {4, 7}, {7, 3}};
    for (const auto& [rows, cols] : shapes)
        for (int trial = 0; trial < 20; ++trial) {
            std::vector<double> w(rows * cols);
            for (double& x : w)
                x = value(rng);
            const std::vector<int> columnOfRow = Assignment::MaximumWeightMatching(w, rows, cols);
            ASSERT_EQ(columnOfRow.size(), rows);
            std::set<int> used;
            int assigned = 0;
            for (int c : columnOfRow)
                if (c >= 0) {
                    EXPECT_LT(c, static_cast<int>(cols));
                    EXPECT_TRUE(used.insert(c).second) << "column used twice";
                    ++assigned;
                }
            // Exactly min(rows, cols) rows may get a column: every row when rows <= cols, every
            // column when rows > cols.
            EXPECT_EQ(assigned, static_cast<int>(std::min(rows, cols)));
            // Entries are small integers, so both totals are exact and can be compared with
            // DOUBLE_EQ.
            EXPECT_DOUBLE_EQ(total(w, cols, columnOfRow), bruteForce(w, rows, cols)) << rows << "x" << cols;
        }
}

TEST(Assignment, EmptyMatricesAssignNothing)
{
    EXPECT_TRUE(Assignment::MaximumWeightMatching({}, 0, 0).empty());
    // With no columns, each of the 3 rows must come back as -1.
    EXPECT_EQ(Assignment::MaximumWeightMatching({}, 3, 0), std::vector<int>(3, -1));
}
