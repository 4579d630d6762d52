#pragma once

// Moves old passages' record files into one compressed archive per month,
// Datas/Archive/<yyyyMM>.tar.zst (GNU tar with zstd, both from Debian), and deletes a file
// only after the month's new archive has been listed and its new members extracted again and
// compared byte for byte with the originals. Nothing here runs on the window's thread: the
// caller runs it on a worker, and `holdOff` stops it (a vehicle is coming): the month under
// way is abandoned with its originals untouched, and the next run starts it again.

#include "records/archive/ArchivePlan.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

namespace records::archive {

inline constexpr const char* kArchiveFolder = "Archive"; // under Datas
inline constexpr const char* kArchiveSuffix = ".tar.zst";

struct ArchiveRun {
    int filesArchived = 0; // originals deleted after their archive was verified
    QStringList months;    // the archives written (yyyyMM)
    QStringList problems;  // what was refused or failed; the originals of a failed month stay
    bool heldOff = false;  // stopped early for a passage
};

// Datas' passage folders as the planner takes them: only plain child folders whose names are
// measure types; links are reported as what they are and never followed.
std::vector<ListedFile> listPassageFiles(const QString& datasDir);

// Archives what the plan of today and keepDays names. Existing month archives are extended
// (rebuilt with their old members and the new ones, then put in place by a rename).
ArchiveRun archivePassages(const QString& datasDir, QDate today, int keepDays,
                           const std::atomic<bool>& holdOff);

// The lowest CPU priority and the idle disk class for the calling thread (Linux keeps both per
// thread), so that the lane's threads and their record files always come first. The archive's
// worker calls it, and so does every tar and zstd it starts.
void lowerThisThreadsPriority();

// The members of an archive (tar's listing); empty with `error` set when it cannot be read.
QStringList archiveMembers(const QString& archive, QString* error = nullptr);

} // namespace records::archive
