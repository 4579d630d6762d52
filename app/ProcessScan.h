#pragma once

#include <QString>

#include <optional>

namespace app {

// Whether a process with this name runs, from the /proc file system (the stand-in for the
// "tasklist" listing). A process matches when its kernel name (/proc/<pid>/comm, cut at 15
// bytes by the kernel) or the file name of its first command-line word equals name exactly
// (case-sensitive). nullopt when procRoot cannot be listed at all.
std::optional<bool> isProcessRunning(const QString& name,
                                     const QString& procRoot = QStringLiteral("/proc"));

} // namespace app
