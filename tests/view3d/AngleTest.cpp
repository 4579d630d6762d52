/*
 * Checks how view angles are brought into one turn and how the rotation slots use that. Angles
 * count sixteenths of a degree, so a turn is 5760. The pure function is compared with a table and
 * with a slow loop that serves as the reference; the slots of GLWidget are then run through one
 * table of member pointers, with signal spies counting the changes. setRotation() is held to a
 * different rule, as it neither normalises nor signals.
 */
#include "view3d/GLWidget.h"
#include "view3d/OutlineCamera.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <climits>

namespace {

using view3d::normalisedAngle;

// The rule as the view states it: whole turns added or taken away one at a time.
int turnByTurn(int angle) {
    // Both comparisons are strict, so 0 and 5760 each stay as they are although they show the same
    // view. Every step moves towards zero, so even INT_MIN and INT_MAX can't overflow.
    while (angle < 0)
        angle += view3d::kFullTurn;
    while (angle > view3d::kFullTurn)
        angle -= view3d::kFullTurn;
    return angle;
}

struct AngleCase {
    int in;
    int out;
};

TEST(AngleNormalisation, tableOfAngles_mapsIntoOneTurnKeepingFullTurn) {
    // Whole turns end differently by sign: -5760 and -11520 become 0, but 11520 becomes 5760.
    const AngleCase cases[] = {
        {-16, 5744},
        {0, 0},
        {5760, 5760},
        {5761, 1},
        {-5760, 0},
        {-5761, 5759},
        {11520, 5760},
        {11521, 1},
        {-11520, 0},
        {2880, 2880},
        {INT_MIN, turnByTurn(INT_MIN)},
        {INT_MAX, turnByTurn(INT_MAX)},
    };
    for (const AngleCase& c : cases)
        EXPECT_EQ(normalisedAngle(c.in), c.out) << "angle " << c.in;
}

TEST(AngleNormalisation, sweepOverSeveralTurns_agreesWithTurnByTurnRule) {
    // Runs from -23047 to 23047, so each multiple of a turn is crossed with values on both sides.
    // ASSERT stops at the first mismatch instead of printing thousands.
    for (int angle = -4 * view3d::kFullTurn - 7; angle <= 4 * view3d::kFullTurn + 7; ++angle)
        ASSERT_EQ(normalisedAngle(angle), turnByTurn(angle)) << "angle " << angle;
}

// One row per axis, so every slot is held to the same rule.
struct Axis {
    const char* name;
    void (GLWidget::*set)(int);
    int (GLWidget::*get)() const;
    void (GLWidget::*changed)(int);
};

const Axis kAxes[] = {
    {"x", &GLWidget::setXRotation, &GLWidget::xRotation, &GLWidget::xRotationChanged},
    {"y", &GLWidget::setYRotation, &GLWidget::yRotation, &GLWidget::yRotationChanged},
    {"z", &GLWidget::setZRotation, &GLWidget::zRotation, &GLWidget::zRotationChanged},
};

TEST(RotationSlots, negativeAngle_storesNormalisedAndSignalsOnce) {
    for (const Axis& axis : kAxes) {
        GLWidget view;
        QSignalSpy spy(&view, axis.changed);
        (view.*axis.set)(-16);
        EXPECT_EQ((view.*axis.get)(), 5744) << axis.name;
        ASSERT_EQ(spy.count(), 1) << axis.name;
        EXPECT_EQ(spy.at(0).at(0).toInt(), 5744) << axis.name;
    }
}

TEST(RotationSlots, fullTurn_staysFullTurn) {
    for (const Axis& axis : kAxes) {
        GLWidget view;
        QSignalSpy spy(&view, axis.changed);
        (view.*axis.set)(5760);
        // A new view stands at 0. The full turn looks the same but is a different stored value, so
        // it counts as a change and is signalled.
        EXPECT_EQ((view.*axis.get)(), 5760) << axis.name;
        EXPECT_EQ(spy.count(), 1) << axis.name;
    }
}

TEST(RotationSlots, storedAngleAgainOrItsEquivalent_emitsNothing) {
    for (const Axis& axis : kAxes) {
        GLWidget view;
        (view.*axis.set)(300);
        // Attached after the first call, whose signal is expected. 6060 and -5460 then both
        // normalise to the stored 300.
        QSignalSpy spy(&view, axis.changed);
        (view.*axis.set)(300);
        (view.*axis.set)(300 + 5760);
        (view.*axis.set)(300 - 5760);
        EXPECT_EQ((view.*axis.get)(), 300) << axis.name;
        EXPECT_EQ(spy.count(), 0) << axis.name;
    }
}

TEST(RotationSlots, oneAxisChanged_othersKeepTheirAnglesAndStaySilent) {
    GLWidget view;
    QSignalSpy xSpy(&view, &GLWidget::xRotationChanged);
    QSignalSpy zSpy(&view, &GLWidget::zRotationChanged);
    view.setYRotation(100);
    EXPECT_EQ(view.xRotation(), 0);
    EXPECT_EQ(view.zRotation(), 0);
    EXPECT_EQ(xSpy.count(), 0);
    EXPECT_EQ(zSpy.count(), 0);
}

TEST(SetRotation, anglesOutsideOneTurn_storedTruncatedWithoutNormalisationOrSignals) {
    GLWidget view;
    // A non-zero start makes the later change of x a real one, so the silence is not due to equal
    // values.
    view.setXRotation(1000);
    QSignalSpy xSpy(&view, &GLWidget::xRotationChanged);
    QSignalSpy ySpy(&view, &GLWidget::yRotationChanged);
    QSignalSpy zSpy(&view, &GLWidget::zRotationChanged);
    // Fractions are cut towards zero: -100.7 gives -100, not -101. 6000 stays although it is above
    // a full turn.
    view.setRotation(-100.7f, 6000.9f, 3.2f);
    EXPECT_EQ(view.xRotation(), -100);
    EXPECT_EQ(view.yRotation(), 6000);
    EXPECT_EQ(view.zRotation(), 3);
    EXPECT_EQ(xSpy.count() + ySpy.count() + zSpy.count(), 0);
}

} // namespace
