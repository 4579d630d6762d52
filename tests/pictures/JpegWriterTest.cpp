/*
 * Tests writeJpeg on what it writes and on what it refuses. Accepted pictures are decoded again
 * with readJpeg and compared with the Gradient they came from, and their raw bytes are searched
 * for the markers of the JPEG format. Refused calls, one per RefusalCase, have to return false and
 * leave no regular file behind. The tests write into a scratch directory of their own fixture,
 * apart from the cases aimed at a special path.
 */
#include "engine/pictures/JpegWriter.h"

#include "JpegReading.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using engine::pictures::writeJpeg;

// A smooth pattern whose channels each depend on position differently, so a flipped row
// order, mirrored columns or swapped channels all show.
struct Gradient {
    int width = 64;
    int height = 48;

    // At the default size no channel wraps: red ends at 63 * 4 = 252, green at 47 * 5 = 235, and
    // blue falls from 200 to 200 - 63 - 47 = 90. A larger width or height could wrap and add a
    // hard edge that JPEG doesn't keep within the tolerance.
    std::uint8_t red(int x, int) const { return static_cast<std::uint8_t>(x * 4); }
    std::uint8_t green(int, int y) const { return static_cast<std::uint8_t>(y * 5); }
    std::uint8_t blue(int x, int y) const { return static_cast<std::uint8_t>(200 - x - y); }

    // Row by row from the top, three bytes per pixel: 64 * 48 * 3 = 9216 bytes at the default
    // size.
    std::vector<std::uint8_t> rgb() const {
        std::vector<std::uint8_t> bytes;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                bytes.insert(bytes.end(), {red(x, y), green(x, y), blue(x, y)});
        }
        return bytes;
    }
};

// A file that can't be opened gives an empty vector, in which findMarker then finds nothing.
std::vector<unsigned char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Offset of the first marker 0xFF `code`, or npos.
std::size_t findMarker(const std::vector<unsigned char>& bytes, unsigned char code) {
    // Written as i + 1 < size() because size() - 1 would wrap around for an empty vector.
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == code)
            return i;
    }
    return std::string::npos;
}

class JpegWriterTest : public testing::Test {
protected:
    fixture::ScratchDir dir;
};

TEST_F(JpegWriterTest, gradient_roundTripsTopDownWithChannelsInPlace) {
    const Gradient g;
    const std::string path = dir.file("gradient.jpg");
    ASSERT_TRUE(writeJpeg(path, g.width, g.height, g.rgb()));

    const auto image = fixture::readJpeg(path);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, g.width);
    ASSERT_EQ(image->height, g.height);
    EXPECT_EQ(image->components, 3);
    // Quality 100 still subsamples chroma; a smooth gradient stays within a few levels.
    constexpr int kTolerance = 6;
    int worst = 0;
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            const std::uint8_t* p = &image->rgb[3 * (static_cast<std::size_t>(y) * g.width + x)];
            // The bytes are promoted to int before the subtraction, so a difference may be
            // negative. Only the worst one is kept, which gives one failure at the end instead of
            // one per pixel.
            worst = std::max({worst, std::abs(p[0] - g.red(x, y)), std::abs(p[1] - g.green(x, y)),
                              std::abs(p[2] - g.blue(x, y))});
        }
    }
    EXPECT_LE(worst, kTolerance);
}

TEST_F(JpegWriterTest, file_isBaselineWithQuality100Tables) {
    const Gradient g;
    const std::string path = dir.file("tables.jpg");
    ASSERT_TRUE(writeJpeg(path, g.width, g.height, g.rgb()));
    const std::vector<unsigned char> bytes = fileBytes(path);

    // Compressed picture data can't imitate these markers, because JPEG puts a zero byte after a
    // 0xFF that occurs there.
    EXPECT_NE(findMarker(bytes, 0xC0), std::string::npos) << "no baseline frame header";
    EXPECT_EQ(findMarker(bytes, 0xC2), std::string::npos) << "progressive frame header";
    // First quantisation table: marker, 2 length bytes, precision/id byte, 64 entries.
    const std::size_t dqt = findMarker(bytes, 0xDB);
    ASSERT_NE(dqt, std::string::npos);
    ASSERT_GE(bytes.size(), dqt + 5 + 64);
    // The high half of this byte is the precision. Zero means one byte per entry, which the loop
    // below relies on when it reads 64 single bytes.
    EXPECT_EQ(bytes[dqt + 4] >> 4, 0) << "8-bit table expected";
    for (int k = 0; k < 64; ++k)
        EXPECT_EQ(bytes[dqt + 5 + k], 1) << "quality 100 quantises every coefficient by 1";
}

struct RefusalCase {
    std::string name;
    // A function, because the cases are built when the tests are registered, before a fixture and
    // its scratch directory exist.
    std::function<std::string(const fixture::ScratchDir&)> path;
    int width;
    int height;
    // Kept apart from width and height so that a case can hand over a buffer that doesn't fit
    // them.
    std::size_t bytes; // size of the RGB buffer handed over
};

// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class JpegWriterRefusalTest : public testing::TestWithParam<RefusalCase> {
protected:
    fixture::ScratchDir dir;
};

TEST_P(JpegWriterRefusalTest, writeJpeg_returnsFalseAndLeavesNoPicture) {
    const RefusalCase& c = GetParam();
    const std::string path = c.path(dir);
    // True for the directory and for /dev/full, false for the plain file names, so one comparison
    // after the call serves all cases.
    const bool existedBefore = std::filesystem::exists(path);
    const std::vector<std::uint8_t> rgb(c.bytes, 0x80);

    EXPECT_FALSE(writeJpeg(path, c.width, c.height, rgb));
    // A special file that was there stays; nothing else is left behind.
    EXPECT_EQ(std::filesystem::exists(path), existedBefore);
    // Holds for a directory, a device and a missing file alike. It fails when a refused call
    // leaves a partly written picture.
    EXPECT_FALSE(std::filesystem::is_regular_file(path));
}

// The short buffer has 191 bytes where 8 * 8 * 3 = 192 are needed. In the zero width case the
// buffer of 0 bytes fits the dimensions, so the width itself has to be the ground for refusal.
INSTANTIATE_TEST_SUITE_P(
    Refusals, JpegWriterRefusalTest,
    testing::Values(
        RefusalCase{"missingDirectory",
                    [](const fixture::ScratchDir& d) { return d.file("VMTemp/x_1.jpg"); }, 8, 8,
                    8 * 8 * 3},
        RefusalCase{"pathIsDirectory", [](const fixture::ScratchDir& d) { return d.str(); }, 8, 8,
                    8 * 8 * 3},
        // Opens fine, then every write fails: libjpeg's error exit must come back as false.
        RefusalCase{"deviceFull", [](const fixture::ScratchDir&) { return "/dev/full"; }, 256, 256,
                    256 * 256 * 3},
        // libjpeg refuses dimensions above 65500 in jpeg_start_compress.
        RefusalCase{"tooWideForJpeg",
                    [](const fixture::ScratchDir& d) { return d.file("wide.jpg"); }, 70000, 1,
                    70000 * 3},
        RefusalCase{"bufferTooSmall",
                    [](const fixture::ScratchDir& d) { return d.file("short.jpg"); }, 8, 8,
                    8 * 8 * 3 - 1},
        RefusalCase{"zeroWidth", [](const fixture::ScratchDir& d) { return d.file("zero.jpg"); }, 0,
                    8, 0}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

} // namespace
