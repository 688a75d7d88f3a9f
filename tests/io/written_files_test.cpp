// WrittenFiles: the files an AtomicFile completes are noted for the
// recorders alive at that moment (also from other threads); failed,
// discarded and in-place writes are not.
#include "io/AtomicFile.h"
#include "io/WrittenFiles.h"

#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using testsupport::TempDir;

namespace {

bool writeWhole(const std::string& path)
{
    return IO::WriteTextFileAtomically(path, "1\n");
}

}  // namespace

TEST(WrittenFiles, CompletedWritesAreNotedInOrderForLiveRecordersOnly)
{
    TempDir dir;
    writeWhole(dir.file("before.txt"));  // no recorder yet
    IO::WrittenFilesRecorder outer;
    ASSERT_TRUE(writeWhole(dir.file("a.txt")));
    std::vector<std::string> inner;
    {
        IO::WrittenFilesRecorder nested;
        ASSERT_TRUE(writeWhole(dir.file("b.txt")));
        inner = nested.Files();
    }
    ASSERT_TRUE(writeWhole(dir.file("c.txt")));

    const std::vector<std::string> all = outer.Files();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], IO::ResolveWritePath(dir.file("a.txt")));
    EXPECT_EQ(all[1], IO::ResolveWritePath(dir.file("b.txt")));
    EXPECT_EQ(all[2], IO::ResolveWritePath(dir.file("c.txt")));
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0], all[1]);
}

TEST(WrittenFiles, FailedAndDiscardedWritesAreNotNoted)
{
    TempDir dir;
    IO::WrittenFilesRecorder recorder;
    EXPECT_FALSE(writeWhole(dir.file("missing-folder/x.txt")));
    {
        IO::AtomicFile discarded;  // never committed
        ASSERT_TRUE(discarded.Open(dir.file("discarded.txt")));
        std::fputs("half\n", discarded.Stream());
    }
    {
        IO::AtomicFile failed;
        ASSERT_TRUE(failed.Open(dir.file("failed.txt")));
        failed.SetFailed();
        EXPECT_FALSE(failed.Commit());
    }
    // A device is written in place: no file of the command's to name.
    EXPECT_TRUE(writeWhole("/dev/null"));
    EXPECT_TRUE(recorder.Files().empty());
}

TEST(WrittenFiles, WritesOfHelperThreadsAreNoted)
{
    TempDir dir;
    IO::WrittenFilesRecorder recorder;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&dir, t] {
            for (int i = 0; i < 25; ++i)
                writeWhole(dir.file("t" + std::to_string(t) + "_" + std::to_string(i) + ".txt"));
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(recorder.Files().size(), 100u);
}
