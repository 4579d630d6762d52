/*
 * Looks through a proc file system for a process with a given name. Each numeric directory is one
 * process, compared by its comm and then by the program name in its command line. No value means
 * that the process list could not be read, which callers have to keep apart from false.
 */
#include "app/ProcessScan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace app {
namespace {

QByteArray readSmallFile(const QString& path) {
    QFile f(path);
    // Processes vanish while we scan: an unreadable entry is simply not a match.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(4096);
}

bool matches(const QString& pidDir, const QString& name) {
    // Linux cuts comm to 15 characters, so a longer name can match only through the first argument
    // below, where "/usr/bin/name" counts as "name".
    const QByteArray comm = readSmallFile(pidDir + QStringLiteral("/comm")).trimmed();
    if (!comm.isEmpty() && QString::fromLocal8Bit(comm) == name)
        return true;
    const QByteArray cmdline = readSmallFile(pidDir + QStringLiteral("/cmdline"));
    const QByteArray first = cmdline.left(cmdline.indexOf('\0'));
    return !first.isEmpty() && QFileInfo(QString::fromLocal8Bit(first)).fileName() == name;
}

bool isPidName(const QString& entry) {
    bool numeric = false;
    entry.toLongLong(&numeric);
    return numeric;
}

} // namespace

std::optional<bool> isProcessRunning(const QString& name, const QString& procRoot) {
    QDir root(procRoot);
    if (!root.exists() || !root.isReadable())
        return std::nullopt;
    if (name.isEmpty())
        return false;
    const QStringList entries = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (isPidName(entry) && matches(root.filePath(entry), name))
            return true;
    }
    return false;
}

} // namespace app
