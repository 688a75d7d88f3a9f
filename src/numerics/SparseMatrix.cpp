/*
 * Flattens per-row column maps into the compressed-row arrays (buildFromRows), shifts every stored
 * index between 0- and 1-based (setOneBased), and checks that the arrays agree with each other and
 * with the dimensions (isConsistent). buildFromRows always yields 0-based indices, so
 * setOneBased(true) is the step that prepares a built matrix for a 1-based consumer.
 */
#include "numerics/SparseMatrix.h"

#include <algorithm>
#include <cstddef>

void CSparseMatrix::buildFromRows(const std::vector<std::map<int, double>>& rows, int nCols)
{
    m_nRows = static_cast<int>(rows.size());
    m_nCols = nCols;
    std::size_t total = 0;
    for (const auto& row : rows)
        total += row.size();
    m_values.clear();
    m_colIdx.clear();
    m_values.reserve(total);
    m_colIdx.reserve(total);
    // Offsets start at 0 and gain one entry per row, each the running entry count; e.g. rows
    // holding 2 and 0 entries give offsets 0, 2, 2.
    m_rowPtr.assign(1, 0);
    m_rowPtr.reserve(rows.size() + 1);
    for (const auto& row : rows) {
        for (const auto& [column, value] : row) {
            m_colIdx.push_back(column);
            m_values.push_back(value);
        }
        m_rowPtr.push_back(static_cast<int>(m_colIdx.size()));
    }
}

bool CSparseMatrix::setOneBased(bool oneBased)
{
    if (m_rowPtr.empty())
        return false;
    // The front offset must show the opposite base; a repeated request finds it already shifted
    // and returns false without touching anything.
    const int from = oneBased ? 0 : 1;
    if (m_rowPtr.front() != from)
        return false;
    const int delta = oneBased ? 1 : -1;
    // The entries the row offsets cover; never beyond the stored columns.
    const std::size_t covered = std::min<std::size_t>(
        m_colIdx.size(), static_cast<std::size_t>(std::max(0, m_rowPtr.back() - from)));
    for (std::size_t k = 0; k < covered; ++k)
        m_colIdx[k] += delta;
    for (int& offset : m_rowPtr)
        offset += delta;
    return true;
}

bool CSparseMatrix::isConsistent() const
{
    if (m_nRows < 0 || m_nCols < 0 || m_rowPtr.size() != static_cast<std::size_t>(m_nRows) + 1)
        return false;
    const int base = m_rowPtr.front();
    if (base != 0 && base != 1)
        return false;
    if (m_colIdx.size() != m_values.size() ||
        static_cast<std::size_t>(m_rowPtr.back() - base) != m_colIdx.size())
        return false;
    for (std::size_t i = 1; i < m_rowPtr.size(); ++i)
        if (m_rowPtr[i] < m_rowPtr[i - 1])
            return false;
    for (int c : m_colIdx)
        if (c < base || c >= m_nCols + base)
            return false;
    return true;
}
