/*
 * Drives a SettingsStore over the fixture's user store and ini file and checks what is stored,
 * announced by signals and in force. Most tests walk keyTable(), change a key through edit() or a
 * setter, then compare value(), effective() and restartPending(). restart() stands for the next
 * start of the program and shows whether a change was really stored. The ini file is also read and
 * written through platform::IniFile, since other programs share it. The last test collects log
 * lines through file-level pointers, so one capture can run at a time.
 */
#include "StoreFixture.h"

#include "platform/IniFile.h"
#include "ui/settings/ValueConversion.h"

#include <QDate>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace ui::settings;

class SettingsStoreTest : public fixture::StoreFixture {};

// IniFile takes std::string; toStdString() encodes as UTF-8, so the samples outside ASCII keep
// their characters.
std::string str(const QString& s) {
    return s.toStdString();
}

// Section and key of an ini path, as the private-profile reader takes them.
std::pair<std::string, std::string> iniParts(const KeyInfo& k) {
    const QString path = QString::fromLatin1(k.path);
    // Splits at the first slash: "TCP/IPLeft" gives "TCP" and "IPLeft", and a further slash would
    // stay in the key.
    return {str(path.section(QLatin1Char('/'), 0, 0)), str(path.section(QLatin1Char('/'), 1))};
}

// The keys edit() can drive. Row fields are left out because edit() has no case for them;
// StationIdentityTest.cpp saves the identity as a whole.
bool editable(const KeyInfo& k) {
    return k.owner == Owner::MainWindow && k.control != Control::None &&
           k.control != Control::RowField;
}

// A value for the key that differs from its default: numbers unlike any default, text with
// characters outside ASCII.
QString sampleText(const KeyInfo& k) {
    // The id makes the numbers and texts differ from key to key, so a value written to the wrong
    // key is noticed: id 7 gives "1007" or "值 7 x". The half in the Real sample shows whether the
    // fraction survives.
    switch (k.type) {
    case ValueType::Int:
        return QString::number(1000 + int(k.id));
    case ValueType::Real:
        return QStringLiteral("2777.5");
    default:
        return QStringLiteral("值 %1 x").arg(int(k.id));
    }
}

// Drives the key's control the way the window will: text, toggle, radio pair or spin box.
// Returns the value the key should then hold.
QVariant edit(SettingsStore& s, const KeyInfo& k) {
    // The setters' results are checked here, so callers need only compare the returned value with
    // what the store holds.
    switch (k.control) {
    case Control::TextField:
        EXPECT_TRUE(s.setText(k.id, sampleText(k))) << k.path;
        // The field takes text, but the store reports the typed value, so the sample is converted
        // as the key's type demands.
        return convert(k.type, sampleText(k));
    case Control::CheckBox: {
        // Flips the default, not the current value, so the result differs from what an empty store
        // would show.
        const bool toggled = !toBool(defaultValue(k));
        EXPECT_TRUE(s.setChecked(k.id, toggled)) << k.path;
        return toggled;
    }
    case Control::RadioPair:
        // The pair has its own setter instead of one by id. The second button stands for 2, while
        // the default is 1.
        s.setMeasureMethod(false, true);
        return 2;
    case Control::SpinBox: {
        // A range end other than the default, so the write is visible.
        const int d = toInt(QString::fromUtf8(k.defaultValue));
        // With a range of 5 to 50 and a default of 5 this writes 50; with any other default it
        // writes 5.
        const int v = d == k.minimum ? k.maximum : k.minimum;
        EXPECT_TRUE(s.setSpinValue(k.id, v)) << k.path;
        return v;
    }
    case Control::RowField:
    case Control::None:
        break;
    }
    // Reached for keys that editable() rejects. The failure is recorded without stopping the test,
    // and the invalid value goes back to the caller.
    ADD_FAILURE() << "not editable: " << k.path;
    return QVariant();
}

TEST_F(SettingsStoreTest, emptyStores_loadShowsEveryDefaultAndWritesNothing) {
    SettingsStore& s = store();
    for (const KeyInfo& k : keyTable()) {
        // QVariant's own == may convert between numeric types, so identical is used where the type
        // has to match as well as the value.
        EXPECT_PRED2(identical, s.value(k.id), defaultValue(k)) << k.path;
        EXPECT_EQ(s.text(k.id), k.defaultValue ? QString::fromUtf8(k.defaultValue) : QString())
            << k.path;
        EXPECT_EQ(s.effective(k.id), defaultValue(k)) << k.path;
        EXPECT_FALSE(s.restartPending(k.id)) << k.path;
    }
    // A few defaults as numbers the window keeps.
    EXPECT_EQ(s.number(SettingId::AxisDistanceBaud), 9600);
    EXPECT_DOUBLE_EQ(s.real(SettingId::LimitVelocity), 1389.0);
    EXPECT_TRUE(s.flag(SettingId::ConnectNetmode));
    EXPECT_FALSE(s.flag(SettingId::MeasureWeight));
    // A key without a default gives an invalid QVariant, not an empty date.
    EXPECT_FALSE(s.value(SettingId::CurrentDate).isValid());

    // Loading must not write defaults back: the user store stays empty and the ini file is not
    // even created.
    userStore().sync();
    EXPECT_TRUE(userStore().allKeys().isEmpty());
    EXPECT_FALSE(QFile::exists(iniPath()));
}

TEST_F(SettingsStoreTest, everyEditableKey_survivesTheNextStart) {
    // The keys are all edited before the one restart, so a write that damages another key shows up
    // as well.
    std::vector<std::pair<const KeyInfo*, QVariant>> expected;
    for (const KeyInfo& k : keyTable())
        if (editable(k))
            expected.emplace_back(&k, edit(store(), k));

    SettingsStore& next = restart();
    for (const auto& [k, want] : expected) {
        EXPECT_PRED2(identical, next.value(k->id), want) << k->path;
        // Guards the test itself: if a sample equalled the default, a lost write would go
        // unnoticed.
        EXPECT_NE(next.value(k->id), defaultValue(*k)) << k->path;
        if (k->control == Control::TextField) {
            EXPECT_EQ(next.text(k->id), sampleText(*k)) << k->path; // stored as typed
        }
    }
}

TEST_F(SettingsStoreTest, checkBoxes_storeBothStates) {
    for (const KeyInfo& k : keyTable()) {
        if (k.control != Control::CheckBox || !editable(k))
            continue;
        // Going true, false, true covers both changes whatever the default is. store() is asked
        // again in each round because a restart lies in between.
        for (bool state : {true, false, true}) {
            ASSERT_TRUE(store().setChecked(k.id, state)) << k.path;
            EXPECT_EQ(restart().flag(k.id), state) << k.path;
        }
    }
}

TEST_F(SettingsStoreTest, connectNetmode_isStoredAsOneOrZeroText) {
    const QString path = QString::fromLatin1(keyInfo(SettingId::ConnectNetmode).path);
    store().setChecked(SettingId::ConnectNetmode, false);
    // The stored type matters: it must be the text "0", not a bool or a number, hence identical.
    EXPECT_PRED2(identical, userStore().value(path), QVariant(QStringLiteral("0")));
    store().setChecked(SettingId::ConnectNetmode, true);
    EXPECT_PRED2(identical, userStore().value(path), QVariant(QStringLiteral("1")));
    // The next start reads the text back as the flag.
    EXPECT_TRUE(restart().flag(SettingId::ConnectNetmode));
}

// The engine and the scanner units read these keys with the private-profile reader.
TEST_F(SettingsStoreTest, iniWrites_areReadByTheStationsIniReader) {
    const platform::IniFile reader(str(iniPath()));
    for (const KeyInfo& k : keyTable()) {
        if (k.store != Store::IniFile || !editable(k))
            continue;
        const QVariant want = edit(store(), k);
        const auto [section, name] = iniParts(k);
        if (k.type == ValueType::Text) {
            // "absent", like -99999 below, is a fallback no sample equals, so a key the reader
            // cannot find fails the test.
            EXPECT_EQ(QString::fromStdString(reader.readString(section, name, "absent")),
                      want.toString())
                << k.path;
        } else {
            // Goes through double so that one line fits flags, integers and reals: true is read as
            // 1, and 2777.5 as 2777.
            EXPECT_EQ(reader.readInt(section, name, -99999), int(want.toDouble())) << k.path;
        }
    }
}

TEST_F(SettingsStoreTest, iniValuesWrittenByOthers_areReadAndKept) {
    // Plays another program that uses the same file. The first values are written before store()
    // is called, so that loading finds them.
    const platform::IniFile writer(str(iniPath()));
    ASSERT_TRUE(writer.writeString("TCP", "IPLeft", "10.1.2.3"));
    ASSERT_TRUE(writer.writeString("Calibration", "HeightLeft", "2950"));
    // A key the store does not manage; the write to ScannerIPRight below must leave it in the
    // file.
    ASSERT_TRUE(writer.writeString("ODS", "Other", "kept"));
    SettingsStore& s = store();
    EXPECT_EQ(s.text(SettingId::ScannerIPLeft), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(s.number(SettingId::HeightLeft), 2950);

    ASSERT_TRUE(s.setText(SettingId::ScannerIPRight, QStringLiteral("10.1.2.4")));
    EXPECT_EQ(writer.readString("ODS", "Other", ""), "kept");
    EXPECT_EQ(writer.readString("TCP", "IPLeft", ""), "10.1.2.3");

    // A key read at every use sees a change made after the start.
    ASSERT_TRUE(writer.writeString("Calibration", "MeasureType", "1"));
    // The same store object sees the new value without a restart, because effective() does not
    // rely on what was loaded for this key.
    EXPECT_EQ(s.effective(SettingId::MeasureType), QVariant(1));
}

TEST_F(SettingsStoreTest, wrongTypes_giveZeroFalseOrNothingButNeverFail) {
    const QString garbage = QStringLiteral("not a value");
    QSettings ini(iniPath(), QSettings::IniFormat);
    for (const KeyInfo& k : keyTable()) {
        if (k.store == Store::UserStore)
            userStore().setValue(QString::fromLatin1(k.path), garbage);
        else if (k.store == Store::IniFile)
            ini.setValue(QString::fromLatin1(k.path), garbage);
    }
    // Brings the garbage to the file before the restarted store reads it.
    ini.sync();
    SettingsStore& s = restart();
    for (const KeyInfo& k : keyTable()) {
        // No garbage was put into the SETTING row, so its keys have nothing to check here.
        if (k.store == Store::SettingRow)
            continue;
        const QVariant v = s.value(k.id);
        switch (k.type) {
        case ValueType::Int:
            EXPECT_PRED2(identical, v, QVariant(0)) << k.path;
            break;
        case ValueType::Real:
            EXPECT_PRED2(identical, v, QVariant(0.0)) << k.path;
            break;
        case ValueType::Bool:
        case ValueType::BoolText:
            EXPECT_PRED2(identical, v, QVariant(false)) << k.path;
            break;
        case ValueType::Date:
            EXPECT_FALSE(v.isValid()) << k.path;
            break;
        case ValueType::Text:
            EXPECT_EQ(v, QVariant(garbage)) << k.path;
            break;
        }
        // value() and text() part ways here: an Int key counts as 0 while its field still shows
        // "not a value".
        EXPECT_EQ(s.text(k.id), garbage) << k.path; // the field shows what is there
    }
}

TEST_F(SettingsStoreTest, eachKeystroke_isWrittenAtOnce) {
    SettingsStore& s = store();
    QStringList writes;
    // Counts writes through the signal; a store that waited for typing to end would report "19"
    // alone.
    QObject::connect(&s, &SettingsStore::written, [&](SettingId id, const QVariant& v) {
        EXPECT_EQ(id, SettingId::LedPort);
        writes << v.toString();
    });
    const platform::IniFile reader(str(iniPath()));
    ASSERT_TRUE(s.setText(SettingId::LedPort, QStringLiteral("1")));
    // Read straight from the file with no sync() in the test, so setText() itself must have
    // written it.
    EXPECT_EQ(reader.readInt("LED", "LEDPort", 0), 1);
    ASSERT_TRUE(s.setText(SettingId::LedPort, QStringLiteral("19")));
    EXPECT_EQ(reader.readInt("LED", "LEDPort", 0), 19);
    EXPECT_EQ(writes, (QStringList{QStringLiteral("1"), QStringLiteral("19")}));
}

TEST_F(SettingsStoreTest, keysThatActAtOnce_areAppliedAndOthersWaitForTheNextStart) {
    for (const KeyInfo& k : keyTable()) {
        if (!editable(k))
            continue;
        // A new store for each key: earlier edits are no longer pending, and the lambda below,
        // which refers to this round's variables, is connected to this round's store.
        SettingsStore& s = restart();
        const QVariant before = s.effective(k.id);
        std::vector<QVariant> applied;
        QObject::connect(&s, &SettingsStore::applied, [&](SettingId id, const QVariant& v) {
            EXPECT_EQ(id, k.id);
            applied.push_back(v);
        });
        const QVariant want = edit(s, k);
        if (k.effect == Effect::AtOnce) {
            // Exactly one signal per change; ASSERT also protects the front() call that follows.
            ASSERT_EQ(applied.size(), 1u) << k.path;
            EXPECT_PRED2(identical, applied.front(), want) << k.path;
            EXPECT_PRED2(identical, s.effective(k.id), want) << k.path;
            EXPECT_FALSE(s.restartPending(k.id)) << k.path;
        } else {
            EXPECT_TRUE(applied.empty()) << k.path;
            // value() already gives the new setting, while effective() still gives the one this
            // run works with.
            EXPECT_EQ(s.effective(k.id), before) << k.path;
            EXPECT_TRUE(s.restartPending(k.id)) << k.path;
            EXPECT_TRUE(s.keysPendingRestart().contains(k.id)) << k.path;
        }
        EXPECT_PRED2(identical, s.value(k.id), want) << k.path;
        // After the restart the new value is the one in force.
        EXPECT_EQ(restart().effective(k.id), want) << k.path;
        EXPECT_FALSE(store().restartPending(k.id)) << k.path;
    }
}

TEST_F(SettingsStoreTest, writesOutsideTheWindowsControls_areRefused) {
    SettingsStore& s = store();
    int writes = 0;
    QObject::connect(&s, &SettingsStore::written, [&] { ++writes; });
    for (const KeyInfo& k : keyTable()) {
        // The wrong kind of control for the key, or a key the window does not own.
        if (k.control != Control::TextField || !editable(k)) {
            // Each refused setter has to return false, and the checks after the loop make sure it
            // left no trace either.
            EXPECT_FALSE(s.setText(k.id, QStringLiteral("1"))) << k.path;
        }
        if (k.control != Control::CheckBox || !editable(k)) {
            EXPECT_FALSE(s.setChecked(k.id, true)) << k.path;
        }
        if (k.control != Control::SpinBox) {
            EXPECT_FALSE(s.setSpinValue(k.id, 1)) << k.path;
        }
    }
    EXPECT_EQ(writes, 0);
    // The signal count alone would miss a write that is not announced, so both stores are checked
    // as well.
    userStore().sync();
    EXPECT_TRUE(userStore().allKeys().isEmpty());
    EXPECT_FALSE(QFile::exists(iniPath()));
}

// The state of the two radio buttons and the number their combination should store.
struct MethodCase {
    bool first;
    bool second;
    int stored; // 0: nothing written
};

TEST_F(SettingsStoreTest, measureMethod_followsTheCheckedButton) {
    const std::vector<MethodCase> cases{{true, false, 1}, {false, true, 2}, {false, false, 0}};
    const QString path = QString::fromLatin1(keyInfo(SettingId::MeasureMethod).path);
    for (const MethodCase& c : cases) {
        // Must come before the restart, so that the store loads the default. Otherwise the 2
        // stored by the second case would still be there in the third, which expects nothing
        // stored.
        userStore().remove(path);
        SettingsStore& s = restart();
        s.setMeasureMethod(c.first, c.second);
        if (c.stored == 0) {
            EXPECT_FALSE(userStore().contains(path));
            EXPECT_EQ(s.effective(SettingId::MeasureMethod), QVariant(1)); // the default
        } else {
            EXPECT_PRED2(identical, userStore().value(path), QVariant(c.stored));
            EXPECT_EQ(s.effective(SettingId::MeasureMethod), QVariant(c.stored));
        }
    }
}

// Log lines of the settings category, captured while a test runs.
QStringList* captured = nullptr;
// Keeps the handler that was installed before, so capture() can pass on messages of other
// categories.
QtMessageHandler previousHandler = nullptr;

// Qt takes a plain function as message handler, so the list and the earlier handler are reached
// through file-level pointers.
void capture(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // The category may be null and is a C string; wrapping it in QByteArray compares the
    // characters, not the pointers.
    if (captured && context.category && QByteArray(context.category) == "profilon.settings")
        captured->append(message);
    else if (previousHandler)
        previousHandler(type, context, message);
}

// Turns the category's debug lines on and collects them for as long as it lives, also when an
// assertion leaves the test early.
class LogCapture {
public:
    // Stores just the address of the list, so the list must outlive this object. The pointer is
    // set before the handler can run.
    explicit LogCapture(QStringList& lines) {
        captured = &lines;
        previousHandler = qInstallMessageHandler(capture);
        QLoggingCategory::setFilterRules(QStringLiteral("profilon.settings.debug=true"));
    }
    // Puts the earlier handler back before clearing the pointer, so later messages take their
    // usual way.
    ~LogCapture() {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previousHandler);
        captured = nullptr;
    }
    // A copy would end the capture in its own destructor while the first object still needs it.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
};

TEST_F(SettingsStoreTest, secrets_neverReachTheLog) {
    QStringList lines;
    // Declared after lines, so it is destroyed first. It also starts before store() is called, so
    // messages from loading are collected too.
    const LogCapture capturing(lines);

    SettingsStore& s = store();
    for (const KeyInfo& k : keyTable()) {
        if (!editable(k) || k.control != Control::TextField)
            continue;
        const QString value = QStringLiteral("clear-%1").arg(int(k.id));
        ASSERT_TRUE(s.setText(k.id, value));
        const bool logged = lines.join(QLatin1Char('\n')).contains(value);
        // Equality checks both sides: if nothing were captured at all, the keys that are not
        // secret would fail instead of the test passing unnoticed.
        EXPECT_EQ(logged, !k.secret) << k.path;
    }
}

} // namespace
