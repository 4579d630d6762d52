/*
 * Registers the compiled-in resources and reads the style sheet from them as UTF-8;
 * stationStyleSheet registers first, so it needs no earlier call to initStationResources.
 */
#include "ui/mainwindow/StationResources.h"

#include <QFile>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initStationQrc() {
    Q_INIT_RESOURCE(station);
}

namespace ui::mainwindow {

void initStationResources() {
    initStationQrc();
}

QString stationStyleSheet() {
    initStationResources();
    QFile f(QStringLiteral(":/Wexmoor/Resources/station.qss"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace ui::mainwindow
