/*
 * Copies the LED, camera, web service and axle distance settings into one plain DeviceSettings
 * value. The result is a snapshot: a setting changed later does not reach it, and a caller has to
 * build a new one to see the change.
 */
#include "ui/mainwindow/StationFromSettings.h"

#include "ui/settings/SettingsStore.h"

#include <algorithm>

namespace ui::mainwindow {

using ui::settings::SettingId;

station::DeviceSettings deviceSettings(const ui::settings::SettingsStore& settings) {
    station::DeviceSettings d;
    d.ledType = settings.number(SettingId::LedType);
    d.ledPort = settings.number(SettingId::LedPort);
    d.ledBaudrate = settings.number(SettingId::LedBaudrate);
    d.ledSdkLibrary = settings.text(SettingId::LedSdkLibrary);
    // Stored as a number: 0 is off, and any other value, negative ones included, is on.
    d.ledShowBoard = settings.number(SettingId::LedShowBoard) != 0;
    d.cameraUrl = settings.effective(SettingId::CameraUrl).toString();
    d.frontCameraAddress = settings.effective(SettingId::FrontCameraIP).toString();
    d.rearCameraAddress = settings.effective(SettingId::RearCameraIP).toString();
    d.cameraUser = settings.effective(SettingId::CameraUser).toString();
    d.cameraPassword = settings.effective(SettingId::CameraPassword).toString();
    d.service.url = settings.text(SettingId::Endpoint).toLatin1();
    d.service.jkxlh = settings.text(SettingId::Jkxlh).toLatin1();
    d.service.namespaceUri = settings.text(SettingId::ServiceNamespace).toUtf8();
    // One setting feeds all three timeouts, with a floor of one second: 0 or -5 becomes 1, while
    // 30 stays 30 for connect, send and receive.
    d.service.connectTimeoutSeconds = d.service.sendTimeoutSeconds = d.service.receiveTimeoutSeconds =
        std::max(1, settings.number(SettingId::NetworkTimeout));
    d.axleDistances = settings.flag(SettingId::CheckAxisDistance);
    d.axleDistancePort = settings.number(SettingId::AxisDistancePort);
    d.axleDistanceBaudrate = settings.number(SettingId::AxisDistanceBaud);
    return d;
}

} // namespace ui::mainwindow
