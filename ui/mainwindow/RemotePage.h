#pragma once

// The measuring page as the controlling host's commands see it: the vehicle a start command
// names is chosen in the page's boxes, and the status datagram reads what the page shows.

#include "ui/remote/RemoteDatagrams.h"

namespace ui::workflow {
struct MeasuringPage;
}

namespace ui::mainwindow {

// As typed: the type box's edit runs the type change (groups, measure type, start axle). False,
// with nothing changed, when an index names no entry of its box.
bool chooseVehicle(ui::workflow::MeasuringPage& page, const QString& vehicleCode, int checkTypeIndex,
                   int startAxleIndex);

// The serial number and the texts of the measured fields, in the datagram's order.
ui::remote::StationSnapshot shownValues(const ui::workflow::MeasuringPage& page);

} // namespace ui::mainwindow
