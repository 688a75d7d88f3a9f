#include "numerics/Assignment.h"

#include <algorithm>
#include <limits>

namespace Assignment {

namespace {

// Minimum-cost assignment of every one of n rows to a distinct one of m >= n
// columns; cost(i, j) read from `cost` (n x m, row-major). The classic
// shortest-augmenting-path form with row and column potentials.
std::vector<int> minimumCostRows(const std::vector<double>& cost, std::size_t n, std::size_t m)
{
    const double inf = std::numeric_limits<double>::infinity();
    // 1-based arrays; column 0 is the virtual start of each augmenting path.
    std::vector<double> u(n + 1, 0.0), v(m + 1, 0.0);
    std::vector<std::size_t> rowOfColumn(m + 1, 0), way(m + 1, 0);
    for (std::size_t i = 1; i <= n; ++i) {
        rowOfColumn[0] = i;
        std::size_t j0 = 0;
        std::vector<double> minv(m + 1, inf);
        std::vector<char> used(m + 1, 0);
        do {
            used[j0] = 1;
            const std::size_t i0 = rowOfColumn[j0];
            double delta = inf;
            std::size_t j1 = 0;
            for (std::size_t j = 1; j <= m; ++j) {
                if (used[j])
                    continue;
                const double reduced = cost[(i0 - 1) * m + (j - 1)] - u[i0] - v[j];
                if (reduced < minv[j]) {
                    minv[j] = reduced;
                    way[j] = j0;
                }
                if (minv[j] < delta) {
                    delta = minv[j];
                    j1 = j;
                }
            }
            for (std::size_t j = 0; j <= m; ++j) {
                if (used[j]) {
                    u[rowOfColumn[j]] += delta;
                    v[j] -= delta;
                } else {
                    minv[j] -= delta;
                }
            }
            j0 = j1;
        } while (rowOfColumn[j0] != 0);
        do {
            const std::size_t j1 = way[j0];
            rowOfColumn[j0] = rowOfColumn[j1];
            j0 = j1;
        } while (j0 != 0);
    }
    std::vector<int> columnOfRow(n, -1);
    for (std::size_t j = 1; j <= m; ++j)
        if (rowOfColumn[j] != 0)
            columnOfRow[rowOfColumn[j] - 1] = static_cast<int>(j - 1);
    return columnOfRow;
}

}  // namespace

std::vector<int> MaximumWeightMatching(const std::vector<double>& weights, std::size_t rows, std::size_t cols)
{
    if (rows == 0 || cols == 0)
        return std::vector<int>(rows, -1);
    const double largest = *std::max_element(weights.begin(), weights.begin() + rows * cols);
    // Costs largest - w are non-negative; the smaller side becomes the rows.
    if (rows <= cols) {
        std::vector<double> cost(rows * cols);
        for (std::size_t k = 0; k < rows * cols; ++k)
            cost[k] = largest - weights[k];
        return minimumCostRows(cost, rows, cols);
    }
    std::vector<double> cost(rows * cols);
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < cols; ++c)
            cost[c * rows + r] = largest - weights[r * cols + c];
    const std::vector<int> rowOfColumn = minimumCostRows(cost, cols, rows);
    std::vector<int> columnOfRow(rows, -1);
    for (std::size_t c = 0; c < cols; ++c)
        if (rowOfColumn[c] >= 0)
            columnOfRow[static_cast<std::size_t>(rowOfColumn[c])] = static_cast<int>(c);
    return columnOfRow;
}

}  // namespace Assignment
