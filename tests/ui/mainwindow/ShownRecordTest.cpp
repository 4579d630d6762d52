#include "WindowFixture.h"

#include "tests/support/DemonstrationRecords.h"

#include <QComboBox>

namespace {

class ShownRecordTest : public fixture::WindowTest {
protected:
    // Local operation with side-guard and cargo-box measurement on: a truck type enables both
    // field groups.
    void SetUp() override {
        fixture::WindowTest::SetUp();
        userStore_->setValue(QStringLiteral("V1.0/ConnectNetmode"), QStringLiteral("0"));
        userStore_->setValue(QStringLiteral("V1.0/MeasureFender"), true);
        userStore_->setValue(QStringLiteral("V1.0/MeasureCargobox"), true);
        fixture::insertDemonstrationRecords();
        loginAsUser();
    }
    QStringList editableStandardFields() {
        QStringList editable;
        for (const char* name :
             {"le_length", "le_width", "le_height", "le_LeftFender", "le_RightFender",
              "le_CargoboxLength", "le_CargoboxWidth", "le_CargoboxHeight", "le_TotalWeight",
              "le_AxisDis1", "le_AxisDis2", "le_AxisDis3", "le_AxisDis4", "le_VehicleOwner"}) {
            if (child<QLineEdit>(name)->isEnabled())
                editable << QString::fromLatin1(name);
        }
        return editable;
    }
};

// Showing a stored record writes its type into the type box, and a type change enables the
// side-guard and cargo-box fields of a truck: on a shown record they must stay read-only, so the
// printed report is the stored one.
TEST_F(ShownRecordTest, shownTruckRecord_keepsItsStandardValuesReadOnly) {
    // A truck type enables its groups on a live measurement.
    window().vehicleTypes().VehicleTypeChange(QStringLiteral("H21 中型普通货车"));
    ASSERT_TRUE(child<QLineEdit>("le_LeftFender")->isEnabled());
    ASSERT_TRUE(child<QLineEdit>("le_CargoboxHeight")->isEnabled());

    // The newest record: the demonstration row of an H21 truck.
    ASSERT_TRUE(lookUp([](ui::records::RecordsController& records) { records.goback(); }));
    ASSERT_EQ(child<QComboBox>("cb_VehicleType")->currentText(),
              QStringLiteral("H21 中型普通货车"));
    EXPECT_EQ(child<QLineEdit>("le_LeftFender")->text(), QStringLiteral("610"));
    EXPECT_EQ(editableStandardFields(), QStringList());

    // Any later type change while the record is on show leaves them locked.
    window().vehicleTypes().VehicleTypeChange(QStringLiteral("H11 重型普通货车"));
    EXPECT_EQ(editableStandardFields(), QStringList());
}

} // namespace
