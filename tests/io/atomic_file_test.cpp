/*
 * Checks IO::AtomicFile and the WriteTextFileAtomically and ResolveWritePath helpers from the
 * outside. It confirms that a target changes only on Commit, and that failed, abandoned or refused
 * writes leave the old file and no stray temporary. It also covers links, devices, folders, names
 * at the length limit, permissions and files the user may not write, each handled as a plain write
 * would be. Each test works in its own TempDir and counts the folder's entries with filesIn to
 * spot leftovers. Reasons are checked both through Failure() and through the console text, which
 * reads "Cannot write <path>: <reason>".
 */
#include "io/AtomicFile.h"

#include "base/Console.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::readText;
using testsupport::TempDir;
using testsupport::writeText;

namespace {

// Counts the direct entries of any kind, including links and subfolders, without descending into
// them.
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
        // Before Commit the target must still hold the old text.
        EXPECT_EQ(readText(path), "old\n");  // not yet
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_EQ(readText(path), "new\n");
    // A single entry shows the temporary file was renamed into place and not left behind.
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
        // Marks the write as failed, so Commit reports false even though the writes themselves
        // succeeded.
        file.SetFailed();
        EXPECT_FALSE(file.Commit());
    }
    {
        // This object is destroyed without Commit, which must discard the text just as the failed
        // write did.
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
    // Both paths resolve to the same place, showing the write followed the link.
    EXPECT_EQ(IO::ResolveWritePath(link), IO::ResolveWritePath(target));
}

TEST(AtomicFile, MissingFolderFailsWithoutCreatingAnything)
{
    TempDir dir;
    EXPECT_FALSE(IO::WriteTextFileAtomically(dir.file("no/such/folder/out.txt"), "x"));
    // Zero entries: none of the missing folders was created.
    EXPECT_EQ(filesIn(dir.path()), 0);
}

// A device is written in place: renaming a temporary file over /dev/null
// would replace the device by a plain file for every other program.
TEST(AtomicFile, DeviceIsWrittenInPlaceAndStaysADevice)
{
    for (const char* device : {"/dev/null", "/dev/full"}) {
        SCOPED_TRACE(device);
        // GTEST_SKIP ends the whole test, including the folder check after the loop.
        if (!std::filesystem::is_character_file(device))
            GTEST_SKIP() << device << " is not available here";
        IO::AtomicFile file;
        ASSERT_TRUE(file.Open(device));
        std::fputs("some text\n", file.Stream());
        // /dev/null accepts the text, while /dev/full fails when the data is flushed, so Commit is
        // true only for /dev/null.
        EXPECT_EQ(file.Commit(), std::string(device) == "/dev/null") << "/dev/full reports the failed write";
        EXPECT_TRUE(std::filesystem::is_character_file(device));
    }
    TempDir dir;
    IO::AtomicFile folder;
    // Opening a folder as the file to write fails.
    EXPECT_FALSE(folder.Open(dir.path().string()));
}

// The write rules at the edges: what a plain write would refuse is refused
// with the reason, and nothing is replaced through the rename that a plain
// write could not replace.
TEST(AtomicFile, ALinkThatLeadsNowhereIsRefusedWithTheReason)
{
    TempDir dir;
    const std::string dangling = dir.file("dangling.txt");
    fs::create_symlink(dir.file("missing.txt"), dangling);
    const std::string loop = dir.file("loop.txt");
    // A link to itself cannot be resolved, so it gets the system's text for too many link levels.
    fs::create_symlink(loop, loop);
    struct Case {
        std::string path;
        std::string reason;
    };
    for (const Case& c : {Case{dangling, "a symbolic link to a file that does not exist"},
                          Case{loop, "Too many levels of symbolic links"}}) {
        SCOPED_TRACE(c.path);
        Console::Capture console;
        IO::AtomicFile file;
        EXPECT_FALSE(file.Open(c.path));
        // The dangling link gets a reason of the code's own, while the loop gets the system's
        // error text.
        EXPECT_EQ(file.Failure(), c.reason);
        EXPECT_EQ(console.Error(), "Cannot write " + c.path + ": " + c.reason + "\n");
        EXPECT_TRUE(fs::is_symlink(c.path));
    }
    // Opening must not have created the file the dangling link points to.
    EXPECT_FALSE(fs::exists(dir.file("missing.txt")));
    // Two entries: the two links and nothing else.
    EXPECT_EQ(filesIn(dir.path()), 2);
}

TEST(AtomicFile, ANameAtTheFileSystemsLimitCanBeWritten)
{
    TempDir dir;
    // The name limit of this folder's file system; the check for more than 20 keeps nameMax - 4
    // positive and well above the length of the suffix.
    const long nameMax = pathconf(dir.path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(nameMax, 20);
    // nameMax - 4 letters plus ".txt" is exactly nameMax characters: with a limit of 255, that is
    // 251 letters and the 4-character suffix.
    const std::string path = dir.file(std::string(static_cast<std::size_t>(nameMax) - 4, 'n') + ".txt");
    ASSERT_TRUE(IO::WriteTextFileAtomically(path, "long\n"));
    EXPECT_EQ(readText(path), "long\n");
    EXPECT_EQ(filesIn(dir.path()), 1);
    // One character more is too long for any write.
    Console::Capture console;
    // nameMax + 1 characters exceeds the limit, and nothing new may appear in the folder.
    EXPECT_FALSE(IO::WriteTextFileAtomically(dir.file(std::string(static_cast<std::size_t>(nameMax) + 1, 'n')), "x"));
    EXPECT_EQ(filesIn(dir.path()), 1);
    EXPECT_NE(console.Error().find("File name too long"), std::string::npos) << console.Error();
}

TEST(AtomicFile, AFailedWriteSaysTheSystemsReason)
{
    if (!fs::is_character_file("/dev/full"))
        GTEST_SKIP() << "/dev/full is not available here";
    Console::Capture console;
    IO::AtomicFile file;
    ASSERT_TRUE(file.Open("/dev/full"));
    std::fputs("text\n", file.Stream());
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(file.Failure(), "No space left on device");
    EXPECT_EQ(console.Error(), "Cannot write /dev/full: No space left on device\n");

    TempDir dir;
    EXPECT_FALSE(IO::WriteTextFileAtomically(dir.file("no/such/folder/out.txt"), "x"));
    // The console still holds the /dev/full message, so the second reason is searched for rather
    // than compared with the whole text.
    EXPECT_NE(console.Error().find("out.txt: No such file or directory\n"), std::string::npos) << console.Error();
}

TEST(AtomicFile, AReplacedFileKeepsItsPermissions)
{
    TempDir dir;
    const std::string path = dir.file("script.txt");
    writeText(path, "old\n");
    // Owner read, write and execute plus group read; the replaced file must come out with the same
    // mode.
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read);
    ASSERT_TRUE(IO::WriteTextFileAtomically(path, "new\n"));
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_all | fs::perms::group_read);
}

// Run as an ordinary user (a child process drops to "nobody" when the tests
// run as root): a read-only file in a folder anyone may write is refused as
// a plain write would be, not replaced through the rename.
TEST(AtomicFile, AFileTheUserMayNotWriteIsRefused)
{
    TempDir dir;
    // The folder is open to everyone, so only the file's own mode stands in the way.
    fs::permissions(dir.path(), fs::perms::all);  // the folder allows the rename
    const std::string path = dir.file("readonly.txt");
    writeText(path, "keep\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Dropping privileges happens in a child process, so the test process keeps its own identity.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only a root process changes its ids; the group is set before the user id, because after
        // setuid a process no longer has the right to change its group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        IO::AtomicFile file;
        const bool opened = file.Open(path);
        // _exit leaves the child without running the parent's exit handlers; the exit code is the
        // result the parent reads.
        _exit(opened ? 1 : file.Failure() == "Permission denied" ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that crashed or was killed did not exit normally, and its exit code would be
    // meaningless.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: opened for writing, 2: another reason, 3: could not drop privileges";
    EXPECT_EQ(readText(path), "keep\n");
    EXPECT_EQ(filesIn(dir.path()), 1);
}
