/*
 * Keeps three things in step with the calibration settings: the page's own copy of the values, the
 * engine and the drawn lane. The constructor fills the copy from the store, hands the live scans
 * to the three units and the view, and connects the store's applied signal, so later edits arrive
 * one value at a time in calibrationChanged. The buttons change how the view shows the lane and
 * whether scans are watched. The destructor takes the scans pointer back, so the engine and the
 * view must still exist when the page goes.
 */
#include "ui/mainwindow/CalibrationPage.h"

#include "engine/LiveScans.h"
#include "engine/Profilon.h"
#include "ui/mainwindow/MainWindowLog.h"
#include "ui/settings/SettingsStore.h"
#include "view3d/CalibrationProjection.h"
#include "view3d/GLWidgetCalibration.h"

#include <QAbstractButton>
#include <QSpinBox>

namespace ui::mainwindow {

using ui::settings::SettingId;

// The choice goes by the kind of control alone: giving another setting a spin box in the key table
// would also send it into shown_ and the engine's calibration.
bool isCalibrationValue(SettingId id) {
    return ui::settings::keyInfo(id).control == ui::settings::Control::SpinBox;
}

CalibrationPage::CalibrationPage(const Controls& controls, engine::Profilon& engine,
                                 ui::settings::SettingsStore& store, engine::LiveScans& scans,
                                 QObject* parent)
    : QObject(parent), controls_(controls), engine_(engine), scans_(scans) {
    for (const ui::settings::KeyInfo& key : ui::settings::keyTable())
        if (isCalibrationValue(key.id))
            shown_.set(key.id, store.number(key.id));
    // The running units show their scans here while the live display is on.
    engine_.leftUnit().setLiveScans(&scans_);
    engine_.rightUnit().setLiveScans(&scans_);
    engine_.frontUnit().setLiveScans(&scans_);
    if (controls_.view != nullptr) {
        controls_.view->setCalibration(shown_);
        controls_.view->setLiveScans(&scans_);
    }
    connect(&store, &ui::settings::SettingsStore::applied, this,
            &CalibrationPage::calibrationChanged);
    if (controls_.startCalibration != nullptr)
        connect(controls_.startCalibration, &QAbstractButton::clicked, this,
                &CalibrationPage::StartCalibration);
    // Switching between two exclusive radio buttons emits toggled on both, so one click runs both
    // slots. That is why they look at the side button's state and not at their argument.
    if (controls_.sideScanner != nullptr)
        connect(controls_.sideScanner, &QAbstractButton::toggled, this,
                &CalibrationPage::setSideSetting);
    if (controls_.frontScanner != nullptr)
        connect(controls_.frontScanner, &QAbstractButton::toggled, this,
                &CalibrationPage::setFrontSetting);
}

CalibrationPage::~CalibrationPage() {
    // Nothing shows scans once the page is gone.
    engine_.leftUnit().setLiveScans(nullptr);
    engine_.rightUnit().setLiveScans(nullptr);
    engine_.frontUnit().setLiveScans(nullptr);
    if (controls_.view != nullptr)
        controls_.view->setLiveScans(nullptr);
}

void CalibrationPage::calibrationChanged(SettingId id, const QVariant& value) {
    if (!isCalibrationValue(id))
        return;
    const int v = value.toInt();
    shown_.set(id, v);
    engine_.setCalibrationValue(id, v);
    if (controls_.view != nullptr)
        controls_.view->setCalibration(shown_);
    // The units keep a lateral offset of their own beside the engine's calibration, so these two
    // values have to be delivered twice.
    if (id == SettingId::OffsetLeft)
        engine_.leftUnit().setLateralOffset(v);
    else if (id == SettingId::OffsetRight)
        engine_.rightUnit().setLateralOffset(v);
    qCDebug(lcMainWindow).noquote() << "calibration" << ::settings::name(id) << "=" << v;
}

// The click has already flipped the checkable button, so its state is the wanted one. Without a
// view the watching flag is set on the scans directly.
void CalibrationPage::StartCalibration() {
    const bool on = controls_.startCalibration != nullptr && controls_.startCalibration->isChecked();
    if (controls_.view != nullptr)
        controls_.view->setLiveDisplay(on);
    else
        scans_.setWatching(on);
    if (controls_.startCalibration != nullptr)
        controls_.startCalibration->setText(QString::fromUtf8(on ? kPauseText : kStartText));
}

void CalibrationPage::setSideSetting(bool) {
    const bool side = controls_.sideScanner != nullptr && controls_.sideScanner->isChecked();
    if (controls_.view == nullptr)
        return;
    controls_.view->setSideLayout(side);
    controls_.view->setScale(side ? view3d::kSideScale : view3d::kFrontScale);
}

void CalibrationPage::setFrontSetting(bool) {
    const bool side = controls_.sideScanner != nullptr && controls_.sideScanner->isChecked();
    if (controls_.view == nullptr)
        return;
    controls_.view->setSideLayout(side);
    if (side) {
        controls_.view->setScale(view3d::kSideScale);
        return;
    }
    // Without the spin box the zoom is worked out for a start of 0. The centre is moved for the
    // front layout alone.
    const view3d::FrontZoom zoom =
        view3d::frontZoom(controls_.front2Start != nullptr ? controls_.front2Start->value() : 0);
    controls_.view->setScale(zoom.scale);
    controls_.view->setCentreX(static_cast<float>(zoom.centreX));
}

} // namespace ui::mainwindow
