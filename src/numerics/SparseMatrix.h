#pragma once
// CSparseMatrix: a compressed-row sparse matrix of doubles, the input of the
// direct solver (DirectSolver.h). Row i's entries are m_values[m_rowPtr[i] ..
// m_rowPtr[i+1]) with their columns in m_colIdx, increasing within a row.
// Indices are 0-based while the matrix is built; setOneBased switches to the
// 1-based convention some solver kits expect, and back.

#include <map>
#include <vector>

struct CSparseMatrix {
    int m_nRows = 0;
    int m_nCols = 0;
    // When set, only the upper triangle (column >= row) of a symmetric
    // matrix is stored. Off for every matrix built by buildFromRows.
    bool m_bSymmetric = false;
    std::vector<double> m_values;
    std::vector<int> m_rowPtr;  // m_nRows + 1 entries
    std::vector<int> m_colIdx;

    // One row per map (column -> value, in map order); m_nCols = nCols.
    // Indices come out 0-based; the symmetric flag is left as it is.
    void buildFromRows(const std::vector<std::map<int, double>>& rows, int nCols);

    // Switches the index arrays to 1-based (true) or 0-based (false). Returns
    // true when it changed them, false when they already used that base (so
    // asking twice changes them once) or there is nothing to switch.
    bool setOneBased(bool oneBased);

    // True when the arrays describe a matrix: m_nRows + 1 non-decreasing row
    // offsets from the base (0 or 1) to the base plus the entry count, as
    // many columns as values, every column in range.
    bool isConsistent() const;
};
