/*
 * Turns one scan into the JSON object the scan tool prints on a line; encoders and RSSI appear
 * only when the scan's flag is set, so a reader can tell "not reported" from "reported but empty".
 */
#include "ScanLine.h"

#include <QJsonArray>

namespace scancheck {

namespace {
QJsonArray numbers(std::span<const std::uint16_t> values) {
    QJsonArray a;
    for (const std::uint16_t v : values)
        a.append(static_cast<int>(v));
    return a;
}
} // namespace

QJsonObject toJson(const ScanLine& line) {
    // The scan number goes in as a double, which holds whole numbers exactly up to 2^53.
    QJsonObject o{{"scanner", QString::fromStdString(line.scanner)},
                  {"model", QString::fromStdString(line.model)},
                  {"scan", static_cast<double>(line.scanNumber)},
                  {"window", QJsonArray{line.windowStart, line.windowEnd}},
                  {"ranges", numbers(line.ranges)}};
    if (line.hasEncodersAndRssi) {
        QJsonArray encoders;
        for (const auto& [position, speed] : line.encoders)
            encoders.append(QJsonObject{{"position", static_cast<double>(position)}, {"speed", static_cast<double>(speed)}});
        o.insert("encoders", encoders);
        o.insert("rssi", numbers(line.rssi));
    }
    return o;
}

} // namespace scancheck
