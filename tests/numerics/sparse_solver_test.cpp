// CSparseMatrix (row layout, the 1-based switch) and the direct solver:
// small systems with known solutions, several right-hand sides, the
// symmetric upper-triangle form, and the failures with their messages.

#include "numerics/DirectSolver.h"
#include "numerics/SparseMatrix.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Runs the callable while gtest captures standard output and returns what was printed, so tests
// can check the solver's messages or that there were none.
std::string captured(const std::function<void()>& run)
{
    ::testing::internal::CaptureStdout();
    run();
    return ::testing::internal::GetCapturedStdout();
}

// Each map holds one row's column-to-value entries, so columns within a row come out in ascending
// order; the second argument is the row count, and every matrix here is square.
CSparseMatrix fromRows(const std::vector<std::map<int, double>>& rows)
{
    CSparseMatrix a;
    a.buildFromRows(rows, static_cast<int>(rows.size()));
    return a;
}

}  // namespace

TEST(SparseMatrix, BuildFromRowsLaysOutRowAfterRow)
{
    const CSparseMatrix a = fromRows({{{0, 4.0}, {2, 1.0}}, {}, {{1, -2.0}}});
    EXPECT_EQ(a.m_nRows, 3);
    EXPECT_EQ(a.m_nCols, 3);
    EXPECT_FALSE(a.m_bSymmetric);
    // Row i owns the entries from m_rowPtr[i] up to m_rowPtr[i+1]; the empty middle row shows as
    // the repeated offset 2.
    EXPECT_EQ(a.m_rowPtr, (std::vector<int>{0, 2, 2, 3}));
    EXPECT_EQ(a.m_colIdx, (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(a.m_values, (std::vector<double>{4.0, 1.0, -2.0}));
    EXPECT_TRUE(a.isConsistent());
}

TEST(SparseMatrix, SetOneBasedChangesIndicesOnceAndBack)
{
    CSparseMatrix a = fromRows({{{0, 1.0}, {1, 2.0}}, {{1, 3.0}}});
    const CSparseMatrix original = a;
    // setOneBased returns true only when it changes the indices, here adding 1 to every offset and
    // column.
    EXPECT_TRUE(a.setOneBased(true));
    EXPECT_EQ(a.m_rowPtr, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(a.m_colIdx, (std::vector<int>{1, 2, 2}));
    EXPECT_FALSE(a.setOneBased(true));  // already 1-based: unchanged
    EXPECT_EQ(a.m_colIdx, (std::vector<int>{1, 2, 2}));
    EXPECT_TRUE(a.isConsistent());
    EXPECT_TRUE(a.setOneBased(false));
    EXPECT_EQ(a.m_rowPtr, original.m_rowPtr);
    EXPECT_EQ(a.m_colIdx, original.m_colIdx);
    EXPECT_FALSE(a.setOneBased(false));

    CSparseMatrix empty;
    // An empty matrix has nothing to shift and reports false.
    EXPECT_FALSE(empty.setOneBased(true));
}

TEST(DirectSolver, OneByOne)
{
    const CSparseMatrix a = fromRows({{{0, 3.0}}});
    const double b[1] = {6.0};
    double x[1] = {0.0};
    // Empty output shows that a successful solve prints nothing.
    EXPECT_EQ(captured([&] { EXPECT_TRUE(solveSparseSystem(a, b, x)); }), "");
    EXPECT_DOUBLE_EQ(x[0], 2.0);
}

TEST(DirectSolver, TwoRightHandSidesInConsecutiveBlocks)
{
    // [2 1; 0 3] x = b, unsymmetric.
    const CSparseMatrix a = fromRows({{{0, 2.0}, {1, 1.0}}, {{1, 3.0}}});
    // Right-hand sides lie one after another, n values each: b[0..1] is the first system and
    // b[2..3] the second, and x is laid out the same way.
    const double b[4] = {5.0, 6.0, 1.0, 3.0};  // solutions (1.5, 2) and (0, 1)
    double x[4] = {};
    ASSERT_TRUE(solveSparseSystem(a, b, x, 2));
    EXPECT_NEAR(x[0], 1.5, 1e-14);
    EXPECT_NEAR(x[1], 2.0, 1e-14);
    EXPECT_NEAR(x[2], 0.0, 1e-14);
    EXPECT_NEAR(x[3], 1.0, 1e-14);
    EXPECT_EQ(b[0], 5.0);  // b unchanged

    // The same solver object serves further solves.
    CDirectSolver solver(a);
    ASSERT_TRUE(solver.factorize());
    double y[2] = {};
    // b+2 points at the second right-hand side, whose solution is (0, 1).
    ASSERT_TRUE(solver.solve(b + 2, y));
    EXPECT_NEAR(y[1], 1.0, 1e-14);
}

TEST(DirectSolver, OneBasedInputIsAccepted)
{
    CSparseMatrix a = fromRows({{{0, 2.0}, {1, 1.0}}, {{1, 3.0}}});
    a.setOneBased(true);
    const double b[2] = {5.0, 6.0};
    double x[2] = {};
    ASSERT_TRUE(solveSparseSystem(a, b, x));
    EXPECT_NEAR(x[0], 1.5, 1e-14);
    EXPECT_NEAR(x[1], 2.0, 1e-14);
}

TEST(DirectSolver, SymmetricUpperTriangleSolvesTheFullMatrix)
{
    // [4 1 0; 1 3 1; 0 1 2] stored as its upper triangle.
    CSparseMatrix a = fromRows({{{0, 4.0}, {1, 1.0}}, {{1, 3.0}, {2, 1.0}}, {{2, 2.0}}});
    // With m_bSymmetric set, only the upper triangle is stored and the lower one is taken as its
    // mirror.
    a.m_bSymmetric = true;
    const double expected[3] = {1.0, -2.0, 3.0};
    // b is the full matrix times expected, row by row.
    const double b[3] = {4 * 1.0 + 1 * -2.0, 1 * 1.0 + 3 * -2.0 + 1 * 3.0, 1 * -2.0 + 2 * 3.0};
    double x[3] = {};
    ASSERT_TRUE(solveSparseSystem(a, b, x));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(x[i], expected[i], 1e-13);
}

TEST(DirectSolver, SingularMatrixFailsWithTheNumericalMessage)
{
    // A path Laplacian: rows sum to zero, constants are its null space.
    const CSparseMatrix a = fromRows({{{0, 1.0}, {1, -1.0}}, {{0, -1.0}, {1, 2.0}, {2, -1.0}}, {{1, -1.0}, {2, 1.0}}});
    const double b[3] = {1.0, 0.0, -1.0};
    double x[3] = {7.0, 7.0, 7.0};
    int status = 0;
    EXPECT_EQ(captured([&] { EXPECT_FALSE(solveSparseSystem(a, b, x, 1, &status)); }),
              "\nERROR during numerical factorization: 1");
    // The status reports the singular case as well as the printed message.
    EXPECT_EQ(status, CDirectSolver::kSingularMatrix);
    EXPECT_EQ(x[0], 7.0);  // untouched
}

TEST(DirectSolver, InconsistentArraysFailSilently)
{
    struct Case {
        const char* what;
        std::function<void(CSparseMatrix&)> spoil;
    };
    const Case cases[] = {
        {"last offset beyond the entries", [](CSparseMatrix& a) { a.m_rowPtr.back() += 1; }},
        {"fewer values than columns", [](CSparseMatrix& a) { a.m_values.pop_back(); }},
        {"column out of range", [](CSparseMatrix& a) { a.m_colIdx[0] = 5; }},
        {"negative column", [](CSparseMatrix& a) { a.m_colIdx[0] = -1; }},
        {"not square", [](CSparseMatrix& a) { a.m_nCols = 3; }},
        {"row offsets decreasing", [](CSparseMatrix& a) { a.m_rowPtr[1] = 3; a.m_rowPtr[2] = 2; }},
    };
    for (const Case& c : cases) {
        CSparseMatrix a = fromRows({{{0, 2.0}, {1, 1.0}}, {{1, 3.0}}});
        c.spoil(a);
        const double b[2] = {1.0, 1.0};
        double x[2] = {9.0, 9.0};
        int status = 0;
        // These arrays are refused with no printed message, status kInconsistentMatrix and x left
        // as it was.
        EXPECT_EQ(captured([&] { EXPECT_FALSE(solveSparseSystem(a, b, x, 1, &status)); }), "") << c.what;
        EXPECT_EQ(status, CDirectSolver::kInconsistentMatrix) << c.what;
        EXPECT_EQ(x[0], 9.0) << c.what;
    }
}

TEST(DirectSolver, SolveBeforeFactorizeFails)
{
    CDirectSolver solver(fromRows({{{0, 1.0}}}));
    const double b[1] = {1.0};
    double x[1] = {0.0};
    const std::string out = captured([&] { EXPECT_FALSE(solver.solve(b, x)); });
    // rfind starting at position 0 checks only that the output begins with this prefix.
    EXPECT_EQ(out.rfind("\nERROR during solution: ", 0), 0u) << out;
}
