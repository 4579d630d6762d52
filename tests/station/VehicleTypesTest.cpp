/*
 * Checks the vehicle type list and what is derived from a type's code. An entry is a code, a space
 * and a name; typeCode cuts the code off, and the category and group functions take that code
 * alone. The tests share no state and can run in any order.
 */
#include "station/VehicleTypes.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using namespace station;

TEST(VehicleTypes, list_emptyFirstThen166CodesInOrder) {
    const QStringList& list = vehicleTypeEntries();
    ASSERT_EQ(list.size(), 167);
    EXPECT_TRUE(list.first().isEmpty());
    EXPECT_EQ(list.at(1), QString::fromUtf8("K10 大型客车"));
    EXPECT_EQ(list.last(), QString::fromUtf8("X99 其他"));
    // A repeated code would collapse in the set and leave fewer than 166.
    QSet<QString> codes;
    // Starts at 1 because entry 0 is empty and has no character at index 3.
    for (int i = 1; i < list.size(); ++i) {
        EXPECT_EQ(list.at(i).at(3), QLatin1Char(' ')) << list.at(i).toStdString();
        codes.insert(typeCode(list.at(i)));
    }
    EXPECT_EQ(codes.size(), 166) << "codes are unique";
}

// The third character can decide: B14 gives 4, B15 gives 15 and B18 gives 3. Codes no row matches,
// the empty text and the unfinished "H1" give 0.
TEST(VehicleTypes, category_firstMatchingRowWins) {
    const struct {
        const char* code;
        int category;
    } cases[] = {{"H11", 0},  {"H21", 0}, {"H31", 0}, {"H17", 8},  {"K11", 6}, {"K23", 6},
                 {"K33", 1},  {"K43", 1}, {"K31", 2}, {"K41", 2},  {"B18", 3}, {"G36", 3},
                 {"B15", 15}, {"B25", 15}, {"B14", 4}, {"G34", 4}, {"B1A", 3}, {"G10", 3},
                 {"Q11", 7},  {"Q32", 7}, {"H12", 0}, {"X99", 0},  {"", 0},    {"H1", 0},
                 {"K10", 0},  {"M21", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(vehicleCategory(QString::fromLatin1(c.code)), c.category) << c.code;
}

// Text shorter than three characters comes back whole, so a half-typed code stays in category 0
// until its third character arrives.
TEST(VehicleTypes, typing_codeIsFirstThreeCharacters) {
    EXPECT_EQ(typeCode(QStringLiteral("H1")), QStringLiteral("H1"));
    EXPECT_EQ(vehicleCategory(typeCode(QStringLiteral("H1"))), 0);
    EXPECT_EQ(vehicleCategory(typeCode(QStringLiteral("H17"))), 8);
    EXPECT_EQ(vehicleCategory(typeCode(QString::fromUtf8("B15 重型集装箱半挂车"))), 15);
    EXPECT_EQ(vehicleCategory(typeCode(QString::fromUtf8("Q11 重型半挂牵引车"))), 7);
}

// Being measured and being shown on the toggle are separate sets: H17 is in the first for side
// guards but not in the second.
TEST(VehicleTypes, groups_guardCargoAndTrailerSets) {
    EXPECT_TRUE(measuresSideGuard(QStringLiteral("H17")));
    EXPECT_FALSE(showsSideGuardOnToggle(QStringLiteral("H17")));
    EXPECT_FALSE(measuresSideGuard(QStringLiteral("H12")));
    EXPECT_TRUE(measuresCargoBox(QStringLiteral("H12")));
    EXPECT_TRUE(showsCargoBoxOnToggle(QStringLiteral("H12")));
    EXPECT_TRUE(measuresCargoBox(QStringLiteral("H49")));
    EXPECT_FALSE(showsCargoBoxOnToggle(QStringLiteral("H11")));
    EXPECT_FALSE(measuresCargoBox(QStringLiteral("K33")));
    EXPECT_TRUE(isTrailer(QStringLiteral("G17")));
    EXPECT_TRUE(isTrailer(QStringLiteral("B15")));
    EXPECT_FALSE(isTrailer(QStringLiteral("Q11")));
}

} // namespace
