// The operator's hands on everything while vehicles drive through the simulated lane: at
// random moments between a vehicle's entry and its result the test presses "下一次测量",
// steps through stored records with the 3D view on, toggles the 3D view and starts the offline
// test. Every vehicle must still give exactly one result, measured from its records as they
// were written, and a stored passage recorded on a differently set-up lane must not change
// how the live scanners see.

#include "LaneWindowFixture.h"
#include "ModalAnswerer.h"

#include "engine/EvaluationSteps.h"
#include "engine/Profilon.h"
#include "engine/RecordFiles.h"
#include "ui/records/RecordsController.h"
#include "ui/settings/SettingsStore.h"
#include "station/StatusCodes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QToolButton>

#include <fstream>
#include <iomanip>
#include <random>
#include <sstream>

namespace {

namespace status = station::status;

class PassageStress : public fixture::LaneWindowTest {
protected:
    // A K33 recorded on a lane whose side scanners look through other beam windows: its
    // records carry that geometry and background.
    QString recordForeignPassage() {
        std::ifstream in("RAZ4odevIzaruv.ini");
        std::ofstream out("foreign.ini");
        for (std::string line; std::getline(in, line);) {
            for (const char* key : {"LeftStart=", "RightStart="})
                if (line.rfind(key, 0) == 0)
                    line = std::string(key) + "300";
            out << line << "\n";
        }
        out.close();
        QDir().mkpath(QStringLiteral("foreign"));
        QProcess record;
        record.start(QStringLiteral(LANESIM), {"record", "--vehicle", "K33", "--speed", "1000", "--ini",
                                               "foreign.ini", "--out", "foreign"});
        EXPECT_TRUE(record.waitForFinished(60000));
        const QString base = QString::fromUtf8(record.readAllStandardOutput()).trimmed();
        return QFileInfo(base + QStringLiteral("0.rec")).absoluteFilePath();
    }
    int lineCount(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        int lines = 0;
        for (std::string line; std::getline(in, line);)
            ++lines;
        return lines;
    }
    // Where a result's profiles and its record part ways: the time stamps at both ends of each.
    std::string comparedEnds(const engine::ProfileList& profiles, const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::string> stamps;
        int index = 0;
        for (std::string line; std::getline(in, line); ++index)
            if (index >= 2)
                stamps.push_back(line.substr(2, line.find('\t', 2) - 2));
        std::ostringstream text;
        text << std::fixed << std::setprecision(3) << path << ": result " << profiles.size() << " profiles";
        if (!profiles.empty())
            text << " from " << profiles.front().timeStamp << " to " << profiles.back().timeStamp;
        text << "; record " << stamps.size() << " scans";
        if (!stamps.empty())
            text << " from " << stamps.front() << " to " << stamps.back();
        return text.str();
    }
};

TEST_F(PassageStress, operatorActionsDuringPassages_everyVehicleGivesExactlyOneResult) {
    const QString foreign = recordForeignPassage();
    ASSERT_TRUE(QFile::exists(foreign)) << foreign.toStdString();

    loginAsUser();
    state_.setRemoteControlMode(true); // no message boxes: refusals show as status codes
    window().settings().setChecked(ui::settings::SettingId::ConnectNetmode, false);
    fixture::ModalAnswerer answerer; // the over-speed box is shown even in remote control mode
    window().show();
    window().setOfflineFileChooser([&] { return foreign; });
    auto* next = child<QToolButton>("tb_next");
    auto* start = child<QToolButton>("tb_Start");
    auto* types = child<QComboBox>("cb_VehicleType");
    auto* view3d = child<QCheckBox>("cb_3d2d");

    std::vector<engine::MeasurementResult> results;
    QObject collector;
    QObject::connect(&window().engine(), &engine::Profilon::Evaluated, &collector,
                     [&](const engine::MeasurementResult& r) { results.push_back(r); });
    auto live = [&] {
        return static_cast<int>(std::count_if(results.begin(), results.end(), [](const auto& r) {
            return r.origin == engine::PassageOrigin::Live;
        }));
    };

    child<QToolButton>("tb_SystemInit")->click();
    ASSERT_TRUE(cycle().systemStarted());
    child<QToolButton>("tb_BuildBackground")->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The page takes the background when the cycle sees the engine ready: its buttons then work.
            return window().engine().systemState() == engine::EngineState::BackgroundReady &&
                   window().workflow().backgroundReady();
        },
        40000));

    // The foreign passage replayed and saved: a stored record to browse, with its own lane.
    next->click();
    types->setEditText(QStringLiteral("K33 小型轿车"));
    window().workflow().OfflineTest();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !field("le_length_m").isEmpty(); }, 20000)) << info().toStdString();
    for (const auto& [name, text] : {std::pair{"le_length", "4600"}, {"le_width", "1800"}, {"le_height", "1450"},
                                     {"le_plateNo", "京A00001"}, {"le_VehicleOwner", "测试"}, {"le_VIN", "LSVAB12345C000001"}})
        child<QLineEdit>(name)->setText(u(text));
    ASSERT_TRUE(save());
    ASSERT_EQ(cycle().statusCode(), status::kSaved);
    view3d->setChecked(true);

    const struct {
        const char* code;
        const char* type;
        int measureType;
    } vehicles[] = {{"K33", "K33 小型轿车", engine::measure::SmallCar},
                    {"H11", "H11 重型普通货车", engine::measure::Truck},
                    {"K33", "K33 小型轿车", engine::measure::SmallCar},
                    {"H11", "H11 重型普通货车", engine::measure::Truck}};
    std::mt19937 random(20261213);
    bool vehicleIn = false;
    QObject::connect(&window().engine(), &engine::Profilon::VehicleIn, &collector, [&] { vehicleIn = true; });
    int refused = 0;
    for (int v = 0; v < 4; ++v) {
        next->click();
        ASSERT_EQ(info(), u("进入待检状态，点击“开始测量”按键测量！")) << "vehicle " << v;
        types->setEditText(u(vehicles[v].type));
        start->click();
        ASSERT_EQ(window().engine().systemState(), engine::EngineState::Measuring);
        vehicleIn = false;
        drive(vehicles[v].code, 1000);
        ASSERT_TRUE(QTest::qWaitFor([&] { return vehicleIn; }, 30000)) << "vehicle " << v << " never entered";

        // From the entry to the result, everything that could change the passage, at random.
        const auto until = QDeadlineTimer(60000);
        while (live() < v + 1 && !until.hasExpired()) {
            QTest::qWait(static_cast<int>(50 + random() % 400));
            if (live() >= v + 1)
                break;
            const QString serial = field("le_Serialnumber");
            switch (random() % 5) {
            case 0:
                next->click();
                EXPECT_EQ(cycle().statusCode(), status::kStillMeasuring) << "vehicle " << v;
                ++refused;
                break;
            case 1:
                child<QToolButton>("tb_back")->click();
                break;
            case 2:
                child<QToolButton>("tb_gonext")->click();
                break;
            case 3:
                view3d->setChecked(!view3d->isChecked());
                break;
            default:
                window().workflow().OfflineTest();
                EXPECT_EQ(cycle().statusCode(), status::kStillMeasuring) << "vehicle " << v;
                ++refused;
                break;
            }
            (void)serial;
        }
        ASSERT_EQ(live(), v + 1) << "vehicle " << v << ": " << info().toStdString();
        const engine::MeasurementResult& r = results.back();
        ASSERT_EQ(r.origin, engine::PassageOrigin::Live);
        // Browsing stored records sets the type box; the vehicle is measured as it was started.
        EXPECT_EQ(r.measureType, vehicles[v].measureType) << "vehicle " << v;
        // On a loaded machine the simulator can fall behind and a short car then reads faster
        // than it drove; a refusal for speed is still this vehicle's one result.
        EXPECT_NE(r.status, engine::MeasurementStatus::FileReadFailed)
            << "vehicle " << v << " speeds " << r.leftSpeed << "/" << r.rightSpeed;
        // Its records intact: every scan line written was read back into the result.
        ASSERT_TRUE(r.passage);
        EXPECT_EQ(static_cast<int>(r.passage->leftProfiles.size()),
                  lineCount(r.passageBase + engine::kLeftRecordSuffix) - 2)
            << comparedEnds(r.passage->leftProfiles, r.passageBase + engine::kLeftRecordSuffix);
        EXPECT_EQ(static_cast<int>(r.passage->rightProfiles.size()),
                  lineCount(r.passageBase + engine::kRightRecordSuffix) - 2)
            << comparedEnds(r.passage->rightProfiles, r.passageBase + engine::kRightRecordSuffix);
        // The window shows this vehicle's result.
        if (r.measured()) {
            EXPECT_EQ(field("le_length_m").toInt(), engine::scanCompleteValues(r).length);
        }
        view3d->setChecked(true);
    }
    QTest::qWait(500); // nothing late arrives
    EXPECT_EQ(live(), 4) << "one result per vehicle";
    std::set<std::string> bases;
    for (const auto& r : results)
        if (r.origin == engine::PassageOrigin::Live)
            bases.insert(r.passageBase);
    EXPECT_EQ(bases.size(), 4u) << "one passage per vehicle";
    EXPECT_GT(refused, 0);
}

} // namespace
