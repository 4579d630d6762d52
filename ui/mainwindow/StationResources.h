#pragma once

#include <QString>

namespace ui::mainwindow {

// Registers the pictures and the style sheet under ":/Wexmoor/Resources/". They are compiled
// into this static library, whose unreferenced objects the linker would drop; calling this
// keeps them. Safe to call more than once.
void initStationResources();

// The station's style sheet (empty if the resource is missing).
QString stationStyleSheet();

} // namespace ui::mainwindow
