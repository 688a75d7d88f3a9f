#include "io/AtomicFile.h"

#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using testsupport::readText;
using testsupport::TempDir;
using testsupport::writeText;

namespace {

int filesIn(const fs::path& dir)
{
    int n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir))
        ++n;
    return n;
}

}  // namespace

TEST(AtomicFile, ReplacesTheTargetOnlyOnCommitAndLeavesNoTemporary)
{
    TempDir dir;
    const std::string path = dir.file("out.txt");
    writeText(path, "old\n");
    {
        IO::AtomicFile file;
        ASSERT_TRUE(file.Open(path));
        std::fputs("new\n", file.Stream());
        EXPECT_EQ(readText(path), "old\n");  // not yet
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_EQ(readText(path), "new\n");
    EXPECT_EQ(filesIn(dir.path()), 1);
}

TEST(AtomicFile, AFailedOrAbandonedWriteKeepsTheOldFile)
{
    TempDir dir;
    const std::string path = dir.file("out.txt");
    writeText(path, "old\n");
    {
        IO::AtomicFile file;
        ASSERT_TRUE(file.Open(path));
        std::fputs("half", file.Stream());
        file.SetFailed();
        EXPECT_FALSE(file.Commit());
    }
    {
        IO::AtomicFile file;
        ASSERT_TRUE(file.Open(path));
        std::fputs("never committed", file.Stream());
    }
    EXPECT_EQ(readText(path), "old\n");
    EXPECT_EQ(filesIn(dir.path()), 1);
}

TEST(AtomicFile, WritesThroughASymlinkToItsTargetAndKeepsTheLink)
{
    TempDir dir;
    const std::string target = dir.file("real.txt");
    const std::string link = dir.file("link.txt");
    writeText(target, "old\n");
    fs::create_symlink(target, link);
    ASSERT_TRUE(IO::WriteTextFileAtomically(link, "new\n"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readText(target), "new\n");
    EXPECT_EQ(IO::ResolveWritePath(link), IO::ResolveWritePath(target));
}

TEST(AtomicFile, MissingFolderFailsWithoutCreatingAnything)
{
    TempDir dir;
    EXPECT_FALSE(IO::WriteTextFileAtomically(dir.file("no/such/folder/out.txt"), "x"));
    EXPECT_EQ(filesIn(dir.path()), 0);
}

// A device is written in place: renaming a temporary file over /dev/null
// would replace the device by a plain file for every other program.
TEST(AtomicFile, DeviceIsWrittenInPlaceAndStaysADevice)
{
    for (const char* device : {"/dev/null", "/dev/full"}) {
        SCOPED_TRACE(device);
        if (!std::filesystem::is_character_file(device))
            GTEST_SKIP() << device << " is not available here";
        IO::AtomicFile file;
        ASSERT_TRUE(file.Open(device));
        std::fputs("some text\n", file.Stream());
        EXPECT_EQ(file.Commit(), std::string(device) == "/dev/null") << "/dev/full reports the failed write";
        EXPECT_TRUE(std::filesystem::is_character_file(device));
    }
    TempDir dir;
    IO::AtomicFile folder;
    EXPECT_FALSE(folder.Open(dir.path().string()));
}
