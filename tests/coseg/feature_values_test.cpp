/*
 * Checks the static value helpers of CCoSeg: mapping a value onto one of k histogram bins, the
 * min-max, log and standard-score normalisations, and the text files for feature matrices and
 * per-element values. The normalisations are driven through constant, non-finite and huge inputs,
 * and each must still give results in [0, 1] with no NaN. The file tests cover exact output
 * formats, parsing that stops at the first non-number, and loading bounded by a value limit for
 * long, endless, missing and directory paths.
 */
#include "coseg/CoSeg.h"

#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using testsupport::readText;
using testsupport::TempDir;
using testsupport::writeText;

namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Captures the status lines the helpers print and returns them, so tests can check them or drop
// them.
std::string quietly(const std::function<void()>& run)
{
    testing::internal::CaptureStdout();
    run();
    return testing::internal::GetCapturedStdout();
}

TEST(HistBinIndex, MapsTheUnitIntervalOntoKBins)
{
    struct Case {
        int k;
        float v;
        int bin;
    } cases[] = {
        {100, 0.0f, 0},    {100, 0.25f, 25},  {100, 1.0f, 99},   {100, 0.999f, 99}, {100, 0.0099f, 0},
        {2, 0.5f, 1},      {2, 0.49f, 0},     {1, 1.0f, 0},      {100, -0.5f, 0},   {100, 1.5f, 99},
        {100, kNaN, 0},    {100, kInf, 99},   {100, -kInf, 0},
    };
    // A bin is floor(v·k) clamped to [0, k − 1]. So 0.0099·100 = 0.99 gives bin 0, 0.5·2 = 1 gives
    // bin 1, NaN goes to bin 0 and +infinity to bin k − 1.
    for (const Case& c : cases)
        EXPECT_EQ(CCoSeg::histBinIndex(c.k, c.v), c.bin) << "k=" << c.k << " v=" << c.v;
}

TEST(Normalisations, MinMaxAndLogMapTheRangeOntoTheUnitInterval)
{
    std::vector<float> minMax{2.0f, 4.0f, 3.0f};
    // (v − 2) / (4 − 2) maps 2, 4 and 3 to 0, 1 and 0.5.
    CCoSeg::normalizeMinMax(minMax);
    EXPECT_EQ(minMax, (std::vector<float>{0.0f, 1.0f, 0.5f}));

    std::vector<float> log{2.0f, 4.0f, 3.0f};
    // The log form is ln(4x + 1) / ln 5 on the min-max value x, so x = 0.5 gives ln 3 / ln 5.
    CCoSeg::normalizeLog(log);
    EXPECT_FLOAT_EQ(log[0], 0.0f);
    EXPECT_FLOAT_EQ(log[1], 1.0f);
    EXPECT_NEAR(log[2], std::log(3.0) / std::log(5.0), 1e-6);  // 0.6826
}

TEST(Normalisations, DegenerateListsGiveValuesInTheUnitIntervalAndNoNaN)
{
    struct Case {
        const char* what;
        std::vector<float> values;
    } cases[] = {
        {"all equal", {3.0f, 3.0f, 3.0f}},
        {"one value", {7.0f}},
        {"non-finite", {kNaN, 1.0f, kInf, -kInf, 2.0f}},
        {"only non-finite", {kNaN, kInf}},
        {"beyond 100000", {200000.0f, 300000.0f, 250000.0f}},
        {"below -100000", {-300000.0f, -200000.0f}},
        {"huge both ways", {-3e38f, 3e38f, 0.0f}},
        {"1e100 as float", {1.0f, static_cast<float>(1e100), 2.0f}},
    };
    for (const Case& c : cases)
        for (auto normalise : {CCoSeg::normalizeMinMax, CCoSeg::normalizeLog}) {
            std::vector<float> v = c.values;
            normalise(v);
            for (float x : v)
                EXPECT_TRUE(x >= 0.0f && x <= 1.0f) << c.what << ": " << x;
        }
    std::vector<float> constant{3.0f, 3.0f};
    CCoSeg::normalizeMinMax(constant);
    EXPECT_EQ(constant, (std::vector<float>{0.0f, 0.0f}));
    std::vector<float> far{200000.0f, 300000.0f};
    CCoSeg::normalizeMinMax(far);  // the range starts at 100000
    // (200000 − 100000) / (300000 − 100000) = 0.5.
    EXPECT_FLOAT_EQ(far[0], 0.5f);
    EXPECT_FLOAT_EQ(far[1], 1.0f);
}

TEST(Normalisations, StandardizeUsesThePopulationDeviation)
{
    // Population sigma is sqrt(((1 − 2)² + (3 − 2)²) / 2) = 1. The sample form would divide by 1
    // and give about ±0.707 instead.
    std::vector<float> v{1.0f, 3.0f};  // mean 2, population sigma 1
    CCoSeg::standardizeValues(v);
    EXPECT_EQ(v, (std::vector<float>{-1.0f, 1.0f}));
    std::vector<float> constant{5.0f, 5.0f, 5.0f};
    CCoSeg::standardizeValues(constant);
    EXPECT_EQ(constant, (std::vector<float>{0.0f, 0.0f, 0.0f}));
    std::vector<float> withNaN{1.0f, kNaN, 3.0f};
    CCoSeg::standardizeValues(withNaN);
    // The NaN comes out as 0, and the other values are standardised as if it were absent.
    EXPECT_EQ(withNaN, (std::vector<float>{-1.0f, 0.0f, 1.0f}));
}

TEST(FeatureMatrixFile, AllValuesOnOneLineWithoutTrailingBlankOrLineBreak)
{
    TempDir dir;
    const std::string path = dir.file("m_3_x_2.txt");
    const std::string out = quietly([&] {
        // Rows are flattened in order and joined by single spaces in fixed notation. An empty
        // matrix writes an empty file, and empty rows add nothing.
        EXPECT_TRUE(CCoSeg::saveFeatureMatrix({{1, 2}, {3, 4}, {5, 0.5f}}, path));
    });
    EXPECT_EQ(readText(path), "1.000000 2.000000 3.000000 4.000000 5.000000 0.500000");
    EXPECT_EQ(out, "  * Save Feature Matrix ... finished!\n");

    quietly([&] { EXPECT_TRUE(CCoSeg::saveFeatureMatrix({}, path)); });
    EXPECT_EQ(readText(path), "");
    quietly([&] { EXPECT_TRUE(CCoSeg::saveFeatureMatrix({{}, {7}}, path)); });
    EXPECT_EQ(readText(path), "7.000000");

    const std::string failed =
        quietly([&] { EXPECT_FALSE(CCoSeg::saveFeatureMatrix({{1}}, dir.file("none/m.txt"))); });
    EXPECT_NE(failed.find("none/m.txt"), std::string::npos) << failed;
}

TEST(FeatureValueFile, WritesOneValuePerLineAndReadsItBack)
{
    TempDir dir;
    const std::string path = dir.file("m.agd.txt");
    ASSERT_TRUE(CCoSeg::saveFeatureValues({0.5f, -2.0f, 3.25f}, path));
    EXPECT_EQ(readText(path), "0.500000\n-2.000000\n3.250000\n");
    std::vector<float> back;
    const std::string out = quietly([&] { EXPECT_TRUE(CCoSeg::loadFeatureValues(path, back)); });
    EXPECT_EQ(back, (std::vector<float>{0.5f, -2.0f, 3.25f}));
    EXPECT_EQ(out, "  * Load features ... finished!\n");
}

TEST(FeatureValueFile, ReadsLikeScanfAndStopsAtTheFirstNonNumber)
{
    TempDir dir;
    struct Case {
        std::string text;
        std::vector<float> values;
    } cases[] = {
        {"", {}},
        {"1 2\t3\r\n4", {1, 2, 3, 4}},
        {"1.5abc 2", {1.5f}},
        {"1 x 2", {1}},
        {"1e2 -0.5 +3", {100, -0.5f, 3}},
        {std::string(100000, ' ') + "7", {7}},  // a blank run longer than one chunk
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("v.txt");
        writeText(path, c.text);
        std::vector<float> values;
        // Loading succeeds even when parsing stops early; the values before the first non-number
        // are kept.
        quietly([&] { EXPECT_TRUE(CCoSeg::loadFeatureValues(path, values)); });
        EXPECT_EQ(values, c.values) << c.text;
    }
}

TEST(FeatureValueFile, BoundedOnLongEndlessAndMissingFiles)
{
    TempDir dir;
    const std::string many = dir.file("many.txt");
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "1\n";
    writeText(many, text);
    std::vector<float> values;
    // Reading stops after limit + 1 values and returns false, so the caller can tell an overlong
    // file from one exactly at the limit.
    quietly([&] { EXPECT_FALSE(CCoSeg::loadFeatureValues(many, values, 10)); });
    EXPECT_EQ(values.size(), 11u);  // one more than allowed: the caller sees "too many"

    // A file of blanks longer than any file of 10 values can be.
    const std::string blanks = dir.file("blanks.txt");
    writeText(blanks, std::string(200000, ' '));
    values.clear();
    std::string out = quietly([&] { EXPECT_FALSE(CCoSeg::loadFeatureValues(blanks, values, 10)); });
    EXPECT_NE(out.find("blanks.txt is longer than 10 values"), std::string::npos) << out;

    values.clear();
    // The first NUL byte is not a number, so reading stops at once and the endless file gives an
    // empty list and true.
    quietly([&] { EXPECT_TRUE(CCoSeg::loadFeatureValues("/dev/zero", values, 10)); });
    EXPECT_TRUE(values.empty());

    out = quietly([&] { EXPECT_FALSE(CCoSeg::loadFeatureValues(dir.file("missing.txt"), values)); });
    // Open failures append the system error text, for a missing file and for a directory alike.
    EXPECT_NE(out.find("missing.txt (No such file or directory)"), std::string::npos) << out;
    out = quietly([&] { EXPECT_FALSE(CCoSeg::loadFeatureValues(dir.path().string(), values)); });
    EXPECT_NE(out.find("Is a directory"), std::string::npos) << out;
}

}  // namespace
