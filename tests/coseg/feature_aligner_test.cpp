// Feature alignment: loading value files, the console report of align, the
// shift onto the dominant component's average mean, the growth of the
// component count, clean repeated runs, refusals and the saved files.

#include "coseg/FeatureAligner.h"

#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using testsupport::readText;
using testsupport::TempDir;
using testsupport::writeText;

namespace {

// Turns stdout capture on only while run executes, so a test can compare the exact report of
// align, loadData or saveData; gtest allows one capture at a time, so run must not start its own.
std::string console(const std::function<void()>& run)
{
    testing::internal::CaptureStdout();
    run();
    return testing::internal::GetCapturedStdout();
}

// n values of a normal distribution at its quantiles (i + 0.5) / n, so that
// the lists are the same on every platform.
void appendBell(std::vector<float>& values, double mean, double sd, int n)
{
    // Each value is the normal quantile at p, found by bisection rather than drawn at random; for
    // n = 4 the quantiles are p = 0.125, 0.375, 0.625 and 0.875.
    for (int i = 0; i < n; ++i) {
        const double p = (i + 0.5) / n;
        // Sixty halvings of [-10, 10] leave a bracket about 20 / 2^60 wide, far below float
        // precision; when the CDF 0.5 erfc(-x/√2) at mid is still below p, the root lies above
        // mid, so lo moves up.
        double lo = -10.0, hi = 10.0;
        for (int step = 0; step < 60; ++step) {
            const double mid = 0.5 * (lo + hi);
            (0.5 * std::erfc(-mid / std::sqrt(2.0)) < p ? lo : hi) = mid;
        }
        // The bracket's midpoint is the z-score, scaled by sd and moved to mean; p = 0.5 gives z =
        // 0, so the value is exactly the mean.
        values.push_back(static_cast<float>(mean + sd * 0.5 * (lo + hi)));
    }
}

// Min-max maps the smallest value to 0 and the largest to 1. It is the expected result of align
// for lists that need no shift. The list is taken by value, so the caller's copy is untouched.
std::vector<float> normalised(std::vector<float> values)
{
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    const float min = *lo, width = *hi - *lo;
    for (float& v : values)
        v = (v - min) / width;
    return values;
}

// The printed block of a mixture whose components sit on 0, 0.5 and 1 with
// equal weights and floored variances.
std::string spikeMixtureBlock()
{
    // Each mixture block starts with a blank line and the header. Spikes have no spread, so every
    // variance prints at its floor of 1e-06, and 0.333333 is the weight 1/3 printed to six
    // significant digits.
    std::string text = "\n### GMM ###\n";
    const char* means[] = {"0", "0.5", "1"};
    for (int k = 0; k < 3; ++k)
        text += " The # " + std::to_string(k) + " gaussian : \n\tMu          : " + means[k] +
                "\n\tCov         : 1e-06\n\tMixing Coef : 0.333333\n";
    return text;
}

// The two lists fit the same mixture, so all of the report is fixed. Each list is printed as one
// mixture block before the summary and again after it. Importance sums each component's weight
// over the two lists, 1/3 + 1/3 = 0.666667, and both deltas are zero.
TEST(FeatureAligner, PrintsMixturesMeansImportanceAndShifts)
{
    // Three equal spikes in both lists (the second one on another scale):
    // every component equally important, so the last one wins both ranks
    // it can.
    CFeatureAligner aligner;
    aligner.addDataSet({0.0f, 0.5f, 1.0f, 0.0f, 0.5f, 1.0f}, "a");
    // After min-max, {2, 3, 4} becomes {0, 0.5, 1}, so list b gives the same mixture block as list
    // a.
    aligner.addDataSet({2.0f, 3.0f, 4.0f, 2.0f, 3.0f, 4.0f}, "b");
    bool aligned = false;
    // The lambda stores align's result, because console returns only the printed text.
    const std::string text = console([&] { aligned = aligner.align(); });
    ASSERT_TRUE(aligned);
    const std::string block = spikeMixtureBlock();
    EXPECT_EQ(text, block + block +
                        "======================== # component = 3\n"
                        "#Component = 3 - #GMM = 2\n"
                        "vMus = \n"
                        "# 0 : 0, 0.5, 1, \n"
                        "# 1 : 0, 0.5, 1, \n"
                        "\nAvg. = 0, 0.5, 1, \n"
                        "Imp = 0.666667, 0.666667, 0.666667, \n"
                        "Idx1 = 2, Idx2 = 1\n"
                        "delta = 0, 0, \n" +
                        block + block);
}

// A single list makes importance equal to the weights: spikes of 1, 2 and 1 values out of 4 give
// 0.25, 0.5 and 0.25.
TEST(FeatureAligner, ImportanceTiesGoToTheLaterIndex)
{
    // Spikes of 1, 2 and 1 values: component 1 is the most important, 0 and
    // 2 tie for second place and 2 wins.
    CFeatureAligner aligner;
    aligner.addDataSet({0.0f, 0.5f, 0.5f, 1.0f}, "a");
    const std::string text = console([&] { aligner.align(); });
    EXPECT_NE(text.find("Imp = 0.25, 0.5, 0.25, \nIdx1 = 1, Idx2 = 2\n"), std::string::npos) << text;
}

TEST(FeatureAligner, IdenticalDataSetsAreOnlyNormalised)
{
    std::vector<float> values;
    // A bimodal list of 300 values around 10 and 700 around 16. Both data sets are this same list,
    // so their mixtures match, every delta is 0 and no fourth component is tried.
    appendBell(values, 10.0, 1.0, 300);
    appendBell(values, 16.0, 0.5, 700);
    CFeatureAligner aligner;
    aligner.addDataSet(values, "first");
    aligner.addDataSet(values, "second");
    const std::string text = console([&] { aligner.align(); });
    EXPECT_EQ(aligner.componentCount(), 3);
    EXPECT_EQ(text.find("# component = 4"), std::string::npos);
    EXPECT_NE(text.find("delta = 0, 0, \n"), std::string::npos) << text;
    ASSERT_EQ(aligner.alignedSets().size(), 2u);
    for (const std::vector<float>& aligned : aligner.alignedSets())
        EXPECT_EQ(aligned, normalised(values));
    // align replaces the stored data set with its normalised form, as well as filling alignedSets.
    EXPECT_EQ(aligner.dataSets()[0], normalised(values));
}

// A list whose dominant mode sits low, and two unimodal lists.
CFeatureAligner lowModeAndTwoBells()
{
    CFeatureAligner aligner;
    std::vector<float> low;
    // 861 values in a tight mode at 0.12 and 183 in a wider one at 0.89. The big mode should
    // become the most important component, and the small upper mode feeds the clamp at 1.
    appendBell(low, 0.12, 0.01, 861);
    appendBell(low, 0.89, 0.08, 183);
    aligner.addDataSet(low, "low mode");
    for (int d = 0; d < 2; ++d) {
        std::vector<float> bell;
        // Two bells at 5 and 6 with 700 and 710 values. Min-max makes them unimodal lists on the
        // unit interval, unlike the low-mode list.
        appendBell(bell, 5.0 + d, 0.5, 700 + 10 * d);
        aligner.addDataSet(bell, "bell");
    }
    return aligner;
}

TEST(FeatureAligner, ListFarBelowTheAverageIsShiftedUpAndClampedAtOne)
{
    CFeatureAligner aligner = lowModeAndTwoBells();
    const std::string text = console([&] { ASSERT_TRUE(aligner.align()); });

    // The component means differ by 0.1 or more with 3 and 4 components, so
    // fitting ends with 5 regardless.
    for (const char* pass : {"# component = 3\n", "# component = 4\n", "# component = 5\n"})
        EXPECT_NE(text.find(pass), std::string::npos) << pass;
    // componentCount reports the count the last fitting pass used.
    EXPECT_EQ(aligner.componentCount(), 5);
    ASSERT_EQ(aligner.mixtures().size(), 3u);
    EXPECT_NE(text.find("#Component = 5 - #GMM = 3\n"), std::string::npos);
    EXPECT_NE(text.find("Idx1 = 0"), std::string::npos) << text;

    // The low mode (component 0, the most important) lies about 0.16 below
    // the average of component 0 over the lists.
    float average = 0.0f;
    // The delta is recomputed from the fitted mixtures: component 0's mean averaged over the three
    // lists, minus list 0's own mean.
    for (const auto& gmm : aligner.mixtures())
        average += gmm->component(0).mean;
    average /= 3.0f;
    const float delta = average - aligner.mixtures()[0]->component(0).mean;
    EXPECT_NEAR(delta, 0.16f, 0.01f);

    const std::vector<float>& values = aligner.dataSets()[0];
    const std::vector<float>& shifted = aligner.alignedSets()[0];
    ASSERT_EQ(shifted.size(), values.size());
    int clamped = 0;
    // Each aligned value is the normalised value plus delta. A sum at or above 1 becomes exactly
    // 1, so the upper tail of the list checks the clamp.
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] + delta >= 1.0f) {
            EXPECT_EQ(shifted[i], 1.0f) << values[i];
            ++clamped;
        } else {
            EXPECT_NEAR(shifted[i], values[i] + delta, 1e-6) << values[i];
        }
    }
    // More than 20 clamped values shows that the clamp was actually reached and not just allowed
    // for.
    EXPECT_GT(clamped, 20);
}

TEST(FeatureAligner, SecondRunStartsFromThreeComponentsWithoutOldResults)
{
    CFeatureAligner aligner = lowModeAndTwoBells();
    console([&] { aligner.align(); });
    ASSERT_EQ(aligner.componentCount(), 5);
    const std::vector<std::vector<float>> first = aligner.alignedSets();

    // The second run resets the component count to 3 and replaces the mixtures and aligned lists
    // instead of appending to them, which is why there are 3 of each, not 6.
    const std::string text = console([&] { aligner.align(); });
    EXPECT_NE(text.find("# component = 3\n"), std::string::npos);
    EXPECT_EQ(aligner.mixtures().size(), 3u);
    EXPECT_EQ(aligner.alignedSets().size(), 3u);
    // The lists were normalised by the first run; the second finds the same.
    EXPECT_EQ(aligner.alignedSets(), first);
}

TEST(FeatureAligner, RefusesWithoutDataOrWithAnEmptyDataSet)
{
    CFeatureAligner none;
    bool aligned = true;
    // With no data, align prints the error, returns false and leaves alignedSets empty.
    EXPECT_EQ(console([&] { aligned = none.align(); }), "  $$ ERROR: No feature data loaded; nothing aligned!\n");
    EXPECT_FALSE(aligned);
    EXPECT_TRUE(none.alignedSets().empty());

    CFeatureAligner withEmpty;
    withEmpty.addDataSet({0.0f, 1.0f, 0.5f}, "full.txt");
    console([&] { withEmpty.align(); });
    ASSERT_EQ(withEmpty.alignedSets().size(), 1u);
    withEmpty.addDataSet({}, "empty.txt");
    // The empty set is caught before anything is cleared. The error names its index, 1, and its
    // source name, and the aligned lists of the first run stay in place.
    EXPECT_EQ(console([&] { aligned = withEmpty.align(); }),
              "  $$ ERROR: Feature data 1 (empty.txt) holds no value; nothing aligned!\n");
    EXPECT_FALSE(aligned);
    EXPECT_EQ(withEmpty.alignedSets().size(), 1u);  // the earlier run stays
}

// Each case must align, print no "nan" or "inf", and give only values in [0, 1]: a constant list,
// a single value, fewer values than the three starting components, and lists holding NaN and
// infinity.
TEST(FeatureAligner, DegenerateListsAlignWithoutNaN)
{
    struct Case {
        const char* what;
        std::vector<std::vector<float>> sets;
    } cases[] = {
        {"constant list", {{2.0f, 2.0f, 2.0f}, {0.0f, 0.4f, 1.0f, 0.6f}}},
        {"one value", {{7.0f}, {1.0f, 2.0f}}},
        {"fewer values than components", {{1.0f, 2.0f}, {3.0f, 5.0f}}},
        {"non-finite values", {{0.0f, NAN, 1.0f, INFINITY, 0.5f}, {0.0f, 1.0f, 0.25f}}},
    };
    for (const Case& c : cases) {
        CFeatureAligner aligner;
        for (const std::vector<float>& set : c.sets)
            aligner.addDataSet(set, c.what);
        bool aligned = false;
        const std::string text = console([&] { aligned = aligner.align(); });
        EXPECT_TRUE(aligned) << c.what;
        EXPECT_EQ(text.find("nan"), std::string::npos) << c.what << "\n" << text;
        EXPECT_EQ(text.find("inf"), std::string::npos) << c.what << "\n" << text;
        for (const std::vector<float>& set : aligner.alignedSets())
            for (float v : set)
                EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << c.what << ": " << v;
    }
}

TEST(FeatureAligner, LoadsValueFilesAndReportsFilesItCannotUse)
{
    TempDir dir;
    const std::string good = dir.file("a.agd.txt");
    writeText(good, "0.5\n1.5 2.5\n");
    writeText(dir.file("empty.txt"), "");
    writeText(dir.file("words.txt"), "abc 1 2\n");
    CFeatureAligner aligner;
    bool loaded = false;
    // Numbers are read across line breaks, so two lines give 3 values. The count appears in the
    // success message, and the path is kept as the data set's source.
    EXPECT_EQ(console([&] { loaded = aligner.loadData(good); }),
              "  * Load features ... finished! data.size = 3\n");
    EXPECT_TRUE(loaded);
    ASSERT_EQ(aligner.dataSets().size(), 1u);
    EXPECT_EQ(aligner.dataSets()[0], (std::vector<float>{0.5f, 1.5f, 2.5f}));
    EXPECT_EQ(aligner.dataSources()[0], good);

    // An unopenable path is reported with the system error text in parentheses. A file whose first
    // token is not a number counts as holding none, and a file with no content is treated the same
    // way.
    struct Case {
        std::string path;
        std::string message;
    } cases[] = {
        {dir.file("missing.txt"), "Cannot open " + dir.file("missing.txt") + " (No such file or directory)"},
        {dir.file("empty.txt"), dir.file("empty.txt") + " holds no number; not loaded"},
        {dir.file("words.txt"), dir.file("words.txt") + " holds no number; not loaded"},
        {dir.path().string(), "Cannot open " + dir.path().string() + " (Is a directory)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(console([&] { loaded = aligner.loadData(c.path); }),
                  "  * Load features ... \n  $$ ERROR: " + c.message + "!\n");
        EXPECT_FALSE(loaded) << c.path;
    }
    // No failed load adds a data set; only the first file's set is stored.
    EXPECT_EQ(aligner.dataSets().size(), 1u);
}

TEST(FeatureAligner, SavesOneFilePerAlignedList)
{
    TempDir dir;
    const std::string prefix = dir.file("out");
    CFeatureAligner aligner;
    aligner.addDataSet({0.0f, 0.5f, 1.0f, 0.5f}, "a");
    aligner.addDataSet({2.0f, 3.0f, 4.0f, 3.0f}, "b");

    // Before align there are no aligned lists: saveData returns false and creates no file.
    EXPECT_FALSE(aligner.saveData(prefix));  // nothing aligned yet
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    console([&] { aligner.align(); });
    EXPECT_TRUE(aligner.saveData(prefix));
    // Each list goes to prefix_index.txt, one value per line in fixed notation with six decimals.
    EXPECT_EQ(readText(dir.file("out_0.txt")), "0.000000\n0.500000\n1.000000\n0.500000\n");
    EXPECT_EQ(readText(dir.file("out_1.txt")), "0.000000\n0.500000\n1.000000\n0.500000\n");
    EXPECT_EQ(CFeatureAligner::alignedFileName("x/y", 12), "x/y_12.txt");

    // A refused name is skipped, the others are written.
    std::vector<std::string> asked;
    // saveData asks the predicate once per file, in index order. A true answer skips that file and
    // makes the whole call return false.
    const auto refuseFirst = [&](const std::string& path) {
        asked.push_back(path);
        return path == dir.file("again_0.txt");
    };
    EXPECT_FALSE(aligner.saveData(dir.file("again"), refuseFirst));
    EXPECT_EQ(asked, (std::vector<std::string>{dir.file("again_0.txt"), dir.file("again_1.txt")}));
    EXPECT_FALSE(std::filesystem::exists(dir.file("again_0.txt")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("again_1.txt")));

    // A folder that does not exist: reported, false.
    bool saved = true;
    // A folder that cannot be written is reported with the full file name, and saveData returns
    // false.
    const std::string text = console([&] { saved = aligner.saveData(dir.file("no/such/folder/out")); });
    EXPECT_FALSE(saved);
    EXPECT_NE(text.find("no/such/folder/out_0.txt"), std::string::npos) << text;
}

}  // namespace
