// plexo-batch geodesic-distances: exact distances written from the command
// line, and the step's refusals.
#include "support/BatchRun.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>


namespace {

int batchStatus(const testsupport::TempDir& dir, const std::string& args)
{
    return testsupport::runBatch(dir, args).status;
}

}  // namespace

TEST(GeodesicSteps, ExactDistancesOnTetrahedron)
{
    testsupport::TempDir dir;
    testsupport::writeText(dir.file("tet.off"), testsupport::tetrahedronOff());
    ASSERT_EQ(batchStatus(dir, "open-tri-mesh tet.off : geodesic-distances --algorithm=exact --source=0 out.txt"), 0)
        << testsupport::readText(dir.file("stderr.txt"));
    std::istringstream in(testsupport::readText(dir.file("out.txt")));
    std::vector<double> d;
    for (double v; in >> v;)
        d.push_back(v);
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0], 0.0);
    // Every other corner is one edge away, and the edge of length 1 is
    // scaled by 2 / sqrt(3) when the box diagonal becomes 2.
    for (int k = 1; k < 4; ++k)
        EXPECT_NEAR(d[k], 2.0 / std::sqrt(3.0), 1e-6) << k;

    EXPECT_NE(batchStatus(dir, "open-tri-mesh tet.off : geodesic-distances --source=4 bad.txt"), 0);
    EXPECT_NE(batchStatus(dir, "open-tri-mesh tet.off : geodesic-distances --source=one bad.txt"), 0);
    EXPECT_NE(batchStatus(dir, "open-tri-mesh tet.off : geodesic-distances --algorithm=fast bad.txt"), 0);
    EXPECT_NE(batchStatus(dir, "geodesic-distances bad.txt"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("bad.txt")));
}
