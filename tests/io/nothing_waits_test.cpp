// Nothing waits on a named pipe: every reading helper and the atomic writer
// refuse a FIFO at once, with the reason, instead of waiting for another
// program to open its other end.
#include "io/AtomicFile.h"
#include "io/BoundedRead.h"
#include "io/FileBuffer.h"
#include "io/OpenForReading.h"
#include "io/ValueFile.h"

#include "support/Fifo.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::ReturnsWithoutWaiting;
using testsupport::TempDir;

// One way into a file and the reason it gives for refusing a FIFO.
struct FifoCase {
    const char* name;
    std::function<bool(const std::string& path, std::string& why)> use;  // true when it accepted the file
};

TEST(NothingWaits, EveryReaderAndTheWriterRefuseANamedPipeAtOnce)
{
    const FifoCase cases[] = {
        {"whole-file read (models)",
         [](const std::string& path, std::string& why) {
             std::string text;
             return IO::ReadWholeFile(path.c_str(), text, &why);
         }},
        {"bounded read (label files)",
         [](const std::string& path, std::string& why) {
             std::string text;
             return IO::ReadFileBounded(path, 1000, text, why);
         }},
        {"value files",
         [](const std::string& path, std::string& why) {
             std::vector<float> values;
             const bool read = IO::ReadFloatValues(path, values, 10) != IO::ValueFileStatus::CannotOpen;
             why = IO::OpenErrorReason(path);
             return read;
         }},
        {"atomic write",
         [](const std::string& path, std::string& why) {
             IO::AtomicFile file;
             const bool opened = file.Open(path);
             why = file.Failure();
             return opened;
         }},
    };
    for (const FifoCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string fifo = dir.file("pipe.txt");
        ASSERT_TRUE(testsupport::makeFifo(fifo));
        bool accepted = true;
        std::string why;
        EXPECT_TRUE(ReturnsWithoutWaiting(fifo, [&] { accepted = c.use(fifo, why); }));
        EXPECT_FALSE(accepted);
        EXPECT_EQ(why, IO::kFifoReason);
    }
}

TEST(NothingWaits, DevicesStayReadableByTheBoundedReaders)
{
    if (!std::filesystem::exists("/dev/zero"))
        GTEST_SKIP() << "/dev/zero is not available here";
    std::string why;
    EXPECT_TRUE(IO::OpenForReading("/dev/zero", IO::ReadableKinds::RegularFilesAndDevices, why)) << why;
    EXPECT_FALSE(IO::OpenForReading("/dev/zero", IO::ReadableKinds::RegularFiles, why));
    EXPECT_EQ(why, "not a regular file");
    // A bounded reader reads up to its bound and says the device is too large.
    std::string text;
    EXPECT_FALSE(IO::ReadFileBounded("/dev/zero", 100, text, why));
    EXPECT_EQ(why, "larger than 100 bytes, more than it can validly hold");
}

TEST(NothingWaits, ASymlinkLoopIsNamedAsSuch)
{
    TempDir dir;
    const std::string a = dir.file("a.off"), b = dir.file("b.off");
    std::filesystem::create_symlink(b, a);
    std::filesystem::create_symlink(a, b);
    std::string why, text;
    EXPECT_FALSE(IO::ReadWholeFile(a.c_str(), text, &why));
    EXPECT_EQ(why, "Too many levels of symbolic links");
    IO::AtomicFile file;
    EXPECT_FALSE(file.Open(a));
    EXPECT_EQ(file.Failure(), "Too many levels of symbolic links");
    EXPECT_TRUE(std::filesystem::is_symlink(a)) << "the loop is left as it is";
}

}  // namespace
