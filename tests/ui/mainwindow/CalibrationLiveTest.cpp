// The calibration page against the simulated lane: the live scans of the running scanners, a
// lateral offset that reaches the running unit at once, and a value that changes the next
// measurement.

#include "LaneWindowFixture.h"

#include "engine/LiveScans.h"
#include "engine/Profilon.h"
#include "tools/lanesim/Catalogue.h"
#include "tools/lanesim/LaneConfig.h"
#include "tools/lanesim/PassageRecorder.h"
#include "ui/mainwindow/CalibrationPage.h"

#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>

namespace {

using engine::LaneScanner;

struct Mean {
    double x = 0;
    double y = 0;
    std::size_t points = 0;
};

// The empty lane holds a floor and, 3 m either side of its centre, the gantry's walls: a side
// scanner sees the floor and the wall across the lane. The mean of each part follows the
// calibration without depending on which beams happened to echo.
struct LaneView {
    Mean floor; // points below 150 mm
    Mean wall;  // the others
};

LaneView viewOf(const std::vector<engine::LanePoint>& points) {
    LaneView v;
    for (const engine::LanePoint& p : points) {
        Mean& m = p.y < 150 ? v.floor : v.wall;
        m.x += p.x;
        m.y += p.y;
        ++m.points;
    }
    for (Mean* m : {&v.floor, &v.wall})
        if (m->points > 0) {
            m->x /= static_cast<double>(m->points);
            m->y /= static_cast<double>(m->points);
        }
    return v;
}

class CalibrationLive : public fixture::LaneWindowTest {
protected:
    engine::LiveScans& board() { return window().calibrationPage().liveScans(); }
    // The next scan the unit publishes after this call.
    engine::ScannerPicture nextPicture(LaneScanner scanner) {
        const std::uint64_t seen = board().latest(scanner).scans;
        EXPECT_TRUE(QTest::qWaitFor([&] { return board().latest(scanner).scans > seen + 1; }, 5000));
        return board().latest(scanner);
    }
};

TEST_F(CalibrationLive, runningScannersShowTheFloorAndFollowAnOffsetAtOnce) {
    loginAsAdministrator();
    state_.setRemoteControlMode(true);
    useLedBoardWindow(); // the switch-on's text alone: an LED board the station can drive
    window().show();
    child<QToolButton>("tb_SystemInit")->click();
    ASSERT_EQ(info(), u("系统启动成功！"));
    EXPECT_EQ(board().latest(LaneScanner::Left).scans, 0u) << "nothing is published unwatched";

    child<QToolButton>("tb_StartCalibration")->click();
    const LaneView left = viewOf(nextPicture(LaneScanner::Left).scan);
    const LaneView right = viewOf(nextPicture(LaneScanner::Right).scan);
    const LaneView front = viewOf(nextPicture(LaneScanner::Front).scan);
    // Calibrated as the lane is built: the floor at height 0, the far walls at 3 m.
    ASSERT_GT(left.floor.points, 50u);
    ASSERT_GT(left.wall.points, 10u);
    ASSERT_GT(right.floor.points, 50u);
    ASSERT_GT(right.wall.points, 10u);
    ASSERT_GT(front.floor.points, 10u);
    EXPECT_NEAR(left.floor.y, 0, 15);
    EXPECT_NEAR(right.floor.y, 0, 15);
    EXPECT_NEAR(front.floor.y, 0, 15);
    EXPECT_NEAR(left.wall.x, -3000, 15) << "the left scanner looks across at the right wall";
    EXPECT_NEAR(right.wall.x, 3000, 15);

    // Moving the left offset by 100 mm moves the left scanner's points by 100 mm across the lane
    // from its next scan on; the right scanner stays where it was.
    auto* offset = child<QSpinBox>("sb_LeftScannerOffsetX");
    offset->setValue(offset->value() + 100);
    const LaneView leftMoved = viewOf(nextPicture(LaneScanner::Left).scan);
    const LaneView rightAgain = viewOf(nextPicture(LaneScanner::Right).scan);
    EXPECT_NEAR(leftMoved.wall.x, left.wall.x - 100, 10);
    EXPECT_NEAR(leftMoved.floor.y, left.floor.y, 10);
    EXPECT_NEAR(rightAgain.wall.x, right.wall.x, 10);

    child<QToolButton>("tb_StartCalibration")->click();
    const std::uint64_t stopped = board().latest(LaneScanner::Left).scans;
    QTest::qWait(300);
    EXPECT_EQ(board().latest(LaneScanner::Left).scans, stopped) << "paused: nothing published";
}

// "距检测面距离" typed on the page is the distance the next evaluation measures from.
TEST_F(CalibrationLive, front2StartFromThePageMovesTheNextMeasurement) {
    std::string error;
    const auto catalogue = lanesim::Catalogue::load(lanesim::defaultCataloguePath(), &error);
    const auto lane = lanesim::loadLaneConfig(lanesim::defaultLaneIniPath(), &error);
    ASSERT_TRUE(catalogue && lane) << error;
    lanesim::PassageOptions options;
    const auto passage = lanesim::recordPassage(*catalogue->find("H11"), *lane, options, ".", &error);
    ASSERT_TRUE(passage) << error;

    loginAsAdministrator();
    auto evaluate = [&] {
        QSignalSpy done(&window().engine(), &engine::Profilon::Evaluated);
        EXPECT_TRUE(window().engine().evaluateRecording(passage->baseName));
        EXPECT_TRUE(done.wait(20000));
        return done.isEmpty() ? engine::MeasurementResult{}
                              : done.takeFirst().at(0).value<engine::MeasurementResult>();
    };
    auto* front2Start = child<QSpinBox>("sb_Front2Start");
    front2Start->setValue(8000);
    const engine::MeasurementResult first = evaluate();
    front2Start->setValue(9000);
    const engine::MeasurementResult second = evaluate();
    ASSERT_EQ(first.status, engine::MeasurementStatus::Measured);
    ASSERT_EQ(second.status, engine::MeasurementStatus::Measured);
    EXPECT_EQ(second.absoluteLength - first.absoluteLength, 1000);
    EXPECT_EQ(second.outline.length, first.outline.length) << "the relative length does not use it";
}

} // namespace
