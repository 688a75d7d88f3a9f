// The bounded value-file reader: it reads what strtof reads number by
// number, also where a number straddles the point where one read of the
// file ends (64 KiB), and stops at the value and byte bounds.
#include "io/ValueFile.h"

#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::size_t kReadSize = 1 << 16;

struct ValueCase {
    const char* name;
    std::string text;
    std::size_t maxValues;
    IO::ValueFileStatus status;
    std::vector<float> values;
};

// `text` placed so that it starts `before` bytes ahead of the first read's end.
std::string atReadEnd(std::size_t before, const std::string& text)
{
    return std::string(kReadSize - before, ' ') + text;
}

TEST(ValueFile, ReadsWhatStrtofReadsUpToTheBounds)
{
    using S = IO::ValueFileStatus;
    const std::string longFraction = "0." + std::string(200, '0') + "1";  // 1e-201: 0 in float
    const std::string longMantissa = "1" + std::string(133, '0') + "e-100";  // 1e33
    const ValueCase cases[] = {
        {"plain", "0.5 1\n-2.25\t3e2\n", 10, S::Complete, {0.5f, 1.0f, -2.25f, 300.0f}},
        {"stops at text", "1 2.5abc 3\n", 10, S::Complete, {1.0f, 2.5f}},
        {"one past the bound", "1 2 3 4\n", 2, S::TooMany, {1.0f, 2.0f, 3.0f}},
        {"empty", "", 10, S::Complete, {}},
        {"long number across the read end", atReadEnd(136, longFraction + " 2.5\n"), 10, S::Complete,
         {0.0f, 2.5f}},
        {"exponent across the read end", atReadEnd(136, longMantissa + " 7\n"), 10, S::Complete, {1e33f, 7.0f}},
        {"number just before the read end", atReadEnd(130, "4.5 " + std::string(200, ' ') + "6\n"), 10,
         S::Complete, {4.5f, 6.0f}},
        // 64 bytes a value plus 64 KiB: blanks beyond that are a file no
        // valid one could be.
        {"longer than any valid file", std::string(2 * kReadSize, ' ') + "1\n", 10, S::TooLong, {}},
    };
    testsupport::TempDir dir;
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("values.txt");
        testsupport::writeText(path, c.text);
        std::vector<float> values{42.0f};  // read values are appended
        EXPECT_EQ(IO::ReadFloatValues(path, values, c.maxValues), c.status);
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(values.front(), 42.0f);
        EXPECT_EQ(std::vector<float>(values.begin() + 1, values.end()), c.values);
    }
}

TEST(ValueFile, AFolderOrAMissingFileCannotBeOpened)
{
    testsupport::TempDir dir;
    std::vector<float> values;
    EXPECT_EQ(IO::ReadFloatValues(dir.path().string(), values, 10), IO::ValueFileStatus::CannotOpen);
    EXPECT_EQ(IO::OpenErrorReason(dir.path().string()), "Is a directory");
    EXPECT_EQ(IO::ReadFloatValues(dir.file("missing.txt"), values, 10), IO::ValueFileStatus::CannotOpen);
    EXPECT_EQ(IO::OpenErrorReason(dir.file("missing.txt")), "No such file or directory");
    EXPECT_TRUE(values.empty());
}

}  // namespace
