/*
 * Walks keyTable() entry by entry and checks the table's rules without opening a settings store.
 * Lookups by id, path and control name must lead back to the same entry, names must not be shared,
 * and defaults must fit their types and ranges. Effect and secrecy are compared with lists of
 * paths written out in the tests, so a new key or a changed one may need a matching edit here. A
 * failing check prints the path or control name of the key concerned.
 */
#include "ui/settings/SettingKeys.h"
#include "tests/support/TypedDefaults.h"
#include "ui/settings/ValueConversion.h"

#include <QDate>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using namespace ui::settings;

QString name(const KeyInfo& k) {
    return QString::fromLatin1(k.path);
}

TEST(KeyTable, everyKeyIsFoundByItsPathAndId) {
    for (const KeyInfo& k : keyTable()) {
        // Compares addresses, not contents: keyInfo() has to hand out the table's own entry, not a
        // copy.
        EXPECT_EQ(&keyInfo(k.id), &k) << k.path;
        const KeyInfo* found = findKey(name(k));
        // ASSERT, because the next line dereferences the pointer.
        ASSERT_NE(found, nullptr) << k.path;
        EXPECT_EQ(found->id, k.id) << k.path;
    }
    EXPECT_EQ(findKey(QStringLiteral("V1.0/NoSuchKey")), nullptr);
}

TEST(KeyTable, pathsAreUniqueWithinTheirStore) {
    QSet<QString> seen;
    for (const KeyInfo& k : keyTable()) {
        // The store's number is part of the name, so two stores may use the same path but one
        // store may not use it twice.
        const QString id = QString::number(int(k.store)) + QLatin1Char(':') + name(k);
        EXPECT_FALSE(seen.contains(id)) << k.path;
        seen.insert(id);
    }
}

TEST(KeyTable, userStoreKeysLiveInGroupV10AndIniKeysInTheWindowsSections) {
    const QStringList sections{QStringLiteral("LED"), QStringLiteral("TCP"), QStringLiteral("CML"),
                               QStringLiteral("Calibration")};
    for (const KeyInfo& k : keyTable()) {
        const QString path = name(k);
        if (k.store == Store::UserStore) {
            EXPECT_TRUE(path.startsWith(QLatin1String("V1.0/"))) << k.path;
        }
        // Keys of the SETTING row fall under neither rule. For ini keys the text before the first
        // slash is the section, as "LED" in "LED/LimitVelocity".
        if (k.store == Store::IniFile) {
            EXPECT_TRUE(sections.contains(path.section(QLatin1Char('/'), 0, 0))) << k.path;
        }
    }
}

TEST(KeyTable, everyControlIsNamedOnceAndLeadsBackToItsKey) {
    QSet<QString> seen;
    for (const KeyInfo& k : keyTable()) {
        const bool hasControl = k.control != Control::None;
        // Holds both ways: a control without a name fails, and so does a name on a key without a
        // control.
        EXPECT_EQ(hasControl, QString::fromLatin1(k.controlName).size() > 0) << k.path;
        // Both names go into the same set, so a companion may not repeat the control name of
        // another key either.
        for (const char* c : {k.controlName, k.companion}) {
            const QString object = QString::fromLatin1(c);
            if (object.isEmpty())
                continue;
            EXPECT_FALSE(seen.contains(object)) << c;
            seen.insert(object);
            const KeyInfo* found = findKeyByControl(object);
            ASSERT_NE(found, nullptr) << c;
            EXPECT_EQ(found->id, k.id) << c;
        }
    }
    // Many entries may have no control name; an empty search must not match the first of them.
    EXPECT_EQ(findKeyByControl(QString()), nullptr);
}

// A default written as text must read back as exactly that value of its type, so a typo in
// the table ("96OO") cannot hide behind the lenient conversions.
TEST(KeyTable, everyDefaultIsAValueOfItsType) {
    for (const KeyInfo& k : keyTable()) {
        if (!k.defaultValue)
            continue;
        EXPECT_TRUE(fixture::isValueOfType(k.type, k.defaultValue)) << k.path << " default " << k.defaultValue;
        EXPECT_TRUE(defaultValue(k).isValid()) << k.path;
    }
}

TEST(KeyTable, spinBoxesHaveARangeThatHoldsTheirDefault) {
    for (const KeyInfo& k : keyTable()) {
        if (k.control != Control::SpinBox) {
            // A range on a key without a spin box would have no effect on a control, so both ends
            // must stay 0.
            EXPECT_EQ(k.minimum, 0) << k.path;
            EXPECT_EQ(k.maximum, 0) << k.path;
            continue;
        }
        // Strictly less: edit() in SettingsStoreTest.cpp writes the range end that is not the
        // default, which takes two different ends.
        EXPECT_LT(k.minimum, k.maximum) << k.path;
        const int d = toInt(QString::fromUtf8(k.defaultValue));
        EXPECT_GE(d, k.minimum) << k.path;
        EXPECT_LE(d, k.maximum) << k.path;
    }
}

// The keys whose change the window applies in the running program; every other key of the
// window waits for the next start or is read at each use.
TEST(KeyTable, keysThatActAtOnceAreTheDesignsOnes) {
    // Spin boxes act at once too but are recognised by their control below, so they are not
    // listed.
    const QSet<QString> atOnceUserKeys{
        QStringLiteral("V1.0/ConnectNetmode"),    QStringLiteral("V1.0/MeasureMethod"),
        QStringLiteral("V1.0/CheckAxisDisatnce"), QStringLiteral("V1.0/AxisMeasurePinPos"),
        QStringLiteral("V1.0/OffsetWheelPin"),    QStringLiteral("V1.0/MeasureFender"),
        QStringLiteral("V1.0/MeasureCargobox"),   QStringLiteral("V1.0/MeasureWeight"),
        QStringLiteral("V1.0/CheckWeight"),       QStringLiteral("LED/LimitVelocity")};
    const QSet<QString> eachUse{QStringLiteral("Calibration/MeasureType"),
                                QStringLiteral("Calibration/NotShowResult"),
                                QStringLiteral("Calibration/AxisDistance"), QStringLiteral("dept"),
                                QStringLiteral("V1.0/BackgroundTimeout"), QStringLiteral("V1.0/QuietUploads")};
    for (const KeyInfo& k : keyTable()) {
        // A key in neither set and without a spin box must be NextStart, so a new key with another
        // effect fails until it is listed.
        Effect expected = Effect::NextStart;
        if (atOnceUserKeys.contains(name(k)) || k.control == Control::SpinBox)
            expected = Effect::AtOnce;
        else if (eachUse.contains(name(k)))
            expected = Effect::EachUse;
        EXPECT_EQ(k.effect, expected) << k.path;
    }
}

TEST(KeyTable, onlyPasswordsAndKeysAreSecret) {
    const QSet<QString> secrets{QStringLiteral("V1.0/CameraPassword"),
                                QStringLiteral("V1.0/WebKey"), QStringLiteral("V1.0/Jkxlh")};
    // Compared for equality, so a secret missing from the list fails just like a listed key that
    // is not marked secret.
    for (const KeyInfo& k : keyTable())
        EXPECT_EQ(k.secret, secrets.contains(name(k))) << k.path;
}

TEST(KeyTable, loggableHidesSecretsOnly) {
    const QString value = QStringLiteral("value-%1");
    for (const KeyInfo& k : keyTable()) {
        // The value carries the key's path, as in "value-V1.0/WebKey". A secret must not show it,
        // and the other keys must show it whole.
        const QString shown = loggable(k, value.arg(k.path));
        EXPECT_EQ(shown.contains(value.arg(k.path)), !k.secret) << k.path;
    }
}

} // namespace
