/*
 * Checks how mouse drags turn the 3D view. The table test calls dragTargets directly with a
 * rotation, a pixel delta and the held buttons. The MouseDrag tests send real Qt events to a
 * GLWidget and read its angles and signals, which adds the remembered mouse position and the wrap
 * at a full turn. Angles are in sixteenths of a degree, so a full turn is 5760.
 */
#include "view3d/GLWidget.h"
#include "view3d/OutlineCamera.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>

#include <optional>

namespace {

using view3d::dragTargets;
using view3d::Rotation;

// An empty x, y or z expects that the drag gives no target for that axis. This differs from a
// target equal to the current angle, such as x = 100 in the first row.
struct DragCase {
    const char* name;
    Qt::MouseButtons buttons;
    QPoint delta;
    std::optional<int> x;
    std::optional<int> y;
    std::optional<int> z;
};

// Ten pixels right add 10 * 8 = 80, so y goes from 200 to 280. Three pixels up take 24 off x, 100
// to 76. With the right button, 5 down gives x = 140 and 2 left gives z = 300 - 16 = 284.
TEST(DragTargets, tableOfButtonsAndMoves_turnsEightSixteenthsPerPixel) {
    const Rotation current{100, 200, 300};
    const DragCase cases[] = {
        {"left, 10 px right", Qt::LeftButton, {10, 0}, 100, 280, {}},
        {"left, 3 px up", Qt::LeftButton, {0, -3}, 76, 200, {}},
        {"right, 10 px right", Qt::RightButton, {10, 0}, 100, {}, 380},
        {"right, 5 px down and 2 left", Qt::RightButton, {-2, 5}, 140, {}, 284},
        {"left wins over right", Qt::LeftButton | Qt::RightButton, {10, 0}, 100, 280, {}},
        {"no button", Qt::NoButton, {10, 10}, {}, {}, {}},
        {"middle button only", Qt::MiddleButton, {10, 10}, {}, {}, {}},
    };
    for (const DragCase& c : cases) {
        const view3d::RotationTargets t = dragTargets(current, c.delta, c.buttons);
        EXPECT_EQ(t.x, c.x) << c.name;
        EXPECT_EQ(t.y, c.y) << c.name;
        EXPECT_EQ(t.z, c.z) << c.name;
    }
}

// Mouse events are sent straight to the widget: it need not be shown, nor have a GL context.
class MouseDrag : public ::testing::Test {
protected:
    void press(QPoint at, Qt::MouseButton button) {
        // Set before the event is built, because a press event's button state already includes the
        // button just pressed.
        held_ = button;
        QMouseEvent event(QEvent::MouseButtonPress, at, view_.mapToGlobal(at), button, held_,
                          Qt::NoModifier);
        QApplication::sendEvent(&view_, &event);
    }
    void moveTo(QPoint at) {
        // A move has no button of its own, hence NoButton; the widget learns what is held from
        // held_, the state argument.
        QMouseEvent event(QEvent::MouseMove, at, view_.mapToGlobal(at), Qt::NoButton, held_,
                          Qt::NoModifier);
        QApplication::sendEvent(&view_, &event);
    }

    GLWidget view_;
    Qt::MouseButtons held_;
};

TEST_F(MouseDrag, leftButtonTenPixelsRight_turnsYByEightySixteenths) {
    QSignalSpy ySpy(&view_, &GLWidget::yRotationChanged);
    QSignalSpy xSpy(&view_, &GLWidget::xRotationChanged);
    press({50, 50}, Qt::LeftButton);
    moveTo({60, 50});
    EXPECT_EQ(view_.yRotation(), 80);
    EXPECT_EQ(view_.xRotation(), 0);
    ASSERT_EQ(ySpy.count(), 1);
    EXPECT_EQ(ySpy.at(0).at(0).toInt(), 80);
    // The pointer did not move vertically, so x keeps its value and must not be announced.
    EXPECT_EQ(xSpy.count(), 0);
}

TEST_F(MouseDrag, successiveMoves_measureFromThePreviousMove) {
    press({50, 50}, Qt::LeftButton);
    moveTo({60, 50});
    // Measured from (60, 50), this is 5 right and 2 up: y becomes 80 + 40 = 120, and x becomes
    // -16, which wraps to 5744.
    moveTo({65, 48});
    EXPECT_EQ(view_.yRotation(), 120);
    EXPECT_EQ(view_.xRotation(), 5760 - 16);
}

TEST_F(MouseDrag, rightButton_turnsXAndZLeavingY) {
    view_.setYRotation(500);
    press({20, 20}, Qt::RightButton);
    // Ten left takes z to -80, wrapped to 5680; five down takes x to 40.
    moveTo({10, 25});
    EXPECT_EQ(view_.xRotation(), 40);
    EXPECT_EQ(view_.zRotation(), 5760 - 80);
    EXPECT_EQ(view_.yRotation(), 500);
}

// Buttons other than left and right turn nothing, but the move still becomes the next anchor.
TEST_F(MouseDrag, middleButtonMove_turnsNothingButMovesTheAnchor) {
    press({50, 50}, Qt::MiddleButton);
    moveTo({90, 90});
    EXPECT_EQ(view_.yRotation(), 0);
    EXPECT_EQ(view_.xRotation(), 0);
    EXPECT_EQ(view_.zRotation(), 0);
    // Changes the held button without a press, since a press would set a new anchor. From (90, 90)
    // the next move is one pixel, or 8; from the press at (50, 50) it would be 41 pixels, or 328.
    held_ = Qt::LeftButton;
    moveTo({91, 90});
    EXPECT_EQ(view_.yRotation(), 8);
}

} // namespace
