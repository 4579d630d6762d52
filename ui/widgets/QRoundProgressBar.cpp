/*
 * Draws a ring gauge whose arc and middle text both derive from one clamped integer value. The
 * setters keep the value inside the range and schedule a repaint; painting then computes the
 * percentage and the text afresh, so nothing derived is stored and nothing can go stale.
 * valueChanged goes out only when the stored value really changes, whether through a new value or
 * a new range.
 */
#include "ui/widgets/QRoundProgressBar.h"

#include <QPainter>

#include <algorithm>

namespace {
// Dark console palette: a dim track, a cyan arc, light text.
const QColor kTrackColour(0x2b, 0x31, 0x3b);
const QColor kArcColour(0x1e, 0xb4, 0xe6);
const QColor kTextColour(0xe6, 0xea, 0xef);
constexpr double kRingShare = 0.14;   // ring thickness per gauge diameter
constexpr double kTextShare = 0.2;   // text height per gauge diameter
constexpr int kQuarterTurn = 90 * 16; // QPainter angles: 1/16 degree, counter-clockwise
} // namespace

QRoundProgressBar::QRoundProgressBar(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void QRoundProgressBar::setRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    const int old = value_;
    value_ = std::clamp(value_, minimum_, maximum_);
    // A new range may move the value: 80 under a new range 0..50 becomes 50 and is announced,
    // while 30 stays and is not.
    if (value_ != old)
        emit valueChanged(value_);
    update();
}

void QRoundProgressBar::setFormat(const QString& format) {
    if (format == format_)
        return;
    format_ = format;
    update();
}

void QRoundProgressBar::setValue(int value) {
    value = std::clamp(value, minimum_, maximum_);
    // Compared after clamping: with 0..100 and the value at 100, setting 130 gives 100 again, so
    // neither signal nor repaint follows.
    if (value == value_)
        return;
    value_ = value;
    emit valueChanged(value_);
    update();
}

int QRoundProgressBar::percentage() const {
    // 64 bits, because a range from a large negative to a large positive limit does not fit an
    // int. The division below truncates, so 199 of 0..200 shows 99, and 100 appears only at the
    // maximum.
    const qint64 span = qint64(maximum_) - minimum_;
    if (span == 0)
        return 0;
    return static_cast<int>((qint64(value_) - minimum_) * 100 / span);
}

QString QRoundProgressBar::text() const {
    QString shown = format_;
    // The default "%p%" at 50 percent becomes "50%": the last sign has no letter after it and
    // stays.
    shown.replace(QLatin1String("%p"), QString::number(percentage()));
    shown.replace(QLatin1String("%v"), QString::number(value_));
    shown.replace(QLatin1String("%m"), QString::number(maximum_));
    return shown;
}

void QRoundProgressBar::paintEvent(QPaintEvent*) {
    const double side = std::min(width(), height());
    if (side < 4)
        return;
    const double ring = std::max(2.0, side * kRingShare);
    const QRectF outer((width() - side) / 2, (height() - side) / 2, side, side);
    // A pen paints half its width to each side of its path, so the path is inset by half the ring
    // to stay inside the square. At 120 pixels the ring is 16.8 wide and the inset 8.4.
    const QRectF ringRect = outer.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setPen(QPen(kTrackColour, ring, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(ringRect);

    // Negative spans run clockwise in Qt: 25 percent gives -1440, a quarter of the 5760 units of a
    // full circle. Zero is skipped below, since the round caps would otherwise reach past an arc
    // of no length.
    const int span = -percentage() * 360 * 16 / 100; // clockwise from twelve o'clock
    if (span != 0) {
        painter.setPen(QPen(kArcColour, ring, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(ringRect, kQuarterTurn, span);
    }

    QFont font = painter.font();
    font.setPixelSize(std::max(8, static_cast<int>(side * kTextShare)));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(kTextColour);
    painter.drawText(outer, Qt::AlignCenter, text());
}
