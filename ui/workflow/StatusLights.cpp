/*
 * Keeps a colour for each of three lights and puts the matching picture on its button. Every
 * change ends in set(), which records the colour even where the button is null.
 */
#include "ui/workflow/StatusLights.h"

#include <QToolButton>

namespace ui::workflow {

// The icons must stand in the order of the Colour enum, because set() uses the colour's number as
// the index.
StatusLights::StatusLights(QToolButton* front, QToolButton* left, QToolButton* right)
    : icons_{icon(Colour::Red), icon(Colour::Green), icon(Colour::Blue), icon(Colour::Purple),
             icon(Colour::Yellow)},
      buttons_{front, left, right} {
    setAll(Colour::Red);
}

QIcon StatusLights::icon(Colour colour) {
    switch (colour) {
    case Colour::Green:
        return QIcon(QStringLiteral(":/Wexmoor/Resources/aqua_ball_green.png"));
    case Colour::Blue:
        return QIcon(QStringLiteral(":/Wexmoor/Resources/aqua_ball_blue.png"));
    case Colour::Purple:
        return QIcon(QStringLiteral(":/Wexmoor/Resources/aqua_ball_purple.png"));
    case Colour::Yellow:
        return QIcon(QStringLiteral(":/Wexmoor/Resources/aqua_ball_yellow.png"));
    case Colour::Red:
        break;
    }
    return QIcon(QStringLiteral(":/Wexmoor/Resources/aqua_ball_red.png"));
}

void StatusLights::set(Light light, Colour colour) {
    colours_[light] = colour;
    if (buttons_[light])
        buttons_[light]->setIcon(icons_[static_cast<int>(colour)]);
}

void StatusLights::setAll(Colour colour) {
    for (Light l : {Front, Left, Right})
        set(l, colour);
}

// The first report shows purple, the second blue. set() does not touch the flag, so a light set to
// blue after an odd number of reports stays blue at the next one.
void StatusLights::toggle(Light light) {
    // The flag lives as long as the window, so the blinking phase carries over vehicles.
    toggled_[light] = !toggled_[light];
    set(light, toggled_[light] ? Colour::Purple : Colour::Blue);
}

} // namespace ui::workflow
