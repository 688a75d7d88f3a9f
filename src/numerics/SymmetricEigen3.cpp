/*
 * Wraps one GSL symmetric eigensolver workspace with its output vector and matrix: the constructor
 * allocates them, Solve fills them, Value and Vector read them until the next Solve, and the
 * destructor frees them.
 */
#include "numerics/SymmetricEigen3.h"

#include <gsl/gsl_eigen.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_matrix.h>
#include <gsl/gsl_vector.h>

#include <cmath>

CSymmetricEigen3::CSymmetricEigen3()
{
    // GSL's default handler aborts the process on an error; the engine
    // reports failures by return value instead.
    gsl_set_error_handler_off();
    m_values = gsl_vector_alloc(3);
    m_vectors = gsl_matrix_alloc(3, 3);
    m_workspace = gsl_eigen_symmv_alloc(3);
}

CSymmetricEigen3::~CSymmetricEigen3()
{
    gsl_eigen_symmv_free(static_cast<gsl_eigen_symmv_workspace*>(m_workspace));
    gsl_matrix_free(static_cast<gsl_matrix*>(m_vectors));
    gsl_vector_free(static_cast<gsl_vector*>(m_values));
}

bool CSymmetricEigen3::Solve(double m[9])
{
    // Non-finite entries return false before the solver is called.
    for (int i = 0; i < 9; ++i)
        if (!std::isfinite(m[i]))
            return false;
    gsl_matrix_view view = gsl_matrix_view_array(m, 3, 3);
    auto* values = static_cast<gsl_vector*>(m_values);
    auto* vectors = static_cast<gsl_matrix*>(m_vectors);
    if (gsl_eigen_symmv(&view.matrix, values, vectors, static_cast<gsl_eigen_symmv_workspace*>(m_workspace)) !=
        GSL_SUCCESS)
        return false;
    // Sorting permutes the values and the eigenvector columns together, so Value(i) and Vector(i,
    // row) keep describing the same pair.
    return gsl_eigen_symmv_sort(values, vectors, GSL_EIGEN_SORT_ABS_ASC) == GSL_SUCCESS;
}

double CSymmetricEigen3::Value(int i) const
{
    return gsl_vector_get(static_cast<const gsl_vector*>(m_values), static_cast<std::size_t>(i));
}

double CSymmetricEigen3::Vector(int i, int row) const
{
    // gsl_matrix_get takes (row, column), so the component comes first and the eigenvector index
    // selects the column.
    return gsl_matrix_get(static_cast<const gsl_matrix*>(m_vectors), static_cast<std::size_t>(row),
                          static_cast<std::size_t>(i));
}
