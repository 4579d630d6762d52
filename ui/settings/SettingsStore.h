#pragma once

#include "ui/settings/SettingKeys.h"
#include "ui/settings/StationIdentity.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSettings>
#include <QVariant>

class QDateTime;

namespace ui::settings {

// The station's three configuration stores behind one model, without widgets: the per-user
// store, the ini file and the SETTING row. The window fills its controls from load(), then
// connects each control's change to the matching setter; every edit is written through at once
// and keys that act at once are announced through applied().
//
// Not thread-safe: the window uses it from the GUI thread only.
class SettingsStore : public QObject {
    Q_OBJECT
public:
    // userStore is the station's per-user store (app::settings::openStationSettings(), or a
    // file in tests) and must outlive this object. iniPath names the ini file, by default the
    // relative name the station runs with. dbConnection names the database connection
    // (empty: the default one).
    explicit SettingsStore(QSettings& userStore,
                           const QString& iniPath = QString::fromLatin1(kStationIniFile),
                           const QString& dbConnection = QString(), QObject* parent = nullptr);

    // The construction read: every key with its default, and the SETTING row. Writes nothing
    // (but for a station on a site's server without a line code of its own, which takes the
    // shared row's once), so filling the controls before connecting them leaves the stores as
    // they were.
    void load();

    // What the store holds now (its default when absent), typed as keyInfo(id).type says.
    QVariant value(SettingId id) const;
    // The same as a field shows it: stored text as it is, or the default as text.
    QString text(SettingId id) const;
    int number(SettingId id) const;
    double real(SettingId id) const;
    bool flag(SettingId id) const;

    // The value in force in this run: the start value for next-start keys, the latest write for
    // keys that act at once, and the stored value for keys read at every use.
    QVariant effective(SettingId id) const;
    // A next-start key whose stored value differs from the one this run started with.
    bool restartPending(SettingId id) const;
    QList<SettingId> keysPendingRestart() const;

    // The ini file this store reads and writes.
    QString iniPath() const { return ini_.fileName(); }

    // The SETTING row as read by load(); the line code stays the serial-number prefix of this
    // run even after the row changes. On a site's server the line code is the station's own
    // (SettingId::OwnLineCode) and only the department is the shared row's.
    StationIdentity identityAtStart() const { return identityAtStart_; }

    // The line code a record is saved with, when this station keeps its own because its
    // records are on a site's server; nullopt on the station's own file, where the save reads
    // the SETTING row as it always did.
    std::optional<QString> ownLineCode() const;

public slots:
    // A text field changed (each keystroke): stores the text as typed.
    bool setText(SettingId id, const QString& text);
    // A check box toggled.
    bool setChecked(SettingId id, bool checked);
    // A calibration spin box changed: stores the value as decimal text.
    bool setSpinValue(SettingId id, int value);
    // Either measure-method radio button toggled: 1 when the first is checked, else 2 when the
    // second is; with neither checked (a transient state between the two signals) nothing.
    void setMeasureMethod(bool firstChecked, bool secondChecked);
    // The apply button of the identity fields. On a site's server the department goes to the
    // shared row and the line code to this station's own store; a refused row stores neither.
    IdentitySave saveStationIdentity(const StationIdentity& identity, const QDateTime& now);

signals:
    // Every write, with the value as stored.
    void written(SettingId id, const QVariant& stored);
    // A key that acts at once changed; value is typed (bool, int or double).
    void applied(SettingId id, const QVariant& value);
    // The SETTING row was written (also when the row is missing, as the window reports it).
    void stationIdentitySaved();

private:
    bool write(SettingId id, Control expected, const QVariant& edited);
    QVariant raw(const KeyInfo& key) const;
    QVariant rowValue(const KeyInfo& key) const;
    // The station's own line code on a site's server; taken from the shared row (and kept)
    // when the store has none yet. Invalid when neither has one.
    QVariant storedOwnLineCode() const;

    QSettings& user_;
    mutable QSettings ini_;
    QString db_;
    QHash<SettingId, QVariant> start_;
    QHash<SettingId, QVariant> inForce_;
    StationIdentity identityAtStart_;
};

} // namespace ui::settings
