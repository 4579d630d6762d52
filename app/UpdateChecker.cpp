/*
 * Compares the station's version stamp with the one the updater has downloaded and, once the
 * operator accepts, hands over to the updater process. check() only reads the two files and stores
 * nothing. acceptUpdate() compares no versions itself, so it belongs after a decision that offers
 * the update; it keeps its result for commandSent().
 */
#include "app/UpdateChecker.h"

#include "app/ProcessScan.h"
#include "platform/Logging.h"
#include "settings/StoredValues.h"

#include <QFileInfo>
#include <QProcess>
#include <QSettings>

namespace app {
namespace {

void logLine(const char* utf8) {
    qCInfo(lcApp).noquote() << QString::fromUtf8(utf8);
}

} // namespace

UpdaterLocation UpdaterLocation::fromSettings(const QSettings& station, const QSettings& updater) {
    UpdaterLocation l;
    l.stationDir = ::settings::stored(station, ::settings::SettingId::CurrentPath).toString();
    l.updaterDir = ::settings::stored(updater, ::settings::SettingId::UpdaterExePath).toString();
    return l;
}

UpdateChecker::UpdateChecker(UpdaterLocation location) : location_(std::move(location)) {}

UpdateDecision UpdateChecker::check() const {
    UpdateDecision d;
    // A program folder without a version file (no updater ever delivered this station) knows of
    // no update; that is the normal case of a fresh installation, not a failure.
    if (location_.stationDir.isEmpty() || !QFileInfo::exists(location_.localVersionFile())) {
        // The untouched decision still says LocalUnknown, so offerUpdate() is false and start-up
        // goes on.
        qCInfo(lcApp).noquote() << "no version file in the program folder" << location_.stationDir
                                << "- no update known";
        return d;
    }
    d.localVersion = readVersionFile(location_.localVersionFile());
    // With an empty updaterDir, serverVersionFile() would be the absolute path "/tmp/update.xml",
    // a file unrelated to the updater. The version therefore stays empty, as for a missing
    // download.
    d.serverVersion =
        location_.updaterDir.isEmpty() ? QString() : readVersionFile(location_.serverVersionFile());
    d.comparison = compareVersions(d.localVersion, d.serverVersion);
    switch (d.comparison) {
    case VersionComparison::LocalUnknown:
        logLine("获取本地软件版本号失败");
        break;
    case VersionComparison::ServerUnknown:
        logLine("获取服务器软件版本号失败");
        break;
    case VersionComparison::Older:
        logLine("有新版本更新！");
        break;
    case VersionComparison::Equal:
    case VersionComparison::Newer:
        break;
    }
    return d;
}

HandoverResult UpdateChecker::contactUpdater(HandoverOutcome outcome) const {
    HandoverResult r;
    r.outcome = outcome;
    r.commandSent = true;
    // Blocks while refused connections are retried, so with an updater that never listens the
    // caller waits about deadlineMs.
    r.delivered = sendUpdateCommand(location_.target);
    logLine("已发送更新命令");
    return r;
}

HandoverResult UpdateChecker::acceptUpdate() {
    logLine("可以打开升级程序了");
    // Three answers: no value when the process list cannot be read, otherwise true or false. The
    // empty case must be tested first, because *running on an empty optional is undefined.
    const std::optional<bool> running = isProcessRunning(location_.updaterName, location_.procRoot);
    if (!running) {
        logLine("无法查看进程信息列表.");
        result_ = {HandoverOutcome::ProcessListUnavailable, false, false};
    } else if (*running) {
        logLine("升级软件已经在运行了");
        result_ = contactUpdater(HandoverOutcome::SentToRunningUpdater);
    } else {
        // The updater gets its own folder as working directory, so relative paths it uses resolve
        // there and not in the station's folder.
        logLine("升级程序没在运行，打开它");
        // Detached: the updater outlives the station, which ends right after the hand-over.
        if (!QProcess::startDetached(location_.updaterExe(), {}, location_.updaterDir)) {
            qCWarning(lcApp) << "cannot start the updater" << location_.updaterExe();
            result_ = {HandoverOutcome::StartFailed, false, false};
        } else {
            logLine("已经打开了");
            result_ = contactUpdater(HandoverOutcome::SentAfterStarting);
        }
    }
    return result_;
}

} // namespace app
