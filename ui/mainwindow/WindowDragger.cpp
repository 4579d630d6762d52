/*
 * Starts a system move when the left button is pressed on the window's bare caption area. The
 * filter sees the window's events first and lets the rest through; presses over a child widget
 * stay with normal handling.
 */
#include "ui/mainwindow/WindowDragger.h"

#include "ui/login/FrameHitTest.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace ui::mainwindow {

WindowDragger::WindowDragger(QWidget* window) : QObject(window), window_(window) {
    window_->installEventFilter(this);
}

bool WindowDragger::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ || event->type() != QEvent::MouseButtonPress)
        return false;
    const auto* press = static_cast<QMouseEvent*>(event);
    const QPoint pos = press->position().toPoint();
    if (press->button() != Qt::LeftButton || window_->childAt(pos) != nullptr)
        return false;
    if (ui::login::frameRegionAt(pos, window_->size()) != ui::login::FrameRegion::Caption)
        return false;
    QWindow* handle = window_->windowHandle();
    // True consumes the press, but only if the platform took over the move.
    return handle != nullptr && handle->startSystemMove();
}

} // namespace ui::mainwindow
