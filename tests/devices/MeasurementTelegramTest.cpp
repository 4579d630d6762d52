/*
 * Checks that measurement telegrams, which are fixed-width decimal text, are either read into
 * exactly the right scan or refused whole. The text holds no point count and no mark of its kind,
 * so each parseMeasurement call states both, and the tests set them against texts that do or do
 * not fit. Hand-written telegrams fix the layout and tables cover the refusals. The round trips
 * run formatter output back through the parser, which alone would miss a layout error shared by
 * both sides.
 */
#include "devices/rod4/Telegram.h"

#include <gtest/gtest.h>

#include <optional>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace devices::rod4;

namespace {

using Pair = std::pair<int, int>;

std::vector<Pair> pairs(const std::vector<ROD4Point>& points) {
    std::vector<Pair> v;
    for (const ROD4Point& p : points)
        v.emplace_back(p.first, p.second);
    return v;
}

// A polar distance sits in first. The second value is dropped here, so cartesian checks need
// pairs() instead.
std::vector<int> firsts(const ROD4Scan& scan) {
    std::vector<int> v;
    for (const ROD4Point& p : scan.points)
        v.push_back(p.first);
    return v;
}

// Exact telegrams, written out by hand in the scanner's layout, with their decoded values.
TEST(ParseMeasurement, polarTelegram_givesScanSegmentAndDistances) {
    //                  scan number  seg  d0     d1     d2
    const std::string text = "      1234   1 01500   200 10001 ";
    // The header takes 15 characters: the scan number ends at the 10th, the segment at the 14th,
    // then a separator. Three points of 5 digits plus separator add 18, giving 33 in all.
    const auto scan = parseMeasurement(text, 3, false);
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->scanNumber, 1234);
    EXPECT_EQ(scan->segment, 1);
    EXPECT_EQ(firsts(*scan), (std::vector<int>{1500, 200, 10001}));
    // A polar telegram has one number per point, so the unused second must read 0.
    EXPECT_EQ(scan->points[1].second, 0);
}

// Each coordinate is 6 characters plus a separator, so a point takes 14 and this telegram 15 + 28
// = 43. A sign may stand before leading zeros: "-00007" is -7.
TEST(ParseMeasurement, cartesianTelegram_givesSignedCoordinates) {
    //                        scan number  seg  x0     y0     x1     y1
    const std::string text = "        42  12  -1200   3400 +00050 -00007 ";
    const auto scan = parseMeasurement(text, 2, true);
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->scanNumber, 42);
    EXPECT_EQ(scan->segment, 12);
    EXPECT_EQ(pairs(scan->points), (std::vector<Pair>{{-1200, 3400}, {50, -7}}));
}

struct FieldCase {
    const char* name;
    std::string point; // one polar point field of 5 characters
    std::optional<int> distance; // none: the telegram is no scan
};

class PolarField : public ::testing::TestWithParam<FieldCase> {};

// A field is a number or the telegram is refused whole: bytes of the right length that are
// not numbers (a scanner sending garbage) never pass for a scan.
TEST_P(PolarField, fixedWidthText_readsAsDecimalOrRefusesTheTelegram) {
    const auto scan = parseMeasurement("         7   1 " + GetParam().point + " ", 1, false);
    // Once both sides agree, a parsed scan implies an expected distance, so the dereferences below
    // are valid.
    ASSERT_EQ(scan.has_value(), GetParam().distance.has_value());
    if (scan) {
        EXPECT_EQ(scan->points.at(0).first, *GetParam().distance);
    }
}

// Blanks may only lead: "   42" reads as 42, but "1 345" is refused, not read as 1 or 1345. The
// names become test name suffixes, so they must be unique and without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Table, PolarField,
                         ::testing::Values(FieldCase{"digits", "12345", 12345},
                                           FieldCase{"leadingBlanks", "   42", 42},
                                           FieldCase{"leadingZeros", "00042", 42},
                                           FieldCase{"sign", "  -17", -17},
                                           FieldCase{"plusSign", "  +17", 17},
                                           FieldCase{"letterInside", "12x45", std::nullopt},
                                           FieldCase{"blankInside", "1 345", std::nullopt},
                                           FieldCase{"allBlanks", "     ", std::nullopt},
                                           FieldCase{"noDigits", "abcde", std::nullopt},
                                           FieldCase{"signOnly", "    -", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParseMeasurement, headerThatIsNoNumber_isRefused) {
    for (const std::string header : {"    7x7   1 ", "         7  A1 ", "              "}) {
        std::string telegram = header;
        // Pads the header to its full 15 characters so the point starts at the right offset and
        // the telegram is long enough. The refusal then comes from the header's content.
        telegram.resize(15, ' ');
        EXPECT_FALSE(parseMeasurement(telegram + "12345 ", 1, false)) << header;
    }
    // Twelve letters are exactly two polar points long, so only their content can cause the
    // refusal.
    EXPECT_FALSE(parseMeasurement("         7   1 " + std::string(12, 'Q'), 2, false));
    EXPECT_FALSE(parseMeasurement("         7   1   120      x", 1, true)) << "cartesian y";
}

// The 0.36 degree scanner with the side window 265..510 sends 245 points.
TEST(ParseMeasurement, polar245Points_is15Plus6PerPointAndParsesExactly) {
    std::vector<std::uint16_t> ranges(245);
    // Steps of 37 give 245 different distances from 0 to 244 * 37 = 9028, so a shifted or swapped
    // point shows up in the comparison.
    for (std::size_t i = 0; i < ranges.size(); ++i)
        ranges[i] = static_cast<std::uint16_t>(i * 37 % 10000);
    const std::string text = formatPolarMeasurement(987654, 1, ranges);
    EXPECT_EQ(text.size(), 15u + 6u * 245u);
    const auto scan = parseMeasurement(text, 245, false);
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->scanNumber, 987654);
    EXPECT_EQ(firsts(*scan), std::vector<int>(ranges.begin(), ranges.end()));
    // Asking for one point more than the telegram holds must not read past its end.
    EXPECT_FALSE(parseMeasurement(text, 246, false));
}

// chars is the length of the whole telegram, header included.
struct LengthCase {
    const char* name;
    bool cartesian;
    int count;
    std::size_t chars;
    bool parses;
};

class TelegramLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(TelegramLength, tooShortForTheCount_givesNothing) {
    const LengthCase& c = GetParam();
    // A text of ones makes every field a valid number, even the scan number 1111111111, which fits
    // a 32-bit int. Only the length decides, and separator positions need not hold blanks.
    EXPECT_EQ(parseMeasurement(std::string(c.chars, '1'), c.count, c.cartesian).has_value(),
              c.parses);
}

// Only the last separator may be missing: three polar points need at least 15 + 17 = 32
// characters, two cartesian ones 15 + 27 = 42. A count of 0 accepts a bare header, while a
// negative count is refused however long the text.
INSTANTIATE_TEST_SUITE_P(
    Table, TelegramLength,
    ::testing::Values(LengthCase{"polarFull", false, 3, 15 + 18, true},
                      LengthCase{"polarWithoutLastSeparator", false, 3, 15 + 17, true},
                      LengthCase{"polarLastFieldCut", false, 3, 15 + 16, false},
                      LengthCase{"cartesianFull", true, 2, 15 + 28, true},
                      LengthCase{"cartesianWithoutLastSeparator", true, 2, 15 + 27, true},
                      LengthCase{"cartesianLastFieldCut", true, 2, 15 + 26, false},
                      LengthCase{"headerOnly", false, 0, 15, true},
                      LengthCase{"headerCut", false, 0, 14, false},
                      LengthCase{"empty", false, 1, 0, false},
                      LengthCase{"negativeCount", false, -1, 100, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseMeasurement, reusedScan_takesTheNewCount) {
    ROD4Scan scan;
    // Leftovers from a larger scan: without shrinking to the new count, 498 old points would
    // follow the two new ones.
    scan.points.resize(500, ROD4Point{9, 9});
    ASSERT_TRUE(parseMeasurement("         1   1   100   200 ", 2, false, scan));
    EXPECT_EQ(firsts(scan), (std::vector<int>{100, 200}));
    // A telegram too short for the count is refused as a whole.
    EXPECT_FALSE(parseMeasurement("         1   1   100", 2, false, scan));
}

TEST(MeasurementRoundTrip, polar_givesBackTheRanges) {
    // Covers the step from four to five digits and 65535, the largest 16-bit range, which still
    // fits the 5-character field.
    const std::vector<std::uint16_t> ranges{0, 1, 9999, 10000, 10001, 65535, 4321};
    const auto scan = parseMeasurement(formatPolarMeasurement(123456789, 3, ranges),
                                       static_cast<int>(ranges.size()), false);
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->scanNumber, 123456789);
    EXPECT_EQ(scan->segment, 3);
    EXPECT_EQ(firsts(*scan), std::vector<int>(ranges.begin(), ranges.end()));
}

TEST(MeasurementRoundTrip, cartesian_givesBackThePoints) {
    // -99999 and 999999 are the extremes of a 6-character field, as a minus sign costs one digit.
    // Each appears once as x and once as y.
    const std::vector<ROD4Point> points{{0, 0}, {-99999, 999999}, {999999, -99999}, {-1, 1},
                                        {-3500, 2750}};
    const auto scan = parseMeasurement(formatCartesianMeasurement(5, 1, points),
                                       static_cast<int>(points.size()), true);
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->scanNumber, 5);
    EXPECT_EQ(pairs(scan->points), pairs(points));
}

} // namespace
