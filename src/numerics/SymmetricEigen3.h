#pragma once
// CSymmetricEigen3: eigen-decomposition of symmetric 3 x 3 matrices through
// GSL's symmetric eigensolver (gsl_eigen_symmv, then gsl_eigen_symmv_sort).
// The one place that talks to GSL for this: the workspace, eigenvalue vector
// and eigenvector matrix are allocated once per object and freed with it, so
// one object can serve many decompositions.

class CSymmetricEigen3 {
public:
    CSymmetricEigen3();
    ~CSymmetricEigen3();
    CSymmetricEigen3(const CSymmetricEigen3&) = delete;
    CSymmetricEigen3& operator=(const CSymmetricEigen3&) = delete;

    // Decomposes the row-major symmetric matrix `m` (overwritten: the solver
    // works in place) and sorts eigenvalues by ascending absolute value with
    // their eigenvectors. Afterwards Value(i) and Vector(i) give pair i.
    // Returns false when the solver reports an error (non-finite input).
    bool Solve(double m[9]);

    double Value(int i) const;
    // Component `row` of eigenvector `i` (column i of the eigenvector matrix).
    double Vector(int i, int row) const;

private:
    void* m_values = nullptr;     // gsl_vector*
    void* m_vectors = nullptr;    // gsl_matrix*
    void* m_workspace = nullptr;  // gsl_eigen_symmv_workspace*
};
