/*
 * Tests how a passage becomes a side or top picture: the file name, the RGB buffer in memory and
 * the saved JPEG. ModelPictureTest offers both routes, rendered() for the buffer and
 * renderedJpeg() for the file decoded again. Most checks don't compare whole images but measure
 * the blue point cloud or count pixels that aren't white, so they depend on where and how much is
 * drawn. The later tests cover collapsed cameras, an empty passage, a machine without OpenGL, a
 * missing directory and rendering from several threads.
 */
#include "engine/pictures/ModelPictures.h"

#include "JpegReading.h"
#include "PixelStats.h"
#include "ScratchDir.h"
#include "SyntheticPassage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

using engine::PassageData;
using engine::pictures::kPictureHeight;
using engine::pictures::kPictureWidth;
using engine::pictures::View;

// What JPEG's ringing may leave of pure white at quality 100.
constexpr int kWhiteAfterJpeg = 250;

std::string viewName(View view) {
    return view == View::Side ? "side" : "top";
}

struct PathCase {
    std::string dir;
    View view;
    std::string expected;
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.dir << " " << viewName(c.view);
}

class PicturePathTest : public testing::TestWithParam<PathCase> {};

TEST_P(PicturePathTest, picturePath_joinsDirNameAndViewSuffix) {
    const PathCase& c = GetParam();
    EXPECT_EQ(
        engine::pictures::picturePath(c.dir, "{3f2504e0-4f89-11d3-9a0c-0305e82c3301}", c.view),
        c.expected);
}

// The side view ends in _1 and the top view in _2. A slash is added only where one is needed:
// "VMTemp/" keeps its single slash, and an empty directory gives the bare file name.
INSTANTIATE_TEST_SUITE_P(
    Paths, PicturePathTest,
    testing::Values(PathCase{"/srv/VMTemp", View::Side,
                             "/srv/VMTemp/{3f2504e0-4f89-11d3-9a0c-0305e82c3301}_1.jpg"},
                    PathCase{"/srv/VMTemp", View::Top,
                             "/srv/VMTemp/{3f2504e0-4f89-11d3-9a0c-0305e82c3301}_2.jpg"},
                    PathCase{"VMTemp/", View::Top,
                             "VMTemp/{3f2504e0-4f89-11d3-9a0c-0305e82c3301}_2.jpg"},
                    PathCase{"", View::Side, "{3f2504e0-4f89-11d3-9a0c-0305e82c3301}_1.jpg"}));

class ModelPictureTest : public testing::Test {
protected:
    // Renders to a file in the scratch directory and decodes it again.
    fixture::DecodedJpeg renderedJpeg(const PassageData& passage, View view) {
        // The file name comes from passage.imageName, so two renders of the same passage and view
        // overwrite one another.
        const std::string path = engine::pictures::picturePath(dir.str(), passage.imageName, view);
        EXPECT_TRUE(engine::pictures::renderModelPicture(passage, view, path)) << viewName(view);
        // A file that can't be decoded becomes an image of width 0 with no pixels, which a check
        // of the width then catches. GoogleTest's ASSERT macros can't be used here because they
        // return void.
        return fixture::readJpeg(path).value_or(fixture::DecodedJpeg{});
    }

    // Renders in memory without JPEG loss, for checks that need exact pixels. A failed render is
    // reported here and yields an empty buffer, so the caller goes on and may fail again on its
    // own check.
    static std::vector<std::uint8_t> rendered(const PassageData& passage, View view) {
        auto rgb = engine::pictures::renderToRgb(passage, view);
        EXPECT_TRUE(rgb.has_value()) << viewName(view);
        return rgb.value_or(std::vector<std::uint8_t>{});
    }

    fixture::ScratchDir dir;
};

TEST_F(ModelPictureTest, boxPassage_bothViewsGiveDecodablePicturesWithTheCloud) {
    const PassageData passage = fixture::boxPassage({});
    for (View view : {View::Side, View::Top}) {
        const fixture::DecodedJpeg image = renderedJpeg(passage, view);
        ASSERT_EQ(image.width, kPictureWidth) << viewName(view);
        ASSERT_EQ(image.height, kPictureHeight) << viewName(view);
        EXPECT_EQ(image.components, 3);
        // The cloud is recognised by its blue, so the grey grid doesn't count. A picture of the
        // right size with only a grid in it would fail here.
        EXPECT_GT(fixture::blueSpread(image.rgb, image.width).count, 2000u) << viewName(view);
    }
}

TEST_F(ModelPictureTest, renderToRgb_isTopDownRgbOfPictureSize) {
    const std::vector<std::uint8_t> rgb = rendered(fixture::boxPassage({}), View::Side);
    ASSERT_EQ(rgb.size(), std::size_t{kPictureWidth} * kPictureHeight * 3);
    // The roof stands above the ground: in a bottom-up buffer the grid would come first.
    const fixture::BlueSpread cloud = fixture::blueSpread(rgb, kPictureWidth);
    const int ground = fixture::topGreyRow(rgb, kPictureWidth);
    ASSERT_GT(cloud.count, 0u);
    ASSERT_GE(ground, 0);
    // Rows count downwards from 0. With the cloud's top at row 200, the first grey row must be 301
    // or later.
    EXPECT_LT(cloud.topRow + 100, ground);
}

struct LeftCountCase {
    std::size_t leftProfiles;
    bool sideBlank;
};

void PrintTo(const LeftCountCase& c, std::ostream* os) {
    *os << c.leftProfiles << " left";
}

class SideViewLeftCountTest : public ModelPictureTest,
                              public testing::WithParamInterface<LeftCountCase> {};

TEST_P(SideViewLeftCountTest, sideViewNeedsSixLeftProfiles_topViewDrawsAnyway) {
    PassageData passage = fixture::boxPassage({});
    // Cuts only the left list; the camera values and the other data stay as the box passage set
    // them, so a blank side view can only come from the count. The cases 5 and 6 stand on either
    // side of the limit.
    passage.leftProfiles.resize(GetParam().leftProfiles);

    const std::vector<std::uint8_t> side = rendered(passage, View::Side);
    // Compared with sideBlank, so the check works both ways: 0, 1 and 5 profiles must leave pure
    // white, 6 must draw something. A blank picture is still a successful render, since rendered()
    // and renderedJpeg() both expect success.
    EXPECT_EQ(fixture::countNonWhite(side, 255) == 0, GetParam().sideBlank);
    const fixture::DecodedJpeg sideFile = renderedJpeg(passage, View::Side);
    // The decoded file uses the lower threshold, as near-white values left by JPEG would otherwise
    // count as drawing.
    EXPECT_EQ(fixture::countNonWhite(sideFile.rgb, kWhiteAfterJpeg) == 0, GetParam().sideBlank);

    const fixture::DecodedJpeg topFile = renderedJpeg(passage, View::Top);
    EXPECT_GT(fixture::countNonWhite(topFile.rgb, kWhiteAfterJpeg), 10000u);
}

INSTANTIATE_TEST_SUITE_P(Counts, SideViewLeftCountTest,
                         testing::Values(LeftCountCase{0, true}, LeftCountCase{1, true},
                                         LeftCountCase{5, true}, LeftCountCase{6, false}),
                         [](const testing::TestParamInfo<LeftCountCase>& info) {
                             return "left" + std::to_string(info.param.leftProfiles);
                         });

// Two passages seen with the same camera; the first one's cloud must lie further towards the
// top of the picture by the given measure.
struct PlacementCase {
    std::string name;
    View view;
    fixture::BoxVehicle higher;
    fixture::BoxVehicle lower;
    // The measure to compare, as a row number, where smaller means higher in the picture. The
    // height case takes the top row, the shift case the mean row, because a shift moves the cloud
    // as a whole.
    std::function<double(const fixture::BlueSpread&)> row;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class CloudPlacementTest : public ModelPictureTest,
                           public testing::WithParamInterface<PlacementCase> {};

TEST_P(CloudPlacementTest, cloudMovesWithThePoints) {
    const PlacementCase& c = GetParam();
    const PassageData reference = fixture::boxPassage({});
    PassageData higher = fixture::boxPassage(c.higher);
    PassageData lower = fixture::boxPassage(c.lower);
    // The camera follows the length and height stored in the passage. Without the same values in
    // both, it would adapt to each vehicle and could hide the difference the test looks for.
    for (PassageData* p : {&higher, &lower}) {
        p->length = reference.length;
        p->height = reference.height;
    }
    const fixture::BlueSpread a = fixture::blueSpread(rendered(higher, c.view), kPictureWidth);
    const fixture::BlueSpread b = fixture::blueSpread(rendered(lower, c.view), kPictureWidth);
    ASSERT_GT(a.count, 0u);
    ASSERT_GT(b.count, 0u);
    // The clouds must lie more than 30 rows apart: 100 against 130 fails, 100 against 131 passes.
    EXPECT_LT(c.row(a) + 30, c.row(b)) << c.row(a) << " vs " << c.row(b);
}

INSTANTIATE_TEST_SUITE_P(
    Placements, CloudPlacementTest,
    testing::Values(PlacementCase{"side_tallVehicleReachesHigher",
                                  View::Side,
                                  {.height = 4000},
                                  {.height = 1500},
                                  [](const fixture::BlueSpread& s) { return s.topRow; }},
                    // The top view's up vector is −x: a vehicle shifted to −x appears higher.
                    PlacementCase{"top_lateralShiftMovesCloud",
                                  View::Top,
                                  {.lateralShift = -1000},
                                  {.lateralShift = 1000},
                                  [](const fixture::BlueSpread& s) { return s.meanRow; }}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

// Values written over a normal passage to bring the camera into a special position; the points
// themselves are not changed.
struct DegenerateCase {
    std::string name;
    View view;
    float length; // mm
    float height; // mm
};

void PrintTo(const DegenerateCase& c, std::ostream* os) {
    *os << c.name;
}

class DegenerateCameraTest : public ModelPictureTest,
                             public testing::WithParamInterface<DegenerateCase> {};

TEST_P(DegenerateCameraTest, collapsedCamera_stillShowsTheCloud) {
    // The cloud comes from an ordinary box 2000 mm high. Only the two fields the camera uses are
    // replaced afterwards, so a missing cloud points to the camera and not to the data.
    PassageData passage = fixture::boxPassage({.height = 2000});
    passage.length = GetParam().length;
    passage.height = GetParam().height;
    const fixture::BlueSpread spread =
        fixture::blueSpread(rendered(passage, GetParam().view), kPictureWidth);
    // A collapsed view matrix folds the whole cloud onto one point or none.
    EXPECT_GT(spread.count, 1000u);
}

INSTANTIATE_TEST_SUITE_P(Cameras, DegenerateCameraTest,
                         testing::Values(DegenerateCase{"side_zeroLength", View::Side, 0, 2000},
                                         DegenerateCase{"top_eyeOnCentre", View::Top, 728, 2000}),
                         [](const testing::TestParamInfo<DegenerateCase>& info) {
                             return info.param.name;
                         });

TEST_F(ModelPictureTest, emptyPassage_rendersBothViewsWithoutCloud) {
    PassageData empty;
    empty.length = -30000; // what the dimensions give an empty left list
    empty.height = 0;
    // Needed even without points, because renderedJpeg builds the file name from it.
    empty.imageName = "{00000000-0000-0000-0000-000000000000}";
    const fixture::DecodedJpeg side = renderedJpeg(empty, View::Side);
    ASSERT_EQ(side.width, kPictureWidth);
    // With no left profiles the side view stays wholly white. The top view below is checked only
    // for blue, as it may still draw other things than the cloud.
    EXPECT_EQ(fixture::countNonWhite(side.rgb, kWhiteAfterJpeg), 0u);
    const fixture::DecodedJpeg top = renderedJpeg(empty, View::Top);
    ASSERT_EQ(top.width, kPictureWidth);
    EXPECT_EQ(fixture::blueSpread(top.rgb, top.width).count, 0u);
}

// With no EGL vendor library GLVND offers no platform at all, as on a machine without Mesa.
// The check runs in a re-executed child, where the variable is read when EGL first loads.
TEST(ModelPictureDeathTest, noOpenGL_warnsAndWritesNothing) {
    // The fast style forks without starting the program anew, and the child would inherit an EGL
    // library that an earlier test had already loaded.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/egl_vendor.json", 1);
    // The exit code tells the outcomes apart: 1 if the render claimed success, 2 if it reported
    // failure but left a file, 0 if it did neither. remove() answers the second question and
    // clears the file away in one step. The warning must also appear on the child's standard
    // error. The process id in the name keeps parallel runs apart.
    EXPECT_EXIT(
        {
            // The child ends with exit(), which skips destructors: no scratch directory here.
            const std::filesystem::path path =
                std::filesystem::temp_directory_path() /
                ("pictures-test-noopengl-" + std::to_string(::getpid()) + "_1.jpg");
            const bool saved =
                engine::pictures::renderModelPicture(fixture::boxPassage({}), View::Side, path);
            const bool written = std::filesystem::remove(path);
            std::exit(saved ? 1 : written ? 2 : 0);
        },
        testing::ExitedWithCode(0), "Could not create memory device context");
    ::unsetenv("__EGL_VENDOR_LIBRARY_FILENAMES");
}

TEST_F(ModelPictureTest, missingDirectory_writesNothingAndReportsFalse) {
    // The VMTemp directory is not created beforehand. The last check makes sure that the render
    // didn't create it either.
    const std::string path = dir.file("VMTemp/{x}_1.jpg");
    EXPECT_FALSE(engine::pictures::renderModelPicture(fixture::boxPassage({}), View::Side, path));
    EXPECT_FALSE(std::filesystem::exists(dir.file("VMTemp")));
}

// An OpenGL context is current in one thread only, so a render away from the main thread has to
// manage its own.
TEST_F(ModelPictureTest, workerThread_rendersAndSaves) {
    const PassageData passage = fixture::boxPassage({});
    const std::string path = engine::pictures::picturePath(dir.str(), passage.imageName, View::Top);
    bool saved = false;
    std::thread worker(
        [&] { saved = engine::pictures::renderModelPicture(passage, View::Top, path); });
    // The join comes before saved is read, so the main thread sees the worker's final value.
    worker.join();
    EXPECT_TRUE(saved);
    const auto image = fixture::readJpeg(path);
    ASSERT_TRUE(image.has_value());
    EXPECT_GT(fixture::blueSpread(image->rgb, image->width).count, 2000u);
}

TEST_F(ModelPictureTest, concurrentRenders_matchASingleRender) {
    const PassageData passage = fixture::boxPassage({});
    const std::vector<std::uint8_t> alone = rendered(passage, View::Side);
    std::vector<std::uint8_t> first;
    std::vector<std::uint8_t> second;
    {
        // Both threads read the same passage but write separate buffers. The jthreads join at the
        // closing brace, so the comparisons below only see finished buffers.
        std::jthread a([&] { first = rendered(passage, View::Side); });
        std::jthread b([&] { second = rendered(passage, View::Side); });
    }
    // Without this, three failed renders would give three empty buffers and count as equal.
    ASSERT_FALSE(alone.empty());
    EXPECT_TRUE(first == alone);
    EXPECT_TRUE(second == alone);
}

} // namespace
