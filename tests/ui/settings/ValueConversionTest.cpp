/*
 * Pins how a setting's stored QVariant is read as a number, flag, date or text, and how a
 * control's value is turned back into the form to be stored. The reading tests feed literal values
 * to the converters and expect zero, false or an invalid date, not an error, for input that cannot
 * be used. The writing test walks keyTable() and picks its expectation by each key's control and,
 * for check boxes, also by its type.
 */
#include "StoreFixture.h"

#include "ui/settings/ValueConversion.h"

#include <QDate>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace ui::settings;

struct IntCase {
    QVariant stored;
    int expected;
};

TEST(ValueConversion, toInt_takesBase10TextAndGivesZeroForAnythingElse) {
    // Text counts as a whole or not at all: "19abc" gives 0, not its leading 19. 99999999999 is
    // beyond the 32-bit maximum of 2147483647 and must also give 0 instead of a wrapped number.
    const std::vector<IntCase> cases{
        {QStringLiteral("9600"), 9600},
        {QStringLiteral(" 42 "), 42},
        {QStringLiteral("-1700"), -1700},
        {QStringLiteral("19abc"), 0},
        {QStringLiteral("abc"), 0},
        {QStringLiteral(""), 0},
        {QStringLiteral("0x10"), 0},
        {QStringLiteral("99999999999"), 0},
        {QVariant(57600), 57600},
        {QVariant(true), 1},
        {QVariant(QStringList{QStringLiteral("1"), QStringLiteral("2")}), 0},
    };
    for (const IntCase& c : cases)
        EXPECT_EQ(toInt(c.stored), c.expected) << c.stored.toString().toStdString();
}

struct BoolCase {
    QVariant stored;
    bool expected;
};

TEST(ValueConversion, toBool_acceptsBooleansNumbersAndTheirTextOnly) {
    // Numbers count by being nonzero, so 5 and the text "2" are both true. "yes please" is the
    // case that rules out plain QVariant::toBool(), which takes non-empty text other than "0" and
    // "false" for true.
    const std::vector<BoolCase> cases{
        {QVariant(true), true},
        {QVariant(false), false},
        {QStringLiteral("true"), true},
        {QStringLiteral("TRUE"), true},
        {QStringLiteral("false"), false},
        {QStringLiteral("1"), true},
        {QStringLiteral("0"), false},
        {QStringLiteral("2"), true},
        {QStringLiteral(""), false},
        {QStringLiteral("yes please"), false},
        {QVariant(0), false},
        {QVariant(5), true},
    };
    for (const BoolCase& c : cases)
        EXPECT_EQ(toBool(c.stored), c.expected) << c.stored.toString().toStdString();
}

TEST(ValueConversion, toReal_takesDecimalTextElseZero) {
    EXPECT_DOUBLE_EQ(toReal(QStringLiteral("1389")), 1389.0);
    EXPECT_DOUBLE_EQ(toReal(QStringLiteral("12.5")), 12.5);
    EXPECT_DOUBLE_EQ(toReal(QStringLiteral("fast")), 0.0);
    EXPECT_DOUBLE_EQ(toReal(QVariant(7)), 7.0);
}

TEST(ValueConversion, toDate_takesIsoDatesElseInvalid) {
    EXPECT_EQ(toDate(QStringLiteral("2026-12-13")), QDate(2026, 12, 13));
    EXPECT_EQ(toDate(QVariant(QDate(2025, 1, 2))), QDate(2025, 1, 2));
    EXPECT_FALSE(toDate(QStringLiteral("yesterday")).isValid());
    // Day-first text is not ISO, so convert() must give an invalid result, not a guessed date.
    EXPECT_FALSE(convert(ValueType::Date, QStringLiteral("13/12/2026")).isValid());
}

TEST(ValueConversion, toText_joinsAListBackTogether) {
    EXPECT_EQ(toText(QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")})),
              QStringLiteral("a, b"));
    EXPECT_EQ(toText(QVariant(9008)), QStringLiteral("9008"));
}

TEST(ValueConversion, storedForm_followsTheControl) {
    // Walking the whole table means that a newly added key is checked too; k.path names the key
    // that failed.
    for (const KeyInfo& k : keyTable()) {
        switch (k.control) {
        case Control::CheckBox: {
            const QVariant on = storedForm(k, true);
            const QVariant off = storedForm(k, false);
            // BoolText keys hold the flag as text, other check boxes as a real bool, so both the
            // type and the value have to match.
            if (k.type == ValueType::BoolText) {
                EXPECT_PRED2(identical, on, QVariant(QStringLiteral("1"))) << k.path;
                EXPECT_PRED2(identical, off, QVariant(QStringLiteral("0"))) << k.path;
            } else {
                EXPECT_PRED2(identical, on, QVariant(true)) << k.path;
                EXPECT_PRED2(identical, off, QVariant(false)) << k.path;
            }
            break;
        }
        case Control::SpinBox:
            EXPECT_PRED2(identical, storedForm(k, -17), QVariant(QStringLiteral("-17"))) << k.path;
            break;
        case Control::RadioPair:
            // A radio pair is kept as an int, unlike the spin box, whose number becomes text.
            EXPECT_EQ(storedForm(k, 2).typeId(), QMetaType::Int) << k.path;
            break;
        case Control::TextField:
        case Control::RowField:
        case Control::None:
            // Typed text is stored as typed, even when the key is a number.
            EXPECT_PRED2(identical, storedForm(k, QStringLiteral(" 0012x")),
                         QVariant(QStringLiteral(" 0012x")))
                << k.path;
            break;
        }
    }
}

} // namespace
