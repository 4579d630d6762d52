#pragma once

#include <QIcon>

class QToolButton;

namespace ui::workflow {

// The three device lights (front, left, right scanner). A light shows red (off or failed),
// green (ready) or blue (armed); while its unit reports scanning it blinks between blue and
// purple, one toggle per report.
class StatusLights {
public:
    enum Light { Front = 0, Left = 1, Right = 2 };
    // Yellow: a scanner link being made again.
    enum class Colour { Red, Green, Blue, Purple, Yellow };

    StatusLights(QToolButton* front, QToolButton* left, QToolButton* right);

    void set(Light light, Colour colour);
    void setAll(Colour colour);
    // One scanning report: blue and purple alternate.
    void toggle(Light light);
    Colour colour(Light light) const { return colours_[light]; }

    static QIcon icon(Colour colour);

private:
    // Loaded once: a light blinks with every scan report, and a new QIcon for each would decode
    // its picture again and fill Qt's pixmap cache with copies under new keys.
    QIcon icons_[5];
    QToolButton* buttons_[3];
    Colour colours_[3] = {Colour::Red, Colour::Red, Colour::Red};
    bool toggled_[3] = {false, false, false};
};

} // namespace ui::workflow
