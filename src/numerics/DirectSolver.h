#pragma once
// CDirectSolver: solves A x = b for a square CSparseMatrix by sparse LU
// factorisation (UMFPACK; the library's objects live and die with the
// solver and never appear in this header). A solver copies the matrix,
// is factorised once and then solves for any number of right-hand sides.
//
// The phases print, on failure and without a line end of their own:
//   "\nERROR during symbolic factorization: %d"
//   "\nERROR during numerical factorization: %d"
//   "\nERROR during solution: %d"
// with the library's status code. A singular matrix is a failure of the
// numerical factorisation (status 1): its factors give no usable solution.
// A factorisation the machine has no memory for fails with status -1 (out
// of memory) before it is attempted, not by exhausting memory.

#include "numerics/SparseMatrix.h"

class CDirectSolver {
public:
    // Status codes besides the library's own (0 = success).
    static constexpr int kOutOfMemory = -1;          // the library's code too
    static constexpr int kSingularMatrix = 1;        // the library's warning
    static constexpr int kInconsistentMatrix = -1000;  // arrays do not form a square matrix

    explicit CDirectSolver(const CSparseMatrix& matrix);
    ~CDirectSolver();
    CDirectSolver(const CDirectSolver&) = delete;
    CDirectSolver& operator=(const CDirectSolver&) = delete;

    // Symbolic analysis, then numerical factorisation. False (with a
    // message, except for an inconsistent matrix) when either fails.
    bool factorize();
    // x = A^-1 b for nrhs right-hand sides stored one after another (n
    // values each) in b and x. b is not changed; x is written. False with
    // a message when the solve fails or the solver is not factorised.
    bool solve(const double* b, double* x, int nrhs = 1);

    int lastPhase() const { return m_lastPhase; }  // 11 symbolic, 22 numerical, 33 solve
    int lastError() const { return m_lastError; }
    bool outOfMemory() const { return m_lastError == kOutOfMemory; }

private:
    void release();

    CSparseMatrix m_matrix;  // 0-based, full (a symmetric matrix is expanded)
    void* m_symbolic = nullptr;
    void* m_numeric = nullptr;
    int m_lastPhase = 0;
    int m_lastError = 0;
};

// Factorises A and solves for nrhs right-hand sides (b and x hold n * nrhs
// values, right-hand side k at offset k * n). False when a step fails; x
// keeps its contents when the failure comes before the solve. `status`,
// when given, receives the solver's last status (CDirectSolver codes; also
// kOutOfMemory when the matrix could not even be copied). Never throws.
bool solveSparseSystem(const CSparseMatrix& a, const double* b, double* x, int nrhs = 1, int* status = nullptr);
