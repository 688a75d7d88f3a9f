/*
 * Checks that OutputGuard::Refuse blocks writing to a loaded model file, a remembered segmentation
 * file and a listed input file, also when reached through a symlink or a "./" path, while new
 * names in the same folder pass; "not overwritten" is printed exactly when a path is refused.
 */
#include "workbench/OutputGuard.h"

#include "SegCommandFixture.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class OutputGuardTest : public segcmd::SegCommandTest {};

TEST_F(OutputGuardTest, RefusesLoadedModelsRecordedSegmentationsAndInputsEvenThroughLinks)
{
    const std::string model = writeModel("cube.off", segtest::cube());
    const std::string seg = writeFile("cube_gt.txt", "0\n");
    const std::string input = writeFile("values.txt", "1\n");
    load(model);
    wb.RememberSegFile(&current(), seg);
    const std::string link = dir.file("link.obj");
    // The link points at the loaded model, so it must be refused like the model itself.
    fs::create_symlink(model, link);

    struct Case {
        std::string path;
        bool refused;
    } cases[] = {
        {model, true},
        {link, true},
        {dir.file("./cube.off"), true},
        {seg, true},
        {input, true},
        {dir.file("cube_50.txt"), false},
        {dir.file("cube.obj"), false},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(OutputGuard::Refuse(wb, c.path, {input}), c.refused) << c.path;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("not overwritten") != std::string::npos, c.refused) << out;
    }
}

}  // namespace
