/*
 * Walks the settings table given by all() and holds the functions built around it to the same
 * answers: lookup by id and by store and key, the defaults for each reader, and the masking of
 * secrets in log text. Expected values that must not drift are written out here by hand, so a
 * changed default or a new secret in the table needs the matching change in these tests.
 */
#include "settings/Setting.h"
#include "settings/Values.h"
#include "tests/support/TypedDefaults.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using namespace settings;

std::string path(const Setting& s) {
    return s.path;
}

TEST(Declarations, everyKeyIsFoundByItsStoreAndPathOnly) {
    QSet<QString> seen;
    for (const Setting& s : all()) {
        // Addresses are compared, not contents: declaration() has to return the very element that
        // all() iterates over, and a copy would fail. The same holds for find() below.
        EXPECT_EQ(&declaration(s.id), &s) << path(s);
        // The store's number in front lets two stores use the same key text, while a repeat within
        // one store collides.
        const QString where = QString::number(int(s.store)) + QLatin1Char(':') + key(s.id);
        EXPECT_FALSE(seen.contains(where)) << "declared twice: " << path(s);
        seen.insert(where);
        EXPECT_EQ(find(s.store, key(s.id)), &s) << path(s);
    }
    // The SETTING row's line code and the station's own one on a site's server are two keys.
    EXPECT_NE(find(Store::SettingRow, QStringLiteral("linecode")), nullptr);
    // A null pointer is how find() answers for a key that the given store does not declare, even
    // when another store has it.
    EXPECT_EQ(find(Store::UserStore, QStringLiteral("linecode")), nullptr);
    EXPECT_EQ(find(Store::IniFile, QStringLiteral("V1.0/Netmode")), nullptr);
}

TEST(Declarations, iniKeysHaveASectionAndAName) {
    for (const Setting& s : all()) {
        if (s.store != Store::IniFile)
            continue;
        EXPECT_FALSE(section(s.id).isEmpty()) << path(s);
        EXPECT_FALSE(name(s.id).isEmpty()) << path(s);
        // With no slash left in the name, the section and the name split the key without
        // ambiguity.
        EXPECT_FALSE(name(s.id).contains(QLatin1Char('/'))) << path(s);
    }
}

// Every default, for every reader, must read back as exactly that value of its type.
TEST(Declarations, everyDefaultIsAValueOfItsTypeForEveryReader) {
    for (const Setting& s : all()) {
        for (const Reader reader : {Reader::Station, Reader::Page, Reader::Rsl430}) {
            const char* d = s.defaultFor(reader);
            if (!d)
                continue;
            EXPECT_TRUE(fixture::isValueOfType(s.type, d)) << path(s) << " default " << d;
            EXPECT_TRUE(defaultValue(s.id, reader).isValid()) << path(s);
        }
    }
}

// Where two parts of the station read one key with a default each, the declaration names both;
// every other key has one default wherever it is read.
TEST(Declarations, secondDefaultsAreTheCalibrationPagesTheCurtainPortsAndTheRslRange) {
    // OffsetLeft, for example, must give -1708 to the station and -1700 to the page. HeightLeft is
    // the row where both readers get the same number, 3200.
    struct Case {
        SettingId id;
        int station;
        int page;
    } cases[] = {
        {SettingId::OffsetLeft, -1708, -1700}, {SettingId::OffsetRight, 1708, 1700},
        {SettingId::HeightFront, 3200, 4600},  {SettingId::FrontStart, 280, 320},
        {SettingId::FrontEnd, 500, 497},       {SettingId::FrontX, 5500, 6000},
        {SettingId::FrontY, 1900, 1700},       {SettingId::Front2Start, 30000, 5400},
        {SettingId::HeightLeft, 3200, 3200},   {SettingId::PinDistanceComPort, 7, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(defaultNumber(c.id), c.station) << key(c.id).toStdString();
        EXPECT_EQ(defaultNumber(c.id, Reader::Page), c.page) << key(c.id).toStdString();
    }
    EXPECT_EQ(declaredInt(SettingId::FrontEnd, Reader::Rsl430), 885);
    // The table above only samples keys, so this loop bounds the rest: FrontEnd alone may carry an
    // RSL 430 default, and a page default is allowed only on a key of the ini file.
    for (const Setting& s : all()) {
        if (s.id != SettingId::FrontEnd) {
            EXPECT_EQ(s.rsl430Default, nullptr) << path(s);
        }
        if (s.pageDefault) {
            EXPECT_EQ(s.store, Store::IniFile) << path(s);
        }
    }
}

TEST(Declarations, compileTimeDefaultsAgreeWithTheRuntimeOnes) {
    for (const Setting& s : all()) {
        if (!s.defaultValue)
            continue;
        if (s.type == ValueType::Int) {
            EXPECT_EQ(declaredInt(s.id), defaultNumber(s.id)) << path(s);
        }
        if (s.type == ValueType::Real) {
            EXPECT_DOUBLE_EQ(declaredReal(s.id), defaultReal(s.id)) << path(s);
        }
        // The text form is compared for every setting that has a default, whatever its type; the
        // numeric forms above only for their own type.
        EXPECT_EQ(QString::fromUtf8(declaredText(s.id)), defaultText(s.id)) << path(s);
    }
    // These two fail the build, not the run, if the declared functions stop being usable in
    // constant expressions.
    static_assert(declaredReal(SettingId::LimitVelocity) == 1389.0);
    static_assert(declaredInt(SettingId::OffsetLeft) == -1708);
}

TEST(Declarations, secretsAreNeverLogged) {
    const QSet<SettingId> passwordsAndKeys{SettingId::CameraPassword,
                                           SettingId::WebKey,
                                           SettingId::Jkxlh,
                                           SettingId::RemoteLoginPassword,
                                           SettingId::SeedPasswordAdmin,
                                           SettingId::SeedPasswordUser,
                                           SettingId::SickPassword};
    const QString value = QStringLiteral("value-%1");
    for (const Setting& s : all()) {
        // Equality checks both directions: a secret missing from the set fails just as a listed
        // key not marked secret does.
        EXPECT_EQ(s.secret, passwordsAndKeys.contains(s.id)) << path(s);
        // The id makes the value distinct, so id 12 would give "value-12"; that whole text has to
        // appear for an ordinary setting and be absent for a secret one.
        const QString shown = loggable(s.id, value.arg(int(s.id)));
        EXPECT_EQ(shown.contains(value.arg(int(s.id))), !s.secret) << path(s);
    }
}

} // namespace
