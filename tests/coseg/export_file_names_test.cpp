// The file names of result mapping and the exports, and the lookup of an
// original model (OBJ first, OFF when there is no OBJ).
#include "coseg/ExportFileNames.h"

#include "geometry/GeoModel.h"
#include "io/PathUtil.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::string kSep(1, IO::kNativeSeparator);

struct NameCase {
    std::string input;
    std::string mapped;    // MappedSegPath
    std::string rendered;  // RenderObjPath
};

TEST(ExportFileNames, SegmentationFilesGiveMappedAndRenderNames)
{
    const NameCase cases[] = {
        {"/set/bunny_50_gt.txt", "/set/original" + kSep + "bunny_50_gt.seg", "/set/r_bunny_50_gt.obj"},
        {"/set/cup_12.seg", "/set/original" + kSep + "cup_12.seg", "/set/r_cup_12.obj"},
        {"D:\\set\\chair_50_gt.seg", "D:\\set\\original" + kSep + "chair_50_gt.seg", "D:\\set\\r_chair_50_gt.obj"},
        // Only the extension is swapped, not other "txt" in the name.
        {"/txt.d/txtbox_3.txt", "/txt.d/original" + kSep + "txtbox_3.seg", "/txt.d/r_txtbox_3.obj"},
        {"plain", "original" + kSep + "plain.seg", "r_plain.obj"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(ExportNames::MappedSegPath(c.input), c.mapped) << c.input;
        EXPECT_EQ(ExportNames::RenderObjPath(c.input), c.rendered) << c.input;
    }
}

TEST(ExportFileNames, SampleFilesNameTheirModelAndOutput)
{
    EXPECT_EQ(ExportNames::CvtModelPath("/cvt/horse.pts"), "/cvt/horse_normalized.obj");
    EXPECT_EQ(ExportNames::CvtOutputPath("/cvt/horse.pts"), "/cvt/horse.cvt");
    EXPECT_EQ(ExportNames::CvtOutputPath("/a.pts/b.pts.pts"), "/a.pts/b.cvt.cvt");
    // Without ".pts" the names would be the sample file itself.
    EXPECT_EQ(ExportNames::CvtModelPath("/cvt/horse.txt"), "");
    EXPECT_EQ(ExportNames::CvtOutputPath("/cvt.pts/horse"), "");
}

TEST(ExportFileNames, OriginalIsTheObjElseTheOff)
{
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir.file("original"));
    const std::string model = dir.file("bunny.obj");
    int format = 0;
    EXPECT_EQ(ExportNames::OriginalModelPath(model, "bunny", format), "");

    testsupport::writeText(dir.file("original/bunny.off"), "OFF\n");
    EXPECT_EQ(ExportNames::OriginalModelPath(model, "bunny", format), dir.file("original/bunny.off"));
    EXPECT_EQ(format, kFormatOff);

    testsupport::writeText(dir.file("original/bunny.obj"), "");
    EXPECT_EQ(ExportNames::OriginalModelPath(model, "bunny", format), dir.file("original/bunny.obj"));
    EXPECT_EQ(format, kFormatObj);
}

}  // namespace
