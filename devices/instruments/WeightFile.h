#pragma once

// The curb weight written by another program: the first line of its text file.

#include <QString>

namespace devices::instruments {

enum class WeightFileStatus { Read, Unreadable, Missing };

struct WeightFromFile {
    WeightFileStatus status = WeightFileStatus::Missing;
    QString firstLine; // without its line end
};

WeightFromFile readWeightFile(const QString& path);
// The status line's text for a failed read ("无法读取整备质量数据！", "整备质量数据文件不存在！");
// empty for a read file.
QString weightFileStatusText(WeightFileStatus status);

} // namespace devices::instruments
