#pragma once

// The settings page's "..." buttons: a file or folder dialog fills the field beside the button;
// the field's own change then stores the key.

class QWidget;

namespace Ui {
class NoFramMain;
}

namespace ui::mainwindow {

// The picture and archive folders, and the curb-weight data file.
void connectSettingsFileButtons(QWidget& dialogParent, Ui::NoFramMain& form);

} // namespace ui::mainwindow
