/*
 * Measures how full a disk is and words the warning. Both calculations set the used bytes against
 * used plus available, not against the total.
 */
#include "records/archive/DiskSpace.h"

#include <QStorageInfo>

namespace records::archive {

int usedPercent(const DiskUse& use) {
    const qint64 used = use.totalBytes - use.freeBytes;
    const qint64 usable = used + use.availableBytes;
    if (usable <= 0 || used <= 0)
        return 0;
    // Total 100, free 10 and available 5 give 90 used of 95, and (9000 + 94) / 95 is 95.
    return static_cast<int>((used * 100 + usable - 1) / usable);
}

bool nearlyFull(const DiskUse& use) {
    const qint64 used = use.totalBytes - use.freeBytes;
    const qint64 usable = used + use.availableBytes;
    // Exactly 90 percent is not yet nearly full.
    return usable > 0 && used * 10 > usable * 9;
}

std::optional<DiskUse> diskUse(const QString& path) {
    const QStorageInfo storage(path);
    if (!storage.isValid() || !storage.isReady() || storage.bytesTotal() <= 0)
        return std::nullopt;
    return DiskUse{storage.bytesTotal(), storage.bytesFree(), storage.bytesAvailable()};
}

QString diskWarning(const QString& path) {
    const auto use = diskUse(path);
    if (!use || !nearlyFull(*use))
        return {};
    return QString::fromUtf8(kDiskNearlyFull).arg(usedPercent(*use));
}

} // namespace records::archive
