#pragma once
// CConformalFactor: the conformal factor phi of a triangle mesh, per vertex:
// the solution of L phi = b with L the cotangent Laplacian and b(i) =
// T(i) - K(i), the uniform target curvature T (total curvature spread by
// vertex area) minus the angle-defect curvature K. phi is normalised to
// [0, 1]. One object per computation; the mesh is read, not owned.
//
// L is singular (constants on each connected component), so the solve fixes
// phi = 0 at the lowest-indexed vertex of every component; the min-max
// normalisation removes that constant again.

#include "base/Vector3.h"
#include "numerics/SparseMatrix.h"

#include <vector>

namespace Tri {
class CTriMesh;
}

class CConformalFactor {
public:
    enum class Outcome { NotComputed, Solved, SolveFailed, OutOfMemory };

    explicit CConformalFactor(Tri::CTriMesh* mesh);

    // Computes m_phi (normalised to [0, 1]; all 0 when phi is constant).
    // Returns 1 when solved; 0 otherwise (m_phi stays zero and outcome()
    // says why; the solver has printed its message). Never throws.
    int computeFactor();
    Outcome outcome() const { return m_outcome; }

    // The steps of computeFactor, for checking them one by one.
    // Angle defect 2 pi - (sum of the angles between consecutive neighbour
    // vectors, wrapping round) per vertex; sets m_totalCurvature.
    std::vector<double> angleDefects();
    // b(i) = T(i) - K(i) for the defects K.
    std::vector<double> rightHandSide(const std::vector<double>& defects) const;
    // The cotangent Laplacian: (i, l) = half the sum of the cotangents at
    // the neighbours before and after l around i; (i, i) = minus the row sum.
    // Throws std::bad_alloc when it does not fit in memory.
    CSparseMatrix cotangentMatrix() const;
    // The system with phi = 0 at one vertex per connected component: the
    // vertex's row becomes phi_r = 0 (b_r set to 0) and its column leaves
    // the other rows. Nonsingular where the Laplacian has only the
    // constants in its null space.
    CSparseMatrix fixedVertexSystem(const CSparseMatrix& laplacian, std::vector<double>& b) const;
    // Solves L phi = b with one vertex per connected component fixed at 0.
    // False when the solver fails; `status` receives its status code.
    bool solveWithFixedVertices(const CSparseMatrix& laplacian, const std::vector<double>& b,
                                std::vector<double>& phi, int& status) const;
    // The lowest-indexed vertex of every connected component (neighbour
    // lists), in increasing order.
    std::vector<int> componentRepresentatives() const;

    // angle(u, v) = acos(c) and cot(u, v) = c / sin(acos(c)), c = u.v /
    // max(|u| |v|, 1e-6) clamped to [-1, 1] (lengths in single precision,
    // product and quotient in double); cot is 1e6 where the sine is 0.
    static double angle(const Vector3& u, const Vector3& v);
    static double cot(const Vector3& u, const Vector3& v);

    Tri::CTriMesh* m_pMesh;
    double m_totalCurvature = 0.0;
    std::vector<double> m_phi;

private:
    Outcome m_outcome = Outcome::NotComputed;
};
