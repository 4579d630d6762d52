#pragma once

// How full the disk holding the station's files is, for the warning at switch-on: passage
// files grow by about 1 MB a vehicle, and a full disk loses the next passage.

#include <QString>

#include <optional>

namespace records::archive {

struct DiskUse {
    qint64 totalBytes = 0;
    qint64 freeBytes = 0;      // free, including what only root may use
    qint64 availableBytes = 0; // what the station may still write
};

// Percent used as df counts it: used / (used + available), rounded up, so that the blocks
// reserved for root count as full.
int usedPercent(const DiskUse& use);
// Above 90 % used.
bool nearlyFull(const DiskUse& use);

std::optional<DiskUse> diskUse(const QString& path);

inline constexpr const char* kDiskNearlyFull = "警告：磁盘已用%1%，请归档或清理测量数据";

// The warning for the status line when the disk holding path is above 90 % used; empty when
// it is not (or cannot be read).
QString diskWarning(const QString& path);

} // namespace records::archive
