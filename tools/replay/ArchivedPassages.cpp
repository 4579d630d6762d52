/*
 * Lets the replay take passages out of a monthly archive with the system's tar. archivedArgument
 * only splits the text of an argument; extractArchived then lists the archive, picks the members
 * whose names are those of passage records, and unpacks just these in a second tar run. The chosen
 * names travel to tar in a temporary list file inside the target folder, and what was unpacked is
 * checked before its path is returned. Failures are described through the error pointer, which is
 * written without a test and so must not be null.
 */
#include "ArchivedPassages.h"

#include "records/archive/ArchivePlan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace replay {

namespace {

// Exactly one folder and one file name: "/3/x" and "../3/x" both split into three parts and are
// refused, whatever the parts say.
bool isArchivedRecord(const QString& member) {
    const QStringList parts = member.split(QLatin1Char('/'));
    return parts.size() == 2 && records::archive::isPassageFolder(parts[0]) &&
           records::archive::passageDate(parts[1]).isValid();
}

// The passage's base, "<folder>/R<date>_<time>$", of an archived record.
QString passageOf(const QString& member) {
    // The records of one passage differ only after the "$", so this serves as their common key.
    // Without a "$" indexOf gives -1 and the result is empty.
    return member.left(member.indexOf(QLatin1Char('$')) + 1);
}

// Waits without a time limit, since a large archive can take long. output may be null when only
// success matters.
bool runTar(const QStringList& arguments, QByteArray* output, std::string* error) {
    QProcess tar;
    tar.start(QStringLiteral("tar"), arguments);
    if (!tar.waitForStarted() || !tar.waitForFinished(-1) ||
        tar.exitStatus() != QProcess::NormalExit || tar.exitCode() != 0) {
        *error =
            "tar: " + QString::fromLocal8Bit(tar.readAllStandardError()).trimmed().toStdString();
        // "tar: " is five characters long, so a size of 5 means tar wrote nothing to stderr, as
        // when it could not be started; the reason then comes from QProcess.
        if (error->size() == 5)
            *error += tar.errorString().toStdString();
        return false;
    }
    if (output)
        *output = tar.readAllStandardOutput();
    return true;
}

} // namespace

std::optional<ArchivedArgument> archivedArgument(const std::string& argument) {
    const std::string suffix = kArchiveSuffix;
    if (argument.size() > suffix.size() &&
        argument.compare(argument.size() - suffix.size(), suffix.size(), suffix) == 0)
        return ArchivedArgument{argument, {}};
    // Splits at the last suffix that is followed by a slash: "a.tar.zst/3/x" gives the archive
    // "a.tar.zst" and the member "3/x". A suffix at position 0 has no archive name in front of it
    // and is refused.
    const std::string::size_type at = argument.rfind(suffix + "/");
    if (at == std::string::npos || at == 0)
        return std::nullopt;
    return ArchivedArgument{argument.substr(0, at + suffix.size()),
                            argument.substr(at + suffix.size() + 1)};
}

std::optional<std::string> extractArchived(const ArchivedArgument& argument, const QString& into,
                                           std::string* error) {
    const QString archive = QString::fromStdString(argument.archive);
    const QString wanted = QString::fromStdString(argument.member);
    if (!QFileInfo(archive).isFile()) {
        *error = argument.archive + ": no such archive";
        return std::nullopt;
    }
    if (!wanted.isEmpty() && !isArchivedRecord(wanted)) {
        *error =
            argument.member + ": not a passage's record (<measure type>/R<date>_<time>$<part>)";
        return std::nullopt;
    }
    QByteArray listing;
    if (!runTar({QStringLiteral("--zstd"), QStringLiteral("-tf"), archive}, &listing, error))
        return std::nullopt;
    QStringList take;
    // The piece after the listing's last newline is empty and drops out here together with folder
    // entries and foreign files.
    for (const QByteArray& line : listing.split('\n')) {
        const QString member = QString::fromUtf8(line);
        if (!isArchivedRecord(member))
            continue;
        // Naming one record takes all records of its passage, because a passage is evaluated from
        // its records together.
        if (wanted.isEmpty() || passageOf(member) == passageOf(wanted))
            take << member;
    }
    if (take.isEmpty()) {
        *error = argument.archive + (wanted.isEmpty()
                                         ? std::string(": holds no passage")
                                         : ": holds no passage " + passageOf(wanted).toStdString());
        return std::nullopt;
    }
    const QString list = QDir(into).filePath(QStringLiteral(".members"));
    QFile names(list);
    if (!names.open(QIODevice::WriteOnly)) {
        *error = list.toStdString() + ": " + names.errorString().toStdString();
        return std::nullopt;
    }
    for (const QString& member : take) {
        // Each name ends with a NUL to match --null below, and --verbatim-files-from keeps tar
        // from reading a name as an option.
        names.write(member.toUtf8());
        names.write("\0", 1);
    }
    names.close();
    const bool extracted =
        runTar({QStringLiteral("--zstd"), QStringLiteral("-xf"), archive, QStringLiteral("-C"),
                into, QStringLiteral("--no-same-owner"), QStringLiteral("--null"),
                QStringLiteral("--verbatim-files-from"), QStringLiteral("-T"), list},
               nullptr, error);
    // Removed before the result is looked at, so the list does not stay behind after a failure
    // either.
    QFile::remove(list);
    if (!extracted)
        return std::nullopt;
    // The station archives plain files only; a link (or anything else) under a record's name
    // would make the replay read whatever it points at.
    for (const QString& member : take) {
        // isFile follows links, so a link to a plain file would pass it; isSymLink has to be asked
        // as well. A member that is missing on disk fails here too.
        const QFileInfo file(QDir(into).filePath(member));
        if (file.isSymLink() || !file.isFile()) {
            *error = argument.archive + ": " + member.toStdString() + " is not a plain file";
            return std::nullopt;
        }
    }
    return (wanted.isEmpty() ? into : QDir(into).filePath(wanted)).toStdString();
}

} // namespace replay
