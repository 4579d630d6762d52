#pragma once

#include "ui/workflow/MeasuringPage.h"

namespace Ui {
class NoFramMain;
}

namespace ui::mainwindow {

// The measuring page's controls as the generated form class holds them, so a control renamed or
// removed in the form fails the build instead of a start.
ui::workflow::MeasuringPage measuringPageOf(Ui::NoFramMain& form);

} // namespace ui::mainwindow
