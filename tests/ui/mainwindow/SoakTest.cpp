// A day at the lane in a row: the station in inspection-network mode measures vehicle after
// vehicle of every catalogue class through the simulated lane, driven as an operator drives it
// (获取信息, 开始测量, the vehicle through the lane, 读取质量 from the weighing indicator, 保存).
// Every tenth vehicle has a fault injected under it, in turn a scanner's link cut and restored
// (left, right, front) and the weighing indicator's serial line closed and reopened. A passage
// that lost a scanner must be refused with its code and nothing of it stored, and the link must
// come back by itself for the next vehicle; a vehicle whose indicator line went away must see
// its live weight go blank and come back once the line is reopened, and is weighed and stored as
// every other. Afterwards every other measurement must be in the database with its record files,
// pictures and weight, and uploaded, once, and the process must not have grown: resident memory
// after the last vehicle within 10 % of that after vehicle 20, and no more threads or open files
// than it ever held over the first 20 vehicles.
//
// PROFILON_SOAK_VEHICLES sets how many vehicles (default 3, the sample CI runs; `scripts/soak`
// runs 200), PROFILON_SOAK_REPORT names a file that receives one line per vehicle.

#include "LaneWindowFixture.h"
#include "ModalAnswerer.h"

#include "engine/Profilon.h"
#include "network/UploadOutbox.h"
#include "records/RecordStore.h"
#include "station/MeasuringCycle.h"
#include "station/Station.h"
#include "tools/lanesim/Catalogue.h"
#include "station/VehicleTypes.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <fstream>
#include <set>

#include <malloc.h>

namespace {

// What the process holds after a vehicle. Threads of Qt's own thread pool, the event
// dispatchers' wake-up descriptors (eventfd) and the icon theme's cache are left out: the pool
// starts threads for its tasks and ends them after 30 s idle, each with the eventfd of its
// event dispatcher, and Qt's icon loader keeps the cache file open while it holds icons (the
// message boxes' icons), so they come and go with how the vehicles happen to fall, not with what
// the station keeps. A thread of the station's that stayed would still count, as a thread.
struct Footprint {
    long residentKiB = 0;
    long heapInUseKiB = 0; // what malloc has handed out and not got back: growth here is kept memory,
                           // growth of the resident size alone is the allocator's fragmentation
    int threads = 0;
    int openFiles = 0;
    QStringList files; // what the open files are (numbers folded), to tell what one more is
};

Footprint footprint() {
    Footprint f;
    f.heapInUseKiB = static_cast<long>(mallinfo2().uordblks / 1024);
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                f.residentKiB = line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() != "Thread (pooled)")
            ++f.threads;
    }
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.startsWith(QStringLiteral("/usr/share/icons/")) || target.endsWith(QStringLiteral("[eventfd]")))
            continue;
        ++f.openFiles;
        f.files << QString(target).replace(QRegularExpression(QStringLiteral("[0-9]+")), QStringLiteral("N"));
    }
    f.files.sort();
    return f;
}

// What the window's length stands for: a trailer's own length for trailers, else the whole vehicle's.
int measuredLengthTruth(const lanesim::VehicleModel& model) {
    const auto truth = lanesim::computeTruth(model.boxes);
    return station::isTrailer(QString::fromStdString(model.code)) && truth.trailerLength ? *truth.trailerLength
                                                                                              : truth.length;
}

int vehiclesToRun() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("PROFILON_SOAK_VEHICLES", &ok);
    return ok && n > 0 ? n : 3;
}

// One vehicle of the run as the stand-in service registers it.
struct Registered {
    QString serial; // 流水号, 17 digits
    QString plate;
    const lanesim::VehicleModel* model = nullptr;
};

// Every this many vehicles, one has a fault injected under it: the faults below in turn.
constexpr int kFaultEvery = 10;
struct Fault {
    const char* scanner; // as the simulator's "link" command names it; null: the weighing line
    ui::workflow::StatusLights::Light light;
};
constexpr Fault kFaults[] = {{"left", ui::workflow::StatusLights::Left},
                             {nullptr, ui::workflow::StatusLights::Left},
                             {"right", ui::workflow::StatusLights::Right},
                             {nullptr, ui::workflow::StatusLights::Left},
                             {"front", ui::workflow::StatusLights::Front}};
const Fault* faultFor(int vehicle) {
    if ((vehicle + 1) % kFaultEvery != 0)
        return nullptr;
    return &kFaults[static_cast<size_t>((vehicle + 1) / kFaultEvery - 1) % std::size(kFaults)];
}

class Soak : public fixture::LaneWindowTest {
protected:
    static constexpr int kSpeed = 1200; // mm/s, below the over-speed limit with room for a loaded machine
    QProcess service_;
    int servicePort_ = 0;
    // The simulator's instruments are reached through links here, which follow a line taken
    // down and brought back as a station's device names follow an adapter plugged in again.
    QTemporaryDir instrumentLinks_;

    Soak() { laneOptions_ = {"--instrument-links", instrumentLinks_.path()}; }

    // The weighing indicator on COM5, read all the time; 读取质量 takes its weight.
    void attachWeighingIndicator() {
        std::ofstream("RAZ4odevIzaruv.ini", std::ios::app)
            << "\n[SerialDevices]\nCOM5=" << QDir(instrumentLinks_.path()).filePath("weighing").toStdString() << "\n";
        userStore_->setValue("V1.0/MeasureWeight", "true");
        userStore_->setValue("V1.0/CheckWeight", "true");
        userStore_->setValue("V1.0/WeightComPort", 5);
        userStore_->setValue("V1.0/WeightBaud", 4800);
    }

    void TearDown() override {
        if (service_.state() != QProcess::NotRunning) {
            service_.kill();
            service_.waitForFinished(5000);
        }
        LaneWindowTest::TearDown();
    }

    // The run's vehicles, every catalogue class in turn, registered with the stand-in service.
    std::vector<Registered> registerVehicles(const lanesim::Catalogue& catalogue, int count) {
        std::vector<Registered> run;
        QJsonArray registry;
        for (int i = 0; i < count; ++i) {
            const auto& model = catalogue.vehicles()[static_cast<size_t>(i) % catalogue.vehicles().size()];
            const auto truth = lanesim::computeTruth(model.boxes);
            Registered r{QStringLiteral("1120261214%1").arg(i + 1, 7, 10, QLatin1Char('0')),
                         QStringLiteral("京S%1").arg(i + 1, 5, 10, QLatin1Char('0')), &model};
            registry.append(QJsonObject{{"hphm", r.plate},
                                        {"hpzl", "01"},
                                        {"clsbdh", QStringLiteral("LSOAK%1").arg(i + 1, 12, 10, QLatin1Char('0'))},
                                        {"cllx", QString::fromStdString(model.code)},
                                        {"syr", QStringLiteral("车主%1").arg(i + 1)},
                                        {"cwkc", truth.length},
                                        {"cwkk", truth.width},
                                        {"cwkg", truth.height},
                                        {"jylsh", r.serial},
                                        {"jycs", 1},
                                        {"zbzl", model.curbWeight},
                                        {"jyxm", "F1,M1"}});
            run.push_back(r);
        }
        QFile file(QStringLiteral("soak-vehicles.json"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(registry).toJson());
        return run;
    }

    bool startService() {
        servicePort_ = fixture::freePort("127.0.0.1");
        service_.start(QStringLiteral(INSPECTION_SERVICE),
                       {"--listen", QStringLiteral("127.0.0.1:%1").arg(servicePort_), "--vehicles",
                        QFileInfo(QStringLiteral("soak-vehicles.json")).absoluteFilePath(), "--log",
                        QDir::current().absoluteFilePath(QStringLiteral("service.log"))});
        return service_.waitForReadyRead(10000);
    }

    QString typeEntry(const std::string& code) {
        const auto& entries = station::vehicleTypeEntries();
        const auto it = std::find_if(entries.begin(), entries.end(), [&](const QString& e) {
            return e.startsWith(QString::fromStdString(code) + QLatin1Char(' '));
        });
        return it == entries.end() ? QString::fromStdString(code) : *it;
    }
};

TEST_F(Soak, vehicleAfterVehicle_everyOneStoredAndUploadedWithoutGrowth) {
    const int count = vehiclesToRun();
    const auto catalogue = lanesim::Catalogue::load(lanesim::defaultCataloguePath());
    ASSERT_TRUE(catalogue);
    const auto run = registerVehicles(*catalogue, count);
    ASSERT_TRUE(startService());

    userStore_->setValue("V1.0/ConnectNetmode", "1");
    userStore_->setValue("V1.0/Endpoint",
                         QStringLiteral("http://127.0.0.1:%1/jcjklw/services/jcjkService?wsdl").arg(servicePort_));
    userStore_->setValue("V1.0/NetworkTimeout", 5);
    attachWeighingIndicator();
    loginAsUser();
    fixture::ModalAnswerer answerer;
    window().show();

    // Only the latest result is kept: holding every passage's profiles would be the test's own
    // growth, not the station's.
    int results = 0;
    std::optional<engine::MeasurementResult> latest;
    QObject collector;
    QObject::connect(&window().engine(), &engine::Profilon::Evaluated, &collector,
                     [&](const engine::MeasurementResult& r) {
                         ++results;
                         latest = r;
                         latest->passage.reset();
                     });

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

    QFile report(qEnvironmentVariable("PROFILON_SOAK_REPORT"));
    if (!report.fileName().isEmpty()) {
        ASSERT_TRUE(report.open(QIODevice::WriteOnly | QIODevice::Text));
        report.write("# vehicle\tcode\tseconds\tlength_mm\ttruth_mm\tresident_kib\theap_in_use_kib\tthreads\topen_files"
                     "\toutcome\n");
    }
    std::vector<Footprint> after;
    std::vector<QString> shownLength;
    std::set<int> refused; // the vehicles whose passage lost a scanner
    network::UploadOutbox outbox;
    const auto writeReport = [&](int v, const QString& code, qint64 ms, const QString& length, const QString& outcome) {
        if (!report.isOpen())
            return;
        const Registered& vehicle = run[static_cast<size_t>(v)];
        report.write(QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\t%9\t%10\n")
                         .arg(v + 1)
                         .arg(code)
                         .arg(ms / 1000.0, 0, 'f', 1)
                         .arg(length)
                         .arg(measuredLengthTruth(*vehicle.model))
                         .arg(after.back().residentKiB)
                         .arg(after.back().heapInUseKiB)
                         .arg(after.back().threads)
                         .arg(after.back().openFiles)
                         .arg(outcome)
                         .toUtf8());
        report.flush();
    };
    for (int v = 0; v < count; ++v) {
        const Registered& vehicle = run[static_cast<size_t>(v)];
        const QString code = QString::fromStdString(vehicle.model->code);
        QElapsedTimer clock;
        clock.start();

        child<QToolButton>("tb_next")->click();
        // The last vehicle's serial number and plate go, so the query asks for this one.
        EXPECT_TRUE(field("le_Serialnumber").isEmpty()) << "vehicle " << v;
        EXPECT_TRUE(field("le_plateNo").isEmpty()) << "vehicle " << v;
        child<QLineEdit>("le_plateNo")->setText(vehicle.plate);
        child<QComboBox>("cb_PlateNoType")->setEditText(QStringLiteral("01"));
        child<QToolButton>("tb_QueryVehicleInfo")->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return field("le_Serialnumber") == vehicle.serial; }, 15000))
            << "vehicle " << v << " (" << code.toStdString() << "): " << info().toStdString();
        child<QComboBox>("cb_VehicleType")->setEditText(typeEntry(vehicle.model->code));
        child<QToolButton>("tb_Start")->click();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return window().engine().systemState() == engine::EngineState::Measuring; }, 15000))
            << "vehicle " << v << ": the start was not accepted: " << info().toStdString();

        const int resultsBefore = results;
        drive(vehicle.model->code.c_str(), kSpeed);
        const Fault* fault = faultFor(v);
        if (fault && fault->scanner) {
            // The link is cut while the vehicle is in the lane, and restored half a second later.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return window().station().cycle().state() == station::CycleState::Measuring; }, 60000))
                << "vehicle " << v << " never entered: " << info().toStdString();
            QTest::qWait(500);
            laneCommand(QStringLiteral("link %1 down").arg(QLatin1String(fault->scanner)));
            QTest::qWait(500);
            laneCommand(QStringLiteral("link %1 up").arg(QLatin1String(fault->scanner)));
            ASSERT_TRUE(QTest::qWaitFor([&] { return results > resultsBefore; }, 120000))
                << "vehicle " << v << " (" << code.toStdString() << ", " << fault->scanner
                << " link cut) gave no outcome: " << info().toStdString();
            EXPECT_EQ(latest->status, engine::MeasurementStatus::ScannerLost)
                << "vehicle " << v << " (" << fault->scanner << " link cut) was not refused";
            EXPECT_EQ(window().workflow().statusCode(), station::remoteStatusCode(station::CycleOutcome::ScannerLost));
            // Back by itself, before the next vehicle comes.
            EXPECT_TRUE(QTest::qWaitFor([&] { return light(fault->light) == ui::workflow::StatusLights::Colour::Green; },
                                        30000))
                << fault->scanner << " link did not come back: " << info().toStdString();
            refused.insert(v);
            shownLength.push_back(QString());
            after.push_back(footprint());
            writeReport(v, code, clock.elapsed(), QStringLiteral("-"),
                        QStringLiteral("refused:%1").arg(QLatin1String(fault->scanner)));
            continue;
        }
        if (fault) {
            // The indicator's line goes while the vehicle is on it and comes back half a second
            // later: the stale weight goes at once, the line is reopened by itself and the
            // indicator's weight is shown again.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return window().station().cycle().state() == station::CycleState::Measuring; }, 60000))
                << "vehicle " << v << " never entered: " << info().toStdString();
            ASSERT_TRUE(QTest::qWaitFor([&] { return field("edit_Weight") == QString::number(vehicle.model->curbWeight); },
                                        10000))
                << "vehicle " << v << ": live weight " << field("edit_Weight").toStdString();
            laneCommand(QStringLiteral("line weighing down"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return field("edit_Weight").isEmpty(); }, 5000))
                << "vehicle " << v << ": the stale weight stayed";
            QTest::qWait(500);
            laneCommand(QStringLiteral("line weighing up"));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return results > resultsBefore && !field("le_length_m").isEmpty(); },
                                    120000))
            << "vehicle " << v << " (" << code.toStdString() << ") gave no result: " << info().toStdString();
        const engine::MeasurementResult& result = *latest;
        ASSERT_TRUE(result.measured()) << "vehicle " << v << " (" << code.toStdString() << ") refused: "
                                       << info().toStdString();
        // The lane's rear camera: its picture is what the upload sends.
        QFile picture(QStringLiteral("VMTemp/2.jpg"));
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write("\xff\xd8\xff\xe0 rear camera");
        picture.close();
        shownLength.push_back(field("le_length_m"));
        // 读取质量: the indicator's weight (back by now after a line fault) into the measured field.
        ASSERT_TRUE(QTest::qWaitFor([&] { return field("edit_Weight") == QString::number(vehicle.model->curbWeight); },
                                    20000))
            << "vehicle " << v << ": live weight " << field("edit_Weight").toStdString() << ", " << info().toStdString();
        child<QToolButton>("tb_GetWeight")->click();
        EXPECT_EQ(field("le_TotalWeight_m"), QString::number(vehicle.model->curbWeight)) << "vehicle " << v;

        ASSERT_TRUE(save());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto e = outbox.entry(vehicle.serial);
                return e && e->attempts >= 1;
            },
            30000))
            << "vehicle " << v << " was never uploaded: " << info().toStdString();

        after.push_back(footprint());
        writeReport(v, code, clock.elapsed(), shownLength.back(),
                    fault ? QStringLiteral("measured:weighing-line") : QStringLiteral("measured"));
    }

    // Every measurement stored with its files and pictures, and uploaded.
    const records::RecordStore store;
    for (int v = 0; v < count; ++v) {
        const Registered& vehicle = run[static_cast<size_t>(v)];
        if (refused.count(v)) { // nothing of a refused passage is stored or sent
            EXPECT_EQ(store.find(vehicle.serial).status, records::RecordStore::Lookup::Absent) << "vehicle " << v;
            EXPECT_FALSE(outbox.entry(vehicle.serial)) << "vehicle " << v;
            continue;
        }
        const auto stored = store.find(vehicle.serial);
        ASSERT_EQ(stored.status, records::RecordStore::Lookup::Found) << "vehicle " << v << ": " << stored.error.toStdString();
        EXPECT_EQ(stored.record.fields.lengthM, shownLength[static_cast<size_t>(v)]) << "vehicle " << v;
        EXPECT_EQ(stored.record.fields.totalWeightM, QString::number(vehicle.model->curbWeight)) << "vehicle " << v;
        for (const QString& file : stored.record.path.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            EXPECT_TRUE(QFileInfo::exists(file)) << "vehicle " << v << ": record " << file.toStdString();
        int pictures = 0;
        for (const QString& file : stored.record.pictures)
            if (!file.isEmpty()) {
                ++pictures;
                EXPECT_TRUE(QFileInfo::exists(file)) << "vehicle " << v << ": picture " << file.toStdString();
            }
        EXPECT_GE(pictures, 2) << "vehicle " << v << ": the model pictures were not archived";
        const auto sent = outbox.entry(vehicle.serial);
        ASSERT_TRUE(sent) << "vehicle " << v;
        EXPECT_TRUE(sent->uploaded) << "vehicle " << v << ": " << sent->failure.toStdString();
    }
    EXPECT_TRUE(outbox.pending().isEmpty()) << outbox.pending().join(QLatin1Char(',')).toStdString();

    // No growth after the first 20 vehicles: memory within 10 %, and never more threads or open
    // files than the process held at some point while it settled.
    if (count > 20) {
        const auto settled = after.begin() + 20;
        const Footprint& at20 = after[19];
        EXPECT_LE(after.back().residentKiB, at20.residentKiB * 11 / 10)
            << "resident memory grew from " << at20.residentKiB << " KiB after vehicle 20 to "
            << after.back().residentKiB << " KiB after vehicle " << count;
        const auto most = [&](auto first, auto last, int Footprint::*member) {
            int m = 0;
            for (auto it = first; it != last; ++it)
                m = std::max(m, (*it).*member);
            return m;
        };
        EXPECT_LE(most(settled, after.end(), &Footprint::threads), most(after.begin(), settled, &Footprint::threads))
            << "threads after vehicle " << count << ": " << after.back().threads;
        EXPECT_LE(most(settled, after.end(), &Footprint::openFiles),
                  most(after.begin(), settled, &Footprint::openFiles))
            << "open files after vehicle " << count << ": " << after.back().openFiles << "; after vehicle 20: "
            << at20.files.join(QLatin1Char(' ')).toStdString() << "; at the end: "
            << after.back().files.join(QLatin1Char(' ')).toStdString();
    }
}

} // namespace
