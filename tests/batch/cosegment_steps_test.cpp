// The cosegment step of plexo-batch: its options and defaults as the panel
// starts, and a generated family taken from bare meshes to consistent parts
// by the real executable (over-segmentation, patches loaded, co-segmented,
// the parts loaded back with Load Seg.), with the exit statuses of the
// failures.
#include "batch/BatchRunner.h"
#include "support/BatchRun.h"
#include "support/TempFiles.h"

#include "ShapeFamily.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using testsupport::TempDir;

TEST(CoSegmentStep, OptionsAndDefaultsAsThePanelStarts)
{
    const BatchCommand* found = nullptr;
    for (const BatchCommand& command : AllBatchCommands())
        if (command.name == "cosegment")
            found = &command;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->arity, FileArity::None);
    EXPECT_EQ(found->guiCommand, "Co-Seg > Co-Segment");
    std::map<std::string, std::string> defaults;
    for (const OptionSpec& option : found->options)
        defaults[option.name] = option.defaultValue;
    EXPECT_EQ(defaults, (std::map<std::string, std::string>{{"parts", "3"},
                                                            {"bins", "16"},
                                                            {"sdf", "1"},
                                                            {"agd", "1"},
                                                            {"gcurv", "1"},
                                                            {"cg", "1"},
                                                            {"value-files", "0"}}));
}

TEST(CoSegmentStep, AFamilyGoesFromBareMeshesToPartsThatLoadBack)
{
    TempDir dir;
    family::FamilyOptions options;
    options.count = 3;
    options.triangles = 800;
    std::string files;
    for (const family::FamilyModel& model : family::MakeFamily(options)) {
        std::string error;
        ASSERT_TRUE(family::WriteFamilyModel(model, dir.path().string(), error)) << error;
        files += " " + model.name + ".off";
    }
    testsupport::BatchRun run = testsupport::runBatch(dir, "open-tri-mesh" + files + " : overseg --patches=20");
    ASSERT_EQ(run.status, 0) << run.err;
    run = testsupport::runBatch(dir, "load-model-with-patch goblet00_20.txt goblet01_20.txt goblet02_20.txt"
                                     " : cosegment --no-sdf --no-gcurv --parts=3");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find(" # co-segmentation is finished!"), std::string::npos) << run.out;
    for (const char* name : {"goblet00", "goblet01", "goblet02"}) {
        EXPECT_TRUE(std::filesystem::exists(dir.file(std::string(name) + "_20_cs.txt"))) << name;
        EXPECT_TRUE(std::filesystem::exists(dir.file(std::string(name) + "_20_cs.seg"))) << name;
    }
    // The patch file is a patch segmentation result: loaded with its model
    // and saved per triangle it is the triangle file.
    run = testsupport::runBatch(dir, "load-model-with-patch-seg goblet01_20_cs.txt : save-tri-seg again.seg");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(testsupport::readText(dir.file("again.seg")), testsupport::readText(dir.file("goblet01_20_cs.seg")));

    // Nothing to work on, or models without patches: exit status 1.
    run = testsupport::runBatch(dir, "cosegment");
    EXPECT_EQ(run.status, 1);
    run = testsupport::runBatch(dir, "open-tri-mesh goblet00.off : cosegment --no-sdf --no-gcurv");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("goblet00 has no patch information"), std::string::npos) << run.out;
    // An unknown option is a usage error.
    run = testsupport::runBatch(dir, "cosegment --colours=4");
    EXPECT_EQ(run.status, 2);
}
