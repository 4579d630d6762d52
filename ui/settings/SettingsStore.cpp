#include "ui/settings/SettingsStore.h"

#include "settings/Choices.h"
#include "ui/settings/SettingsLog.h"
#include "ui/settings/ValueConversion.h"

#include <QDateTime>

namespace ui::settings {

namespace {

QString lineCodeKey() {
    return ::settings::key(SettingId::OwnLineCode);
}

} // namespace

SettingsStore::SettingsStore(QSettings& userStore, const QString& iniPath,
                             const QString& dbConnection, QObject* parent)
    : QObject(parent), user_(userStore), ini_(iniPath, QSettings::IniFormat), db_(dbConnection) {}

void SettingsStore::load() {
    identityAtStart_ = readStationIdentity(db_).value_or(StationIdentity{});
    if (const std::optional<QString> own = ownLineCode())
        identityAtStart_.lineCode = *own;
    start_.clear();
    inForce_.clear();
    for (const KeyInfo& k : keyTable()) {
        const QVariant v = value(k.id);
        start_.insert(k.id, v);
        if (k.effect == Effect::AtOnce)
            inForce_.insert(k.id, v);
    }
}

QVariant SettingsStore::raw(const KeyInfo& key) const {
    const QString path = QString::fromLatin1(key.path);
    switch (key.store) {
    case Store::UserStore:
        return user_.contains(path) ? user_.value(path) : QVariant();
    case Store::IniFile:
        // Re-read the file when it changed on disk, so a hand edit or another writer counts.
        ini_.sync();
        return ini_.contains(path) ? ini_.value(path) : QVariant();
    case Store::SettingRow:
        return rowValue(key);
    case Store::UpdaterStore:
        break; // the updater's store is read by the update check only
    }
    return QVariant();
}

QVariant SettingsStore::storedOwnLineCode() const {
    if (user_.contains(lineCodeKey()))
        return user_.value(lineCodeKey());
    // The first start on a server: the code the row has is the one the site used so far (the
    // first lane keeps it). An empty row code or an unreadable row seeds nothing, so a later
    // read tries again.
    const std::optional<StationIdentity> row = readStationIdentity(db_);
    if (!row || row->lineCode.isEmpty())
        return QVariant();
    user_.setValue(lineCodeKey(), row->lineCode);
    user_.sync();
    qCWarning(lcSettings)
        << "line code" << row->lineCode
        << "taken from the site's SETTING row; every lane needs a code of its own";
    return row->lineCode;
}

std::optional<QString> SettingsStore::ownLineCode() const {
    if (!identityRowShared(db_))
        return std::nullopt;
    return toText(storedOwnLineCode());
}

QVariant SettingsStore::rowValue(const KeyInfo& key) const {
    if (key.id == SettingId::LineCode && identityRowShared(db_))
        return storedOwnLineCode();
    const std::optional<StationIdentity> row = readStationIdentity(db_);
    if (!row)
        return QVariant();
    return key.id == SettingId::LineCode ? row->lineCode : row->department;
}

QVariant SettingsStore::value(SettingId id) const {
    const KeyInfo& k = keyInfo(id);
    const QVariant stored = raw(k);
    return stored.isValid() ? convert(k.type, stored) : defaultValue(k);
}

QString SettingsStore::text(SettingId id) const {
    const KeyInfo& k = keyInfo(id);
    const QVariant stored = raw(k);
    if (stored.isValid())
        return toText(stored);
    return k.defaultValue ? QString::fromUtf8(k.defaultValue) : QString();
}

int SettingsStore::number(SettingId id) const {
    return toInt(value(id));
}

double SettingsStore::real(SettingId id) const {
    return toReal(value(id));
}

bool SettingsStore::flag(SettingId id) const {
    return toBool(value(id));
}

QVariant SettingsStore::effective(SettingId id) const {
    switch (keyInfo(id).effect) {
    case Effect::AtOnce:
        return inForce_.value(id, start_.value(id));
    case Effect::NextStart:
        return start_.contains(id) ? start_.value(id) : value(id);
    case Effect::EachUse:
        break;
    }
    return value(id);
}

bool SettingsStore::restartPending(SettingId id) const {
    return keyInfo(id).effect == Effect::NextStart && start_.contains(id) &&
           value(id) != start_.value(id);
}

QList<SettingId> SettingsStore::keysPendingRestart() const {
    QList<SettingId> pending;
    for (const KeyInfo& k : keyTable())
        if (restartPending(k.id))
            pending.append(k.id);
    return pending;
}

bool SettingsStore::write(SettingId id, Control expected, const QVariant& edited) {
    const KeyInfo& k = keyInfo(id);
    // Only the window's own controls write here; start-up and login keys, the SETTING row and
    // a control of another kind are refused, so a miswired signal cannot corrupt a key.
    if (k.owner != Owner::MainWindow || k.store == Store::SettingRow || k.control != expected) {
        qCWarning(lcSettings) << "refused write to" << k.path;
        return false;
    }
    const QVariant stored = storedForm(k, edited);
    const QString path = QString::fromLatin1(k.path);
    QSettings& target = k.store == Store::IniFile ? ini_ : user_;
    target.setValue(path, stored);
    // Written through at once: a reader in another object (the engine reads the ini file
    // itself) sees the value without waiting for Qt's deferred save.
    target.sync();
    if (target.status() != QSettings::NoError)
        qCWarning(lcSettings) << "could not save" << k.path;
    qCDebug(lcSettings) << "wrote" << k.path << "=" << loggable(k, stored);
    emit written(id, stored);
    if (k.effect == Effect::AtOnce) {
        const QVariant typed = convert(k.type, stored);
        inForce_.insert(id, typed);
        emit applied(id, typed);
    }
    return true;
}

bool SettingsStore::setText(SettingId id, const QString& text) {
    return write(id, Control::TextField, text);
}

bool SettingsStore::setChecked(SettingId id, bool checked) {
    return write(id, Control::CheckBox, checked);
}

bool SettingsStore::setSpinValue(SettingId id, int value) {
    return write(id, Control::SpinBox, value);
}

void SettingsStore::setMeasureMethod(bool firstChecked, bool secondChecked) {
    using ::settings::MeasureMethod;
    if (firstChecked)
        write(SettingId::MeasureMethod, Control::RadioPair, static_cast<int>(MeasureMethod::Relative));
    else if (secondChecked)
        write(SettingId::MeasureMethod, Control::RadioPair, static_cast<int>(MeasureMethod::Absolute));
}

IdentitySave SettingsStore::saveStationIdentity(const StationIdentity& identity,
                                                const QDateTime& now) {
    const bool shared = identityRowShared(db_);
    // A shared row is every lane's: writing its line code would change the serial numbers of
    // the whole site, so this station's code goes to its own store.
    IdentitySave result = shared ? writeDepartment(identity.department, now, db_)
                                 : writeStationIdentity(identity, now, db_);
    if (shared && result != IdentitySave::Failed) {
        user_.setValue(lineCodeKey(), identity.lineCode);
        user_.sync();
        if (user_.status() != QSettings::NoError) {
            qCWarning(lcSettings) << "could not save" << lineCodeKey();
            result = IdentitySave::Failed;
        }
    }
    if (result != IdentitySave::Failed)
        emit stationIdentitySaved();
    return result;
}

} // namespace ui::settings
