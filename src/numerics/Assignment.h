#pragma once
// The best one-to-one assignment between the rows and the columns of a dense
// weight matrix (the Hungarian method, Kuhn-Munkres with potentials): every
// row of the smaller side gets its own column (or every column its own row)
// so that the sum of the chosen weights is largest.
//
// O(n^2 m) for an n x m matrix with n <= m (the matrix is transposed inside
// when it has more rows than columns). Weights must be finite. Ties are
// broken the same way on every run (no randomness, no threads).

#include <cstddef>
#include <vector>

namespace Assignment {

// `weights` holds rows x cols values, row-major. Returns, per row, the column
// assigned to it, or -1 for a row left over (only when rows > cols). An
// empty matrix gives an empty (or all -1) result.
std::vector<int> MaximumWeightMatching(const std::vector<double>& weights, std::size_t rows, std::size_t cols);

}  // namespace Assignment
