#pragma once

#include <QObject>

class QWidget;

namespace ui::mainwindow {

// Lets a frameless window be dragged like a framed one: a left press on the window's own
// background (no child widget under the cursor) in the caption region hands the move to the
// window system. Linux has no hit-test message, so the press is the hook.
class WindowDragger : public QObject {
    Q_OBJECT
public:
    explicit WindowDragger(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
};

} // namespace ui::mainwindow
