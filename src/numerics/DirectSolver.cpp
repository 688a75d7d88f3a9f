// The direct solver on UMFPACK. The matrix is stored by rows; UMFPACK takes
// columns, so the row arrays are handed over as the columns of A's
// transpose and the solves ask for the transposed system, which is A x = b.

#include "numerics/DirectSolver.h"

#include "numerics/AvailableMemory.h"

#include <suitesparse/umfpack.h>

#include <cstdio>
#include <new>
#include <vector>

static_assert(CDirectSolver::kOutOfMemory == UMFPACK_ERROR_out_of_memory, "status codes follow the library");
static_assert(CDirectSolver::kSingularMatrix == UMFPACK_WARNING_singular_matrix, "status codes follow the library");

namespace {

// The full matrix of a symmetric one stored as its upper triangle.
CSparseMatrix expandSymmetric(const CSparseMatrix& upper)
{
    std::vector<std::map<int, double>> rows(static_cast<std::size_t>(upper.m_nRows));
    for (int i = 0; i < upper.m_nRows; ++i)
        for (int k = upper.m_rowPtr[i]; k < upper.m_rowPtr[i + 1]; ++k) {
            const int j = upper.m_colIdx[k];
            rows[i][j] = upper.m_values[k];
            if (j != i && j < upper.m_nRows)
                rows[j][i] = upper.m_values[k];
        }
    CSparseMatrix full;
    full.buildFromRows(rows, upper.m_nCols);
    return full;
}

}  // namespace

CDirectSolver::CDirectSolver(const CSparseMatrix& matrix) : m_matrix(matrix) {}

CDirectSolver::~CDirectSolver()
{
    release();
}

void CDirectSolver::release()
{
    if (m_numeric)
        umfpack_di_free_numeric(&m_numeric);
    if (m_symbolic)
        umfpack_di_free_symbolic(&m_symbolic);
    m_numeric = nullptr;
    m_symbolic = nullptr;
}

bool CDirectSolver::factorize()
{
    release();
    m_lastError = 0;
    m_matrix.setOneBased(false);
    if (!m_matrix.isConsistent() || m_matrix.m_nRows != m_matrix.m_nCols) {
        m_lastError = kInconsistentMatrix;
        return false;
    }
    if (m_matrix.m_bSymmetric) {
        m_matrix = expandSymmetric(m_matrix);
        m_matrix.m_bSymmetric = false;
    }

    double control[UMFPACK_CONTROL];
    double info[UMFPACK_INFO];
    umfpack_di_defaults(control);
    control[UMFPACK_PRL] = 0;  // silent
    const int n = m_matrix.m_nRows;
    const int* ap = m_matrix.m_rowPtr.data();
    const int* ai = m_matrix.m_colIdx.data();
    const double* ax = m_matrix.m_values.data();

    m_lastPhase = 11;
    m_lastError = umfpack_di_symbolic(n, n, ap, ai, ax, &m_symbolic, control, info);
    if (m_lastError != UMFPACK_OK) {
        std::printf("\nERROR during symbolic factorization: %d", m_lastError);
        release();
        return false;
    }

    m_lastPhase = 22;
    // The analysis knows how much the factors will take at most; asking for
    // more than the machine has would not fail but swap or get the process
    // killed.
    const double peak = info[UMFPACK_PEAK_MEMORY_ESTIMATE] * info[UMFPACK_SIZE_OF_UNIT];
    const std::size_t available = AvailableMemoryBytes();
    if (available > 0 && peak > static_cast<double>(available))
        m_lastError = kOutOfMemory;
    else
        m_lastError = umfpack_di_numeric(ap, ai, ax, m_symbolic, &m_numeric, control, info);
    if (m_lastError != UMFPACK_OK) {
        std::printf("\nERROR during numerical factorization: %d", m_lastError);
        release();
        return false;
    }
    return true;
}

bool CDirectSolver::solve(const double* b, double* x, int nrhs)
{
    m_lastPhase = 33;
    if (!m_numeric) {
        m_lastError = UMFPACK_ERROR_invalid_Numeric_object;
        std::printf("\nERROR during solution: %d", m_lastError);
        return false;
    }
    double control[UMFPACK_CONTROL];
    double info[UMFPACK_INFO];
    umfpack_di_defaults(control);
    control[UMFPACK_PRL] = 0;
    const std::size_t n = static_cast<std::size_t>(m_matrix.m_nRows);
    for (int k = 0; k < nrhs; ++k) {
        // The rows given as columns make UMFPACK's matrix A's transpose.
        m_lastError = umfpack_di_solve(UMFPACK_At, m_matrix.m_rowPtr.data(), m_matrix.m_colIdx.data(),
                                       m_matrix.m_values.data(), x + k * n, b + k * n, m_numeric, control, info);
        if (m_lastError != UMFPACK_OK) {
            std::printf("\nERROR during solution: %d", m_lastError);
            return false;
        }
    }
    return true;
}

bool solveSparseSystem(const CSparseMatrix& a, const double* b, double* x, int nrhs, int* status)
{
    try {
        CDirectSolver solver(a);
        const bool ok = solver.factorize() && solver.solve(b, x, nrhs);
        if (status)
            *status = solver.lastError();
        return ok;
    } catch (const std::bad_alloc&) {
        if (status)
            *status = CDirectSolver::kOutOfMemory;
        return false;
    }
}
