#include "ModalAnswerer.h"
#include "WindowFixture.h"

#include "engine/Profilon.h"
#include "ui/workflow/MeasurementWorkflow.h"

#include <QCheckBox>
#include <QToolButton>

namespace {

class SettingsEffectsTest : public fixture::WindowTest {};

// In inspection-network mode the owner and the registered values come from the network, so the
// window starts with those fields disabled; in local mode the operator types them.
TEST_F(SettingsEffectsTest, connectNetmodeAtStart_disablesOwnerAndStandardValues) {
    const struct {
        const char* stored; // "V1.0/ConnectNetmode"; nullptr = never set (default on)
        bool enabled;
    } cases[] = {{nullptr, false}, {"1", false}, {"0", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "unset");
        if (c.stored)
            userStore_->setValue(QStringLiteral("V1.0/ConnectNetmode"),
                                 QString::fromLatin1(c.stored));
        loginAsUser();
        window_ = makeWindow();
        for (const char* name :
             {"le_VehicleOwner", "le_length", "le_width", "le_height", "le_TotalWeight",
              "le_AxisDis1", "le_AxisDis2", "le_AxisDis3", "le_AxisDis4"})
            EXPECT_EQ(child<QLineEdit>(name)->isEnabled(), c.enabled) << name;
        // The side-guard and cargo-box values follow the vehicle type (none chosen yet).
        for (const char* name : {"le_LeftFender", "le_RightFender", "le_CargoboxLength",
                                 "le_CargoboxWidth", "le_CargoboxHeight"})
            EXPECT_FALSE(child<QLineEdit>(name)->isEnabled()) << name;
        // The vehicle's own data stays editable in both modes.
        EXPECT_TRUE(child<QLineEdit>("le_plateNo")->isEnabled());
    }
}

// "计算挂车销轴距" reaches the engine's pin search with the next switch-on, as stored and after
// each toggle: the cycle opens the light curtain with the lane (here no lane comes up, which
// leaves the choice made).
TEST_F(SettingsEffectsTest, pinPositionSetting_opensTheLightCurtainAtTheNextSwitchOn) {
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored on" : "stored off");
        userStore_->setValue(QStringLiteral("V1.0/AxisMeasurePinPos"), stored);
        loginAsAdministrator();
        window_ = makeWindow();
        auto* box = child<QCheckBox>("cb_MeasurePinPos");
        ASSERT_EQ(box->isChecked(), stored);
        for (const bool on : {stored, !stored, stored}) {
            box->setChecked(on);
            fixture::ModalAnswerer answerer;
            child<QToolButton>("tb_SystemInit")->click();
            ASSERT_FALSE(window().workflow().systemStarted()) << "a lane came up in a test without one";
            EXPECT_EQ(window().engine().lightCurtainEnabled(), on);
        }
    }
}

} // namespace
