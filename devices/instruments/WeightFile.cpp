#include "devices/instruments/WeightFile.h"

#include <QFile>
#include <QFileInfo>

namespace devices::instruments {

namespace {

// A weight is one short line; a longer first line is cut here rather than read whole.
constexpr qint64 kLongestLine = 256;

} // namespace

WeightFromFile readWeightFile(const QString& path) {
    if (!QFileInfo::exists(path))
        return {WeightFileStatus::Missing, {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {WeightFileStatus::Unreadable, {}};
    QString line = QString::fromUtf8(file.readLine(kLongestLine));
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return {WeightFileStatus::Read, line};
}

QString weightFileStatusText(WeightFileStatus status) {
    switch (status) {
    case WeightFileStatus::Read: return {};
    case WeightFileStatus::Unreadable: return QStringLiteral("无法读取整备质量数据！");
    case WeightFileStatus::Missing: return QStringLiteral("整备质量数据文件不存在！");
    }
    return {};
}

} // namespace devices::instruments
