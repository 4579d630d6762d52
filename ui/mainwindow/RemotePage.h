#pragma once

// The measuring page as the controlling host's commands see it: the vehicle a start command
// names is chosen in the page's boxes, and the status datagram reads what the page shows.

#include "ui/remote/RemoteCommands.h"
#include "station/remote/RemoteDatagrams.h"

#include <functional>

namespace ui::workflow {
struct MeasuringPage;
}
namespace ui::records {
class RecordsController;
}

namespace ui::mainwindow {

// As typed: the type box's edit runs the type change (groups, measure type, start axle). False,
// with nothing changed, when an index names no entry of its box.
bool chooseVehicle(ui::workflow::MeasuringPage& page, const QString& vehicleCode, int checkTypeIndex,
                   int startAxleIndex);

// The serial number and the texts of the measured fields, in the datagram's order.
station::remote::StationSnapshot shownValues(const ui::workflow::MeasuringPage& page);

class MeasuringControls;

// What the controlling host's commands run: the operations of the operator's own controls.
ui::remote::RemoteCommands::Actions remoteActions(MeasuringControls& measuring, ui::records::RecordsController& records,
                                                  std::function<void()> closeWindow);

} // namespace ui::mainwindow
