#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class QPrinter;
class QWidget;

namespace ui::records {

// Saving over a stored serial number, in local control mode.
inline constexpr const char* kReplaceQuestionTitle = "请确认";
inline constexpr const char* kReplaceQuestionText = "流水号已经存在，是否移除该记录？";

// What the records and report controllers need of the main window, as hooks, so they depend
// on no window class. Unset hooks fall back to the defaults named below.
struct RecordsContext {
    std::function<bool()> remoteControlMode;           // default false: message boxes shown
    std::function<void(int)> setStatusCode;            // default: ignored
    std::function<QString()> userName;                 // logged-in user
    std::function<QString()> passageBaseName;          // engine base name, "Datas/0/R…$"
    std::function<QString()> pictureBaseName;          // last model picture name
    std::function<void(const QString&)> replayPassage; // right side record file
    std::function<void()> toggleQueryPage;             // slide the query panel in or out
    std::function<bool()> weighingEnabled;             // "V1.0/MeasureWeight"
    std::function<bool()> axleDistancesEnabled;        // "V1.0/CheckAxisDisatnce"
    std::function<bool()> fenderEnabled;               // "V1.0/MeasureFender"
    std::function<bool()> cargoBoxEnabled;             // "V1.0/MeasureCargobox"
    std::function<QString()> imageDir;                 // "V1.0/ImagePath", default "VMTemp"
    std::function<QString()> archiveDir;               // "V1.0/ArchivePath", default "DataImages"
    std::function<QString()> templatePath;             // default records::defaultTemplatePath()
    // The station's own line code when its records are on a site's server; default none: a
    // save takes the SETTING row's.
    std::function<std::optional<QString>()> stationLineCode;
    std::function<void(const QString& title, const QString& text)> warn;   // default: box
    std::function<void(const QString& title, const QString& text)> inform; // default: box
    std::function<bool(const QString& title, const QString& text)> ask;    // default: box
    std::function<QDateTime()> now;                                        // default: local clock
    // After a record was stored: its serial number, camera 2's archived picture (or where the
    // camera left it), and whether it waits in the local queue for the record server. Default:
    // nothing more.
    std::function<void(const QString& serialNumber, const QString& cameraPicture, bool queued)> saved;
    // A save began (true) and ended (false, after saved when it stored the record): the vehicle
    // on the page is not to be given up meanwhile. Default: nothing.
    std::function<void(bool)> saveUnderWay;
    // A line for the status line: a save that waits for the database, and how it ended.
    // Default: ignored.
    std::function<void(const QString&)> status;
    // The print dialog; true when the operator accepts. Default: QPrintDialog titled
    // "打印测量结果".
    std::function<bool(QPrinter&)> confirmPrint;
};

// The context with every unset hook given its default; boxes get parent as their parent.
RecordsContext withDefaults(RecordsContext context, QWidget* parent);

} // namespace ui::records
