/*
 * Moves old passage files into one compressed tar per month and deletes the originals once the
 * archive has proved to hold them. archivePassages lists the files, lets planArchive sort them
 * into months and hands each month to archiveMonth, which builds the new archive in a work folder,
 * checks it against the originals and renames it into place. The external tools run through
 * runTool, which watches the shared holdOff flag. The order matters: verify, sync, rename, then
 * delete, so that a stop at any point leaves each file in at least one place.
 */
#include "records/archive/PassageArchiver.h"

#include "platform/Logging.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace records::archive {

namespace {

// Applies to a single tool run, not to a whole month, which takes several runs.
constexpr int kToolTimeoutMs = 6 * 60 * 60 * 1000; // a month of a busy lane is many GB
// Also about the longest time a running tool goes on before a raised holdOff is noticed.
constexpr int kHoldOffPollMs = 100;

// heldOff comes with ok false: it separates a run stopped on purpose from one that failed.
struct ToolResult {
    bool ok = false;
    bool heldOff = false;
    QByteArray output;
    QString error;
};

// Runs tar or zstd at the lowest CPU and disk priority, so that the lane's own threads always
// come first, and gives up at once when a passage begins.
ToolResult runTool(const QString& program, const QStringList& arguments,
                   const std::atomic<bool>& holdOff) {
    ToolResult result;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // The modifier runs in the child between fork and exec, so the tool gets the low priority and
    // the calling thread keeps its own. Code there must stay as small as these two system calls,
    // because locks held by other threads at the fork are never released in the child.
    process.setChildProcessModifier([] { lowerThisThreadsPriority(); });
    process.start();
    if (!process.waitForStarted()) {
        result.error = program + QStringLiteral(": ") + process.errorString();
        return result;
    }
    QByteArray output;
    int waitedMs = 0;
    while (!process.waitForFinished(kHoldOffPollMs)) {
        output += process.readAllStandardOutput();
        waitedMs += kHoldOffPollMs;
        if (holdOff.load() || waitedMs > kToolTimeoutMs ||
            process.state() == QProcess::NotRunning) {
            // waitForFinished also returns false for a process that has already ended, so the
            // state is checked to tell that from a timeout. An ended tool goes on to the normal
            // evaluation below.
            if (process.state() == QProcess::NotRunning)
                break;
            process.kill();
            // Waiting after the kill lets the tool end before the caller's work folder is removed.
            process.waitForFinished();
            result.heldOff = holdOff.load();
            result.error = program + (result.heldOff ? QStringLiteral(": stopped for a passage")
                                                     : QStringLiteral(": took too long"));
            return result;
        }
    }
    output += process.readAllStandardOutput();
    result.output = output;
    // Both conditions are needed, since the exit code means nothing after a crash. Any nonzero
    // code fails the run, including the one tar gives when a file changed while it was being read.
    result.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!result.ok)
        result.error = program + QStringLiteral(" ") + arguments.value(0) + QStringLiteral(": ") +
                       QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return result;
}

QStringList splitListing(const QByteArray& listing) {
    QStringList names;
    // The listing ends with a newline, which leaves an empty last piece to drop.
    for (const QByteArray& line : listing.split('\n'))
        if (!line.isEmpty())
            names << QString::fromUtf8(line);
    return names;
}

// Callers must look at ok before comparing: two files that cannot be opened would both yield the
// hash of no data and seem equal.
QByteArray fileDigest(const QString& path, bool* ok) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    *ok = file.open(QIODevice::ReadOnly) && hash.addData(&file);
    return hash.result();
}

// The names go to tar through a file, NUL-separated, so that no name is ever read as an option
// and no command line grows with a month of passages.
bool writeNameList(const QString& path, const QStringList& names) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const QString& name : names) {
        file.write(name.toUtf8());
        // The length is given because a write without it would stop at the NUL and write nothing.
        file.write("\0", 1);
    }
    return file.flush();
}

// The new archive's data and its name reach the disk before the originals go.
bool syncFile(const QString& path) {
    // Opening read-only also works for a directory, which archiveMonth needs to sync the renamed
    // entry. O_CLOEXEC keeps the descriptor out of tools started meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A real directory, created when missing; a link in its place is refused (the archives would
// land wherever it points).
bool archiveDirectory(const QString& datasDir, QString* path, QString* error) {
    *path = QDir(datasDir).filePath(QLatin1String(kArchiveFolder));
    const QFileInfo info(*path);
    // The link test must stand on its own: exists() follows links and is false for a dangling one,
    // which would otherwise pass as a missing folder.
    if (info.isSymLink() || (info.exists() && !info.isDir())) {
        *error = *path + QStringLiteral(": not a plain folder");
        return false;
    }
    if (!info.exists() && !QDir().mkpath(*path)) {
        *error = *path + QStringLiteral(": cannot be created");
        return false;
    }
    return true;
}

struct MonthOutcome {
    bool ok = false;
    bool heldOff = false;
    QString error;
};

MonthOutcome fail(const QString& error, bool heldOff = false) {
    return {false, heldOff, error};
}

// An ok result is the caller's permission to delete the originals of members, so it may be
// returned only after the checks below have passed. On failure the existing archive is untouched,
// because the work happens on copies until the rename.
MonthOutcome archiveMonth(const QString& datasDir, const QString& archiveDir, const QString& month,
                          const QStringList& members, const std::atomic<bool>& holdOff) {
    const QString archive = QDir(archiveDir).filePath(month + QLatin1String(kArchiveSuffix));
    // Placed inside the archive folder so that the final rename stays on one file system. The
    // folder and its contents are deleted when the function returns, by whichever path.
    QTemporaryDir work(QDir(archiveDir).filePath(QStringLiteral(".work-XXXXXX")));
    if (!work.isValid())
        return fail(archiveDir + QStringLiteral(": no room for the work files"));
    const QString workTar = work.filePath(QStringLiteral("month.tar"));
    const QString newArchive = work.filePath(month + QLatin1String(kArchiveSuffix));
    const QString addList = work.filePath(QStringLiteral("add.list"));
    const QString checkList = work.filePath(QStringLiteral("check.list"));
    const QString extracted = work.filePath(QStringLiteral("check"));

    QSet<QString> held;
    const bool extending = QFileInfo::exists(archive);
    if (extending) {
        QString error;
        const QStringList old = archiveMembers(archive, &error);
        // The error text is tested, not the list, because a failed listing and an archive without
        // members both come back empty.
        if (!error.isEmpty())
            return fail(error);
        held = QSet<QString>(old.begin(), old.end());
    }
    // A member already there is left over from a run stopped between the rename and the
    // deletion: it is checked against its original like the new ones, not added twice.
    QStringList toAdd;
    // If the archive holds A and the month lists A and B, only B is added. If it holds both,
    // nothing is rewritten and the existing archive just goes through the checks.
    for (const QString& member : members)
        if (!held.contains(member))
            toAdd << member;

    QString finalArchive = archive;
    if (!toAdd.isEmpty()) {
        if (!writeNameList(addList, toAdd))
            return fail(addList + QStringLiteral(": cannot be written"));
        // tar cannot append to a compressed archive, so an existing month is unpacked to a plain
        // tar first.
        if (extending) {
            const ToolResult unpacked =
                runTool(QStringLiteral("zstd"),
                        {QStringLiteral("-d"), QStringLiteral("-q"), QStringLiteral("-f"), archive,
                         QStringLiteral("-o"), workTar},
                        holdOff);
            if (!unpacked.ok)
                return fail(unpacked.error, unpacked.heldOff);
        }
        // The options before -T matter by position: -C makes the names relative to Datas, and
        // --null and --verbatim-files-from govern how the list after them is read. -rf appends to
        // the unpacked month, -cf starts a new one.
        const ToolResult added =
            runTool(QStringLiteral("tar"),
                    {extending ? QStringLiteral("-rf") : QStringLiteral("-cf"), workTar,
                     QStringLiteral("-C"), datasDir, QStringLiteral("--no-recursion"),
                     QStringLiteral("--null"), QStringLiteral("--verbatim-files-from"),
                     QStringLiteral("-T"), addList},
                    holdOff);
        if (!added.ok)
            return fail(added.error, added.heldOff);
        const ToolResult packed = runTool(
            QStringLiteral("zstd"),
            {QStringLiteral("-q"), QStringLiteral("-f"), workTar, QStringLiteral("-o"), newArchive},
            holdOff);
        if (!packed.ok)
            return fail(packed.error, packed.heldOff);
        // Frees the room of the uncompressed tar before the check extracts the members.
        QFile::remove(workTar);
        finalArchive = newArchive;
    }

    // Verified: every old and new member is listed (tar reads the whole stream, and zstd's
    // checksums catch a damaged frame), and every member whose original is to go comes out of
    // the archive byte for byte as it is on disk.
    QString error;
    const QStringList listed = archiveMembers(finalArchive, &error);
    if (!error.isEmpty())
        return fail(error);
    const QSet<QString> listedSet(listed.begin(), listed.end());
    for (const QString& member : members)
        if (!listedSet.contains(member))
            return fail(finalArchive + QStringLiteral(": ") + member +
                        QStringLiteral(" missing after writing"));
    // Guards passages from earlier runs: their originals are normally gone, so the old archive
    // that is about to be replaced may be their sole copy.
    for (const QString& member : held)
        if (!listedSet.contains(member))
            return fail(finalArchive + QStringLiteral(": ") + member +
                        QStringLiteral(" lost in rewriting"));
    if (!QDir().mkpath(extracted) || !writeNameList(checkList, members))
        return fail(extracted + QStringLiteral(": cannot be written"));
    // The list limits extraction to this run's members, so the check does not need room for the
    // whole month.
    const ToolResult check =
        runTool(QStringLiteral("tar"),
                {QStringLiteral("--zstd"), QStringLiteral("-xf"), finalArchive,
                 QStringLiteral("-C"), extracted, QStringLiteral("--null"),
                 QStringLiteral("--verbatim-files-from"), QStringLiteral("-T"), checkList},
                holdOff);
    if (!check.ok)
        return fail(check.error, check.heldOff);
    for (const QString& member : members) {
        bool originalRead = false;
        bool copyRead = false;
        // The original is read again now, so a file that changed after tar packed it shows up as a
        // difference and is kept.
        const QByteArray original = fileDigest(QDir(datasDir).filePath(member), &originalRead);
        const QByteArray copy = fileDigest(QDir(extracted).filePath(member), &copyRead);
        if (!originalRead || !copyRead || original != copy)
            return fail(finalArchive + QStringLiteral(": ") + member +
                        QStringLiteral(" differs from its original"));
    }
    // Catches a passage that began during the hashing, where the flag is not read. Past this point
    // holdOff is not looked at again until the month's originals have been deleted.
    if (holdOff.load())
        return fail(QStringLiteral("stopped for a passage"), true);

    // The paths are equal when nothing was added; the existing archive then stays as it is.
    if (finalArchive != archive) {
        std::error_code ec;
        // The data must be on disk before the name points to it, or a power cut after the rename
        // could leave a damaged archive in place of the good one.
        if (!syncFile(newArchive))
            return fail(newArchive + QStringLiteral(": cannot be synced"));
        // Replaces an existing archive in one step, whereas QFile::rename refuses a target that
        // exists.
        std::filesystem::rename(QFile::encodeName(newArchive).toStdString(),
                                QFile::encodeName(archive).toStdString(), ec);
        if (ec)
            return fail(archive + QStringLiteral(": ") + QString::fromStdString(ec.message()));
        syncFile(archiveDir);
    }
    return {true, false, {}};
}

} // namespace

// Acts on the calling thread and does not restore the old priority, so it belongs on threads meant
// for background work.
void lowerThisThreadsPriority() {
    // Still correct at normal priority, only less polite: failures are not reported.
    constexpr int kWhoThread = 1;       // IOPRIO_WHO_PROCESS: with 0, the calling thread
    // The class sits above 13 bits of level, so class 3 with level 0 is 24576.
    constexpr int kIdleClass = 3 << 13; // IOPRIO_CLASS_IDLE, level 0
    const long io = ::syscall(SYS_ioprio_set, kWhoThread, 0, kIdleClass);
    // On Linux a zero id here means the calling thread, not the whole process.
    const int cpu = ::setpriority(PRIO_PROCESS, 0, 19);
    (void)io;
    (void)cpu;
}

QStringList archiveMembers(const QString& archive, QString* error) {
    // A listing cannot be held off; it ends by itself or at the time limit.
    const std::atomic<bool> never{false};
    const ToolResult listing = runTool(
        QStringLiteral("tar"), {QStringLiteral("--zstd"), QStringLiteral("-tf"), archive}, never);
    if (!listing.ok) {
        if (error)
            *error = listing.error;
        return {};
    }
    if (error)
        error->clear();
    return splitListing(listing.output);
}

std::vector<ListedFile> listPassageFiles(const QString& datasDir) {
    std::vector<ListedFile> files;
    const QDir datas(datasDir);
    const QFileInfoList folders =
        datas.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& folder : folders) {
        if (!isPassageFolder(folder.fileName()))
            continue;
        // Links, hidden entries and special files are listed too, so that planArchive can report
        // those with a record's name instead of missing them.
        const QFileInfoList entries = QDir(folder.filePath())
                                          .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                             QDir::System | QDir::Hidden,
                                                         QDir::Name);
        // isFile() follows links, so a link to a plain file has to be excluded separately.
        for (const QFileInfo& entry : entries)
            files.push_back(
                {folder.fileName(), entry.fileName(), entry.isFile() && !entry.isSymLink()});
    }
    return files;
}

ArchiveRun archivePassages(const QString& datasDir, QDate today, int keepDays,
                           const std::atomic<bool>& holdOff) {
    ArchiveRun run;
    if (keepDays <= 0)
        return run;
    const ArchivePlan plan = planArchive(listPassageFiles(datasDir), today, keepDays);
    run.problems = plan.refused;
    if (plan.months.empty())
        return run;
    QString archiveDir;
    QString error;
    if (!archiveDirectory(datasDir, &archiveDir, &error)) {
        run.problems << error;
        return run;
    }
    // The map is ordered by its yyyyMM keys, so the oldest month is handled first and is finished
    // even if a passage stops the run later.
    for (const auto& [month, members] : plan.months) {
        if (holdOff.load()) {
            run.heldOff = true;
            break;
        }
        const MonthOutcome outcome = archiveMonth(datasDir, archiveDir, month, members, holdOff);
        // Tested before ok, because a held-off month also has ok false and would otherwise be
        // reported as a problem.
        if (outcome.heldOff) {
            run.heldOff = true;
            break;
        }
        if (!outcome.ok) {
            run.problems << month + QStringLiteral(": ") + outcome.error;
            qCWarning(lcRecords).noquote()
                << "passage archive" << month << "not written, originals kept:" << outcome.error;
            // The other months do not depend on this one, so the run goes on.
            continue;
        }
        run.months << month;
        for (const QString& member : members) {
            // An original that cannot be deleted is found again by the next run, which sees it in
            // the archive, compares the two and tries the deletion once more.
            if (QFile::remove(QDir(datasDir).filePath(member)))
                ++run.filesArchived;
            else
                run.problems << member + QStringLiteral(": archived, but cannot be deleted");
        }
        qCInfo(lcRecords).noquote()
            << "passage archive" << month << "holds" << members.size() << "more files";
    }
    return run;
}

} // namespace records::archive
