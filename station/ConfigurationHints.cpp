/*
 * Compares the configured side protocol, case-sensitively, with the two accepted names and
 * otherwise builds a hint from the ini path and the value found.
 */
#include "station/ConfigurationHints.h"

namespace station {

QString sideProtocolHint(const engine::StationConfig& config) {
    if (config.sideProtocol == "ASCII_POLAR" || config.sideProtocol == "ASCII_CARTESIAN")
        return {};
    // The two-argument arg() fills both places in one pass, so a "%2" within the path is left
    // alone.
    return QStringLiteral("（%1 中 [Connection] 的 Protocol=%2 不受支持，请设置为 ASCII_POLAR 或 ASCII_CARTESIAN）")
        .arg(QString::fromStdString(config.iniPath), QString::fromStdString(config.sideProtocol));
}

} // namespace station
