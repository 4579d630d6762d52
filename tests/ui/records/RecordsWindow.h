#pragma once

#include "records/DatabaseWorker.h"
#include "records/LockWait.h"
#include "records/RecordStore.h"
#include "ui/records/RecordsContext.h"

#include "RecordDatabase.h"
#include "SampleFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTextBrowser>
#include <QWidget>

#include <memory>

namespace fixture {

// The main window's widgets this page uses, by their form names, on a plain widget; a station
// database in a temporary working directory; hooks that record what the page did.
class RecordsWindowTest : public RecordDatabaseTest {
protected:
    // The store the station would hand the pages: the test database's default connection.
    ::records::RecordStore store;
    // The station's records thread over a copy of that connection.
    std::unique_ptr<::records::DatabaseWorker> worker;
    // One recorded message box. Question boxes are stored here too, with the kind "ask".
    struct Message {
        QString kind; // "warn" or "inform"
        QString title;
        QString text;
    };

    void SetUp() override {
        RecordDatabaseTest::SetUp();
        startWorker();
        window = std::make_unique<QWidget>();
        for (const char* name : {"le_Serialnumber",
                                 "le_plateNo",
                                 "le_VIN",
                                 "le_VehicleOwner",
                                 "le_CheckNo",
                                 "le_length",
                                 "le_width",
                                 "le_height",
                                 "le_length_m",
                                 "le_width_m",
                                 "le_height_m",
                                 "le_LeftFender",
                                 "le_RightFender",
                                 "le_LeftFender_m",
                                 "le_RightFender_m",
                                 "le_CargoboxLength",
                                 "le_CargoboxWidth",
                                 "le_CargoboxHeight",
                                 "le_CargoboxLength_m",
                                 "le_CargoboxWidth_m",
                                 "le_CargoboxHeight_m",
                                 "le_TotalWeight",
                                 "le_TotalWeight_m",
                                 "le_AxisDis1",
                                 "le_AxisDis2",
                                 "le_AxisDis3",
                                 "le_AxisDis4",
                                 "le_AxisDis1_m",
                                 "le_AxisDis2_m",
                                 "le_AxisDis3_m",
                                 "le_AxisDis4_m",
                                 "platenumberquery",
                                 "vinquery", "lanequery"})
            add<QLineEdit>(name);
        auto* type = add<QComboBox>("cb_VehicleType");
        type->setEditable(true);
        type->addItems(
            {QString(), QStringLiteral("K33 小型轿车"), QStringLiteral("H21 中型普通货车")});
        auto* plateType = add<QComboBox>("cb_PlateNoType");
        plateType->setEditable(true);
        plateType->addItems({QStringLiteral("01"), QStringLiteral("02")});
        add<QComboBox>("cb_CheckType")
            ->addItems({QStringLiteral("在用车检测"), QStringLiteral("新车检测")});
        add<QLabel>("widget_FrontImage")->resize(160, 90);
        add<QLabel>("widget_RearImage")->resize(160, 90);
        add<QCheckBox>("cb_3d2d");
        add<QTableView>("tableView");
        add<QDateEdit>("datestart");
        add<QDateEdit>("dateend");
        add<QTextBrowser>("webView4Print");
    }
    void TearDown() override {
        window.reset();
        worker.reset();
        RecordDatabaseTest::TearDown();
    }
    // A records thread made anew copies the default connection as it stands now (reopened
    // with other options, or with a local queue attached).
    void startWorker() {
        worker.reset();
        worker = std::make_unique<::records::DatabaseWorker>(
            QString::fromLatin1(QSqlDatabase::defaultConnection), ::records::kStatementLockWait);
    }

    // Creates a child control under the given object name. The window owns it, so the returned
    // pointer is valid until TearDown.
    template <typename T> T* add(const char* name) {
        auto* w = new T(window.get());
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }
    // Finds a control by both type and name: asking for "cb_CheckType" without naming QComboBox
    // looks for a line edit and gives null. The expectation reports the missing name but doesn't
    // stop the test, so null is still returned.
    template <typename T = QLineEdit> T* widget(const char* name) const {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString text(const char* name) const { return widget(name)->text(); }
    void setText(const char* name, const QString& t) const { widget(name)->setText(t); }

    // Types a measurement into the window as the workflow leaves it.
    void enter(const records::FieldTexts& f) const {
        setText("le_Serialnumber", f.serialNumber);
        setText("le_plateNo", f.plateNo);
        widget<QComboBox>("cb_PlateNoType")->setEditText(f.plateType);
        setText("le_VIN", f.vin);
        widget<QComboBox>("cb_VehicleType")->setEditText(f.vehicleType);
        widget<QComboBox>("cb_CheckType")->setCurrentIndex(f.newVehicle ? 1 : 0);
        setText("le_VehicleOwner", f.owner);
        setText("le_CheckNo", f.checkNo);
        setText("le_length", f.length);
        setText("le_width", f.width);
        setText("le_height", f.height);
        setText("le_length_m", f.lengthM);
        setText("le_width_m", f.widthM);
        setText("le_height_m", f.heightM);
        setText("le_LeftFender", f.leftFender);
        setText("le_RightFender", f.rightFender);
        setText("le_LeftFender_m", f.leftFenderM);
        setText("le_RightFender_m", f.rightFenderM);
        setText("le_CargoboxLength", f.cargoLength);
        setText("le_CargoboxWidth", f.cargoWidth);
        setText("le_CargoboxLength_m", f.cargoLengthM);
        setText("le_CargoboxWidth_m", f.cargoWidthM);
        setText("le_TotalWeight", f.totalWeight);
        setText("le_TotalWeight_m", f.totalWeightM);
        // Index i fills control number i + 1 in both rows: i = 2 writes axleDistances[2] to
        // le_AxisDis3 and axleDistancesM[2] to le_AxisDis3_m.
        const char* const axles[] = {"le_AxisDis1", "le_AxisDis2", "le_AxisDis3", "le_AxisDis4"};
        const char* const axlesM[] = {"le_AxisDis1_m", "le_AxisDis2_m", "le_AxisDis3_m",
                                      "le_AxisDis4_m"};
        for (int i = 0; i < 4; ++i) {
            setText(axles[i], f.axleDistances[i]);
            setText(axlesM[i], f.axleDistancesM[i]);
        }
    }

    ui::records::RecordsContext context() {
        ui::records::RecordsContext c;
        c.remoteControlMode = [this] { return remote; };
        c.setStatusCode = [this](int code) { statusCodes.append(code); };
        c.userName = [] { return QStringLiteral("admin"); };
        c.passageBaseName = [this] { return path(QStringLiteral("Datas/0/R20141228_164700$")); };
        c.pictureBaseName = [] { return QStringLiteral("m42"); };
        c.replayPassage = [this](const QString& file) { replayed.append(file); };
        c.toggleQueryPage = [this] { ++queryPageToggles; };
        c.weighingEnabled = [this] { return optionsOn; };
        c.axleDistancesEnabled = [this] { return optionsOn; };
        c.fenderEnabled = [this] { return optionsOn; };
        c.cargoBoxEnabled = [this] { return optionsOn; };
        c.imageDir = [this] { return path(QStringLiteral("VMTemp")); };
        c.archiveDir = [this] { return path(QStringLiteral("DataImages")); };
        c.templatePath = [this] { return templatePath; };
        c.warn = [this](const QString& t, const QString& x) {
            messages.append({QStringLiteral("warn"), t, x});
        };
        c.inform = [this](const QString& t, const QString& x) {
            messages.append({QStringLiteral("inform"), t, x});
        };
        c.ask = [this](const QString& t, const QString& x) {
            messages.append({QStringLiteral("ask"), t, x});
            return answerYes;
        };
        c.now = [] { return QDateTime(QDate(2014, 12, 28), QTime(16, 47, 49)); };
        c.status = [this](const QString& text) { statusLines.append(text); };
        return c;
    }

    std::unique_ptr<QWidget> window;
    bool remote = false;
    bool answerYes = false; // the answer to every question box
    bool optionsOn = true;
    QString templatePath = QStringLiteral(PROFILON_SOURCE_DIR "/html/printMeasureQB.htm");
    QList<int> statusCodes;
    QList<Message> messages;
    QStringList statusLines;
    QStringList replayed;
    int queryPageToggles = 0;
};

} // namespace fixture
