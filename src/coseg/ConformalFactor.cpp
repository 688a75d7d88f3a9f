/*
 * Computes a scalar per vertex by solving a sparse linear system on the mesh: the cotangent matrix
 * times phi equals each vertex's area share of the total angle defect minus its own defect. One
 * vertex per connected component is held at 0, and the solution is scaled to [0, 1]. computeFactor
 * runs the steps in order: angleDefects, which also sets m_totalCurvature, then rightHandSide,
 * which reads it, then cotangentMatrix and the solve. On success the result replaces m_phi;
 * m_outcome records success, a failed solve or running out of memory.
 */
#include "coseg/ConformalFactor.h"

#include "geometry/TriMesh.h"
#include "numerics/DirectSolver.h"
#include "base/Progress.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <numeric>
#include <utility>

namespace {

// 2 pi and the length floor as single-precision values, widened. 2 pi is
// twice the single-precision 3.1415926 (6.283185005187988), one step below
// the float nearest to 2 pi (6.2831854820251465).
const double kTwoPi = static_cast<double>(2.0f * 3.1415926f);
const double kLengthFloor = static_cast<double>(1e-6f);

// The length floor keeps a zero-length edge from dividing by zero, and the clamp keeps acos
// defined when rounding pushes the ratio past plus or minus 1.
double clampedCosine(const Vector3& u, const Vector3& v)
{
    const double lengths = static_cast<double>(u.Length()) * static_cast<double>(v.Length());
    const double c = static_cast<double>(u.Dot(v)) / std::max(lengths, kLengthFloor);
    return std::min(1.0, std::max(-1.0, c));
}

}  // namespace

// m_phi starts as zeros, one per vertex (none for a negative count), and keeps them if
// computeFactor fails.
CConformalFactor::CConformalFactor(Tri::CTriMesh* mesh)
    : m_pMesh(mesh), m_phi(static_cast<std::size_t>(std::max(0, mesh->m_nVertices)), 0.0)
{
}

double CConformalFactor::angle(const Vector3& u, const Vector3& v)
{
    return std::acos(clampedCosine(u, v));
}

// The sine is recovered through acos, so it is never negative; parallel or opposite vectors (sine
// 0) get 1e6 rather than infinity, and a right angle gives 0.
double CConformalFactor::cot(const Vector3& u, const Vector3& v)
{
    const double c = clampedCosine(u, v);
    const double s = std::sin(std::acos(c));
    return s == 0.0 ? 1e6 : c / s;
}

std::vector<double> CConformalFactor::angleDefects()
{
    const Tri::CTriMesh& mesh = *m_pMesh;
    std::vector<double> defects(static_cast<std::size_t>(mesh.m_nVertices));
    m_totalCurvature = 0.0;
    // The neighbours must be in cyclic order around the vertex: each consecutive pair, last with
    // first included, adds the angle between them. A vertex with no neighbours adds nothing and
    // keeps the full 2 pi.
    for (int i = 0; i < mesh.m_nVertices; ++i) {
        const Tri::CVertex& v = mesh.m_pVertices[i];
        const int k = v.m_nNeighbors;
        double sum = 0.0;
        for (int j = 0; j < k; ++j) {
            const Vector3 a = mesh.m_pVertices[v.m_pNeighbors[j]].m_position - v.m_position;
            const Vector3 b = mesh.m_pVertices[v.m_pNeighbors[(j + 1) % k]].m_position - v.m_position;
            sum += angle(a, b);
        }
        // A flat interior vertex, whose angles sum to 2 pi, gets about 0.
        defects[i] = kTwoPi - sum;
        m_totalCurvature += defects[i];
    }
    return defects;
}

std::vector<double> CConformalFactor::rightHandSide(const std::vector<double>& defects) const
{
    const Tri::CTriMesh& mesh = *m_pMesh;
    // A mesh of no area has no curvature to spread: the target is 0.
    const double perArea = mesh.m_totalArea > 0.0f ? m_totalCurvature / mesh.m_totalArea : 0.0;
    std::vector<double> b(defects.size());
    for (int i = 0; i < mesh.m_nVertices; ++i) {
        const Tri::CVertex& v = mesh.m_pVertices[i];
        double area = 0.0;
        // Each incident triangle gives a third of its area to the vertex. When m_totalArea is the
        // sum of the triangle areas, the first terms add up to the total curvature and b sums to
        // zero.
        for (int j = 0; j < v.m_nFaces; ++j)
            area += mesh.m_pTriangles[v.m_pFaces[j]].m_area;
        b[i] = perArea * area / 3.0 - defects[i];
    }
    return b;
}

CSparseMatrix CConformalFactor::cotangentMatrix() const
{
    const Tri::CTriMesh& mesh = *m_pMesh;
    CSparseMatrix a;
    a.m_nRows = a.m_nCols = mesh.m_nVertices;
    std::size_t total = 0;
    // One entry per neighbour plus the diagonal, an upper bound used for reserving.
    for (int i = 0; i < mesh.m_nVertices; ++i)
        total += static_cast<std::size_t>(mesh.m_pVertices[i].m_nNeighbors) + 1;
    // Row offsets are ints: a system beyond them cannot be held either.
    if (total > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::bad_alloc();
    a.m_colIdx.reserve(total);
    a.m_values.reserve(total);
    a.m_rowPtr.reserve(static_cast<std::size_t>(mesh.m_nVertices) + 1);
    a.m_rowPtr.push_back(0);

    std::vector<std::pair<int, double>> row;
    for (int i = 0; i < mesh.m_nVertices; ++i) {
        const Tri::CVertex& v = mesh.m_pVertices[i];
        const int k = v.m_nNeighbors;
        const Vector3& pi = v.m_position;
        row.clear();
        double diagonal = 0.0;
        for (int h = 0; h < k; ++h) {
            const Vector3& pl = mesh.m_pVertices[v.m_pNeighbors[h]].m_position;
            const Vector3& pPrev = mesh.m_pVertices[v.m_pNeighbors[(h - 1 + k) % k]].m_position;
            const Vector3& pNext = mesh.m_pVertices[v.m_pNeighbors[(h + 1) % k]].m_position;
            // The weight of edge i-l is half the sum of the cotangents of the angles opposite it,
            // at the ring neighbours before and after l.
            const double w = (cot(pi - pPrev, pl - pPrev) + cot(pi - pNext, pl - pNext)) * 0.5;
            row.emplace_back(v.m_pNeighbors[h], w);
            // The diagonal is minus the sum of the row's off-diagonal weights.
            diagonal -= w;
        }
        // Columns in increasing order; a neighbour named twice keeps its
        // last weight, as a column-to-value map would. Rows are short: an
        // insertion sort (stable, no allocation) is the quickest.
        for (std::size_t e = 1; e < row.size(); ++e) {
            const std::pair<int, double> entry = row[e];
            std::size_t at = e;
            for (; at > 0 && row[at - 1].first > entry.first; --at)
                row[at] = row[at - 1];
            row[at] = entry;
        }
        bool diagonalPlaced = false;
        for (std::size_t e = 0; e < row.size(); ++e) {
            if (e + 1 < row.size() && row[e + 1].first == row[e].first)
                continue;
            // The diagonal goes in just before the first column above i, or at the end if there is
            // none, keeping each row sorted.
            if (!diagonalPlaced && row[e].first > i) {
                a.m_colIdx.push_back(i);
                a.m_values.push_back(diagonal);
                diagonalPlaced = true;
            }
            a.m_colIdx.push_back(row[e].first);
            a.m_values.push_back(row[e].second);
        }
        if (!diagonalPlaced) {
            a.m_colIdx.push_back(i);
            a.m_values.push_back(diagonal);
        }
        a.m_rowPtr.push_back(static_cast<int>(a.m_colIdx.size()));
    }
    return a;
}

std::vector<int> CConformalFactor::componentRepresentatives() const
{
    const Tri::CTriMesh& mesh = *m_pMesh;
    std::vector<int> component(static_cast<std::size_t>(mesh.m_nVertices), -1);
    std::vector<int> representatives;
    std::vector<int> stack;
    // Depth-first over vertex neighbours; since start vertices are tried in increasing order, each
    // component is represented by its lowest vertex index, and the representatives come out in
    // increasing order.
    for (int s = 0; s < mesh.m_nVertices; ++s) {
        if (component[s] >= 0)
            continue;
        component[s] = s;
        representatives.push_back(s);
        stack.assign(1, s);
        while (!stack.empty()) {
            const Tri::CVertex& v = mesh.m_pVertices[stack.back()];
            stack.pop_back();
            for (int j = 0; j < v.m_nNeighbors; ++j) {
                const int w = v.m_pNeighbors[j];
                if (component[w] < 0) {
                    component[w] = s;
                    stack.push_back(w);
                }
            }
        }
    }
    return representatives;
}

// Each component's Laplacian has the constants in its null space; fixing one vertex per component
// to 0 removes that freedom. Fixed rows become identity rows with right-hand side 0; the other
// rows keep their entries but drop the fixed columns.
CSparseMatrix CConformalFactor::fixedVertexSystem(const CSparseMatrix& laplacian, std::vector<double>& b) const
{
    const int n = laplacian.m_nRows;
    std::vector<char> fixed(static_cast<std::size_t>(n), 0);
    for (int r : componentRepresentatives())
        if (r < n)
            fixed[r] = 1;

    // Dropping the fixed columns is exact, since they multiply 0, and keeps
    // the matrix as symmetric as the Laplacian was.
    CSparseMatrix a;
    a.m_nRows = a.m_nCols = n;
    a.m_rowPtr.reserve(static_cast<std::size_t>(n) + 1);
    a.m_colIdx.reserve(laplacian.m_colIdx.size());
    a.m_values.reserve(laplacian.m_values.size());
    a.m_rowPtr.push_back(0);
    for (int i = 0; i < n; ++i) {
        if (fixed[i]) {
            a.m_colIdx.push_back(i);
            a.m_values.push_back(1.0);
            b[i] = 0.0;
        } else {
            for (int e = laplacian.m_rowPtr[i]; e < laplacian.m_rowPtr[i + 1]; ++e)
                if (!fixed[laplacian.m_colIdx[e]]) {
                    a.m_colIdx.push_back(laplacian.m_colIdx[e]);
                    a.m_values.push_back(laplacian.m_values[e]);
                }
        }
        a.m_rowPtr.push_back(static_cast<int>(a.m_colIdx.size()));
    }
    return a;
}

bool CConformalFactor::solveWithFixedVertices(const CSparseMatrix& laplacian, const std::vector<double>& b,
                                              std::vector<double>& phi, int& status) const
{
    // A copy, because the setup zeroes the fixed entries; the caller's b is left untouched.
    std::vector<double> rhs(b);
    const CSparseMatrix a = fixedVertexSystem(laplacian, rhs);
    phi.assign(static_cast<std::size_t>(laplacian.m_nRows), 0.0);
    // phi is sized and zeroed first; one right-hand side is solved, and status tells why a solve
    // failed.
    return solveSparseSystem(a, rhs.data(), phi.data(), 1, &status);
}

int CConformalFactor::computeFactor()
{
    try {
        // Three steps; the factorisation inside the solve cannot be stopped
        // half-way, so the polls sit between the steps.
        Progress::Task task("conformal factor", 3);
        const std::vector<double> defects = angleDefects();
        const std::vector<double> b = rightHandSide(defects);
        task.Set(1);
        task.Checkpoint();
        const CSparseMatrix laplacian = cotangentMatrix();
        task.Set(2);
        task.Checkpoint();
        std::vector<double> phi;
        int status = 0;
        const bool solved = solveWithFixedVertices(laplacian, b, phi, status);
        task.Checkpoint();
        if (!solved) {
            // Only the solver's out-of-memory status is told apart; every other failure is
            // SolveFailed.
            m_outcome = status == CDirectSolver::kOutOfMemory ? Outcome::OutOfMemory : Outcome::SolveFailed;
            return 0;
        }
        // Non-finite values in phi count as a failed solve as well.
        if (!std::all_of(phi.begin(), phi.end(), [](double x) { return std::isfinite(x); })) {
            m_outcome = Outcome::SolveFailed;
            return 0;
        }
        double lowest = 1e10, highest = -1e10;
        for (double x : phi) {
            lowest = std::min(lowest, x);
            highest = std::max(highest, x);
        }
        // Constant phi (a flat patch, say) carries no information: all 0
        // rather than 0/0.
        const double width = highest - lowest;
        // E.g. with phi from -2 to 3, a value of 0.5 becomes (0.5 + 2) / 5 = 0.5.
        for (double& x : phi)
            x = width > 0.0 ? (x - lowest) / width : 0.0;
        m_phi.swap(phi);
        m_outcome = Outcome::Solved;
        return 1;
    } catch (const std::bad_alloc&) {
        m_outcome = Outcome::OutOfMemory;
        return 0;
    }
}
