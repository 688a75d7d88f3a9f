// The mapping and export steps of plexo-batch, run by the real executable:
// the message boxes become console lines (errors on standard error), and a
// mapping with a missing original exits 1.
#include "batch/BatchRunner.h"
#include "overseg/SegTestMeshes.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/wait.h>

namespace {

using testsupport::readText;
using testsupport::TempDir;
using testsupport::writeText;

// Checks that the mapping, rendering export, sample-point loading and CVT export steps have the
// option tables the test expects, then runs those steps with the built executable in a scratch
// folder. runBatch changes into the folder and runs the executable through the shell. It sends
// standard output to stdout.txt and standard error to stderr.txt in that folder, so each test
// reads those two files to check console lines, and it returns the exit status.
int runBatch(const TempDir& dir, const std::string& args)
{
    // The paths are wrapped in single quotes, but args is left bare so the shell splits it into
    // words. Each run overwrites both log files.
    const std::string command = "cd '" + dir.path().string() + "' && '" PLEXO_BATCH_EXE "' " + args + " >'" +
                                dir.file("stdout.txt") + "' 2>'" + dir.file("stderr.txt") + "'";
    const int raw = std::system(command.c_str());
    // std::system returns a wait status. A run killed by a signal yields -1, which never equals
    // the 0 or 1 the tests expect.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(ExportSteps, StepsTakeNoOptions)
{
    for (const char* name : {"map", "save-rendering-file", "load-smp-pts", "save-cvt-file"}) {
        const BatchCommand* found = nullptr;
        for (const BatchCommand& command : AllBatchCommands())
            if (command.name == name)
                found = &command;
        ASSERT_NE(found, nullptr) << name;
        EXPECT_TRUE(found->options.empty());
        // Only load-smp-pts takes file names, one or more. The other three take none.
        EXPECT_EQ(found->arity, std::string(name) == "load-smp-pts" ? FileArity::OneOrMore : FileArity::None);
    }
}

TEST(ExportSteps, MappingAndRenderingExportOfAFolder)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("original"));
    writeText(dir.file("cup.off"), segtest::offText(segtest::cube()));
    writeText(dir.file("original/cup.off"), segtest::offText(segtest::cube()));
    // Twelve zero labels. The expected file after map holds the same twelve zeros, one per line.
    writeText(dir.file("cup_12_gt.txt"), "0 0 0 0 0 0 0 0 0 0 0 0\n");
    EXPECT_EQ(runBatch(dir, "load-tri-seg cup_12_gt.txt : map : save-rendering-file"), 0)
        << readText(dir.file("stderr.txt"));
    // map writes the labels next to the model in the original folder and changes .txt to .seg.
    EXPECT_EQ(readText(dir.file("original/cup_12_gt.seg")), "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n");
    EXPECT_TRUE(std::filesystem::exists(dir.file("r_cup_12_gt.obj")));
    EXPECT_EQ(readText(dir.file("stderr.txt")), "");
}

TEST(ExportSteps, AMissingOriginalExitsOneWithTheBoxOnStandardError)
{
    TempDir dir;
    writeText(dir.file("cup.off"), segtest::offText(segtest::cube()));
    writeText(dir.file("cup_12_gt.txt"), "0 0 0 0 0 0 0 0 0 0 0 0\n");
    // This time original/cup.off is never written, so map has nothing to map onto.
    EXPECT_EQ(runBatch(dir, "load-tri-seg cup_12_gt.txt : map"), 1);
    const std::string err = readText(dir.file("stderr.txt"));
    EXPECT_NE(err.find("CoSeg: Please check debug window!\n"), std::string::npos) << err;
    EXPECT_NE(err.find("plexo-batch: map: "), std::string::npos) << err;
    EXPECT_NE(readText(dir.file("stdout.txt")).find("Cannot find original model: cup\n"), std::string::npos);
}

TEST(ExportSteps, SampleFilesGiveCvtFilesAndInformationLines)
{
    TempDir dir;
    writeText(dir.file("horse_normalized.obj"),
              "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n");
    writeText(dir.file("horse.pts"), "1\n0 0 0\n");
    // The same file is loaded twice. The two messages, 1 and then 2, show that the count keeps
    // rising across steps.
    EXPECT_EQ(runBatch(dir, "load-smp-pts horse.pts : load-smp-pts horse.pts : save-cvt-file"), 0)
        << readText(dir.file("stderr.txt"));
    const std::string out = readText(dir.file("stdout.txt"));
    EXPECT_NE(out.find("CoSeg: You have loaded 1 file(s)!\n"), std::string::npos) << out;
    EXPECT_NE(out.find("CoSeg: You have loaded 2 file(s)!\n"), std::string::npos) << out;
    EXPECT_NE(out.find("CoSeg: Finished!\n"), std::string::npos) << out;
    // (0, 0, 0) in normalised coordinates is nearest to the slanted face.
    EXPECT_EQ(readText(dir.file("horse.cvt")).substr(0, 6), "1\n3\n4\n");
}

}  // namespace
