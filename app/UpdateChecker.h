#pragma once

#include "app/UpdaterHandover.h"
#include "app/VersionFile.h"

#include <QString>

class QSettings;

namespace app {

// Texts of the question the GUI asks when an update is offered (buttons OK and Cancel, OK the
// default, no parent).
inline constexpr const char* kUpdateQuestionTitle = "更新提示";
inline constexpr const char* kUpdateQuestionText = "发现新版本，是否更新软件？";

// The updater's executable. The Windows station runs "autoUpdate.exe"; on Linux executables
// carry no extension, so the same program is "autoUpdate" and that is the process name looked for.
inline constexpr const char* kUpdaterExecutableName = "autoUpdate";

struct UpdaterLocation {
    QString stationDir; // SettingId::CurrentPath of the station's store
    QString updaterDir; // SettingId::UpdaterExePath of the updater's store
    QString updaterName = QString::fromLatin1(kUpdaterExecutableName);
    QString procRoot = QStringLiteral("/proc");
    HandoverTarget target;

    QString localVersionFile() const { return stationDir + QStringLiteral("/update.xml"); }
    QString serverVersionFile() const { return updaterDir + QStringLiteral("/tmp/update.xml"); }
    QString updaterExe() const { return updaterDir + QLatin1Char('/') + updaterName; }

    static UpdaterLocation fromSettings(const QSettings& station, const QSettings& updater);
};

struct UpdateDecision {
    VersionComparison comparison = VersionComparison::LocalUnknown;
    QString localVersion;
    QString serverVersion;
    // Ask the operator (kUpdateQuestionTitle / kUpdateQuestionText); on OK call acceptUpdate().
    bool offerUpdate() const { return comparison == VersionComparison::Older; }
};

enum class HandoverOutcome {
    NotAttempted,
    SentToRunningUpdater,   // updater was running; the command went to it
    SentAfterStarting,      // updater was started first, then contacted
    ProcessListUnavailable, // /proc could not be listed: station starts normally
    StartFailed,            // updater not running and could not be started: station starts
};

struct HandoverResult {
    HandoverOutcome outcome = HandoverOutcome::NotAttempted;
    // The station has contacted the updater: start-up pauses 1000 ms and ends with exit code 0.
    // Set once the contact is attempted, even when the connection then fails, because the
    // updater owns the update from here on.
    bool commandSent = false;
    bool delivered = false; // the command bytes reached the updater's socket
};

// The start-up's update check: check() compares the versions; when the decision offers the
// update and the operator accepts, acceptUpdate() finds or starts the updater and hands over.
class UpdateChecker {
public:
    explicit UpdateChecker(UpdaterLocation location);

    UpdateDecision check() const;
    HandoverResult acceptUpdate();
    bool commandSent() const { return result_.commandSent; }
    const UpdaterLocation& location() const { return location_; }

private:
    HandoverResult contactUpdater(HandoverOutcome outcome) const;

    UpdaterLocation location_;
    HandoverResult result_;
};

} // namespace app
