/*
 * Draws the LED board's content in a desktop window, scaled up from its dot matrix. showContent
 * replaces the stored content and requests a repaint, and paintEvent draws whatever is stored at
 * that moment. showBeside places the window next to the main one and shows it.
 */
#include "ui/widgets/LedBoardWindow.h"

#include <QScreen>

#include <QMetaObject>
#include <QPainter>

namespace ui::widgets {
namespace {
// The board's dot matrix: text areas are laid out on 128 x 48 dots.
constexpr int kBoardWidth = 128;
constexpr int kBoardHeight = 48;
} // namespace

LedBoardWindow::LedBoardWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("LED屏"));
    setFixedSize(kBoardWidth * kScale, kBoardHeight * kScale);
    // Qt no longer clears the background, so paintEvent must fill the whole window itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LedBoardWindow::showContent(const devices::led::LedScreenContent& content) {
    // Runs directly on the window's own thread and is queued from another, so content_ changes
    // only there; the lambda holds a copy because it may run after the caller returns.
    QMetaObject::invokeMethod(
        this,
        [this, content] {
            content_ = content;
            update();
        },
        Qt::AutoConnection);
}

void LedBoardWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // The empty test also guards the division below; three areas get 16 of the 48 dots each.
    if (!content_.on || content_.areas.empty())
        return;
    // The areas share the board from the top; a text's size is its font height in dots.
    const int areaHeight = height() / static_cast<int>(content_.areas.size());
    int top = 0;
    for (const auto& area : content_.areas) {
        QFont font = painter.font();
        font.setPixelSize(std::max(8, area.size) * kScale);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(255, 176, 0));
        painter.drawText(QRect(0, top, width(), areaHeight), Qt::AlignCenter | Qt::TextWordWrap,
                         area.text);
        top += areaHeight;
    }
}

void LedBoardWindow::showBeside(const QWidget& main) {
    const QRect screen = main.screen() ? main.screen()->availableGeometry() : QRect();
    const QRect mainFrame = main.frameGeometry();
    const QSize board = frameGeometry().size();
    QPoint place = mainFrame.topRight() + QPoint(8, 0);
    if (!screen.contains(QRect(place, board)))
        place = mainFrame.bottomLeft() + QPoint(0, 8);
    // Right of the main window first, then below it, and last the screen's bottom right corner.
    if (!screen.contains(QRect(place, board)))
        place = QPoint(screen.right() - board.width(), screen.bottom() - board.height());
    move(place);
    show();
}

} // namespace ui::widgets
