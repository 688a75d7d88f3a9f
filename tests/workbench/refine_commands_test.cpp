// The RefineBoundary command: every labelled mesh of the list in order,
// unlabelled ones reported, nothing to do reported as a failure, and a model
// that runs out of memory keeping its labels while the next one is refined.
#include "workbench/RefineCommands.h"
#include "workbench/SegCommandFixture.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

// Allocations of at least this many bytes fail while it is not 0 (the whole
// test executable shares this replacement; it is armed by one test only).
static std::atomic<std::size_t> g_failAllocationsFrom{0};

// Memory from malloc goes back with free: the replacement is one pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    const std::size_t limit = g_failAllocationsFrom.load(std::memory_order_relaxed);
    if (limit != 0 && size >= limit)
        throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// The nothrow form too (temporary buffers of std::stable_sort use it), so
// that no allocation that comes back through the delete above was made by
// another allocator (AddressSanitizer replaces each form on its own).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    const std::size_t limit = g_failAllocationsFrom.load(std::memory_order_relaxed);
    if (limit != 0 && size >= limit)
        return nullptr;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using segcmd::SegCommandTest;
using segtest::labelsOf;
using segtest::setLabels;

class RefineCommand : public SegCommandTest {
protected:
    // The octahedron's upper half plus the first ring below the equator, and
    // the labels the refinement should end with (the border on the equator).
    void labelWithRingOffTheEquator(Tri::CTriMesh& mesh, int k, std::vector<int>* expected)
    {
        // Loading scales the model; the equator stays at z = 0.
        float apex = 0.0f;
        for (int v = 0; v < mesh.m_nVertices; ++v)
            apex = std::max(apex, mesh.m_pVertices[v].m_position.z);
        const float ring = apex / static_cast<float>(k);
        std::vector<int> labels;
        for (int t = 0; t < mesh.m_nTriangles; ++t) {
            const float z = mesh.m_pTriangles[t].m_center.z;
            labels.push_back(z > -ring ? 1 : 0);
            expected->push_back(z > 0 ? 1 : 0);
        }
        setLabels(mesh, labels);
    }
};

TEST_F(RefineCommand, NoModelIsReportedAsNothingDone)
{
    SegCommandResult result;
    EXPECT_EQ(console([&] { result = cmdRefineBoundary(wb); }), "  $$ ERROR: no model loaded; no boundary refined!\n");
    EXPECT_FALSE(result.ok);
}

TEST_F(RefineCommand, EveryLabelledModelInListOrder)
{
    load(writeModel("plain.off", segtest::cube()));
    load(writeModel("octa.off", segtest::subdividedOctahedron(6)));
    std::vector<int> expected;
    labelWithRingOffTheEquator(model(1), 6, &expected);
    SegCommandResult result;
    const std::string out = console([&] { result = cmdRefineBoundary(wb); });
    EXPECT_TRUE(result.ok) << result.note;
    EXPECT_TRUE(result.modelsChanged);
    EXPECT_EQ(out.rfind("  - plain has no labelled triangles; nothing to refine.\n0 1 \npatch pair = 0 1\n"
                        "fuzzy region\nFlow = ",
                        0),
              0u)
        << out;
    EXPECT_EQ(labelsOf(model(1)), expected);
    EXPECT_EQ(labelsOf(model(0)), std::vector<int>(12, -1));
}

TEST_F(RefineCommand, NothingLabelledFails)
{
    load(writeModel("plain.off", segtest::cube()));
    SegCommandResult result;
    const std::string out = console([&] { result = cmdRefineBoundary(wb); });
    EXPECT_FALSE(result.ok);
    EXPECT_NE(out.find("no labelled triangle mesh to refine"), std::string::npos) << out;
}

TEST_F(RefineCommand, OutOfMemoryKeepsTheLabelsAndGoesOn)
{
    load(writeModel("big.off", segtest::subdividedOctahedron(64)));
    load(writeModel("small.off", segtest::subdividedOctahedron(6)));
    std::vector<int> bigExpected, smallExpected;
    labelWithRingOffTheEquator(model(0), 64, &bigExpected);
    labelWithRingOffTheEquator(model(1), 6, &smallExpected);
    const std::vector<int> bigBefore = labelsOf(model(0));

    // The big model needs blocks (its per-triangle arrays) larger than any
    // the small one asks for (at most 48 KB, the geodesic queue).
    SegCommandResult result;
    ::testing::internal::CaptureStdout();
    g_failAllocationsFrom = 96 * 1024;
    result = cmdRefineBoundary(wb);
    g_failAllocationsFrom = 0;
    const std::string out = ::testing::internal::GetCapturedStdout();

    EXPECT_NE(out.find("Not enough memory! big keeps its labels.\n"), std::string::npos) << out;
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(labelsOf(model(0)), bigBefore);
    EXPECT_EQ(labelsOf(model(1)), smallExpected);
}

}  // namespace
