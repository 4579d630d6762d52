/*
 * Builds the equipment beside the lane from one settings value and owns it from then on: the LED
 * board, two cameras, the weighing and axle-distance polls and the inspection network. Where a
 * camera address, the board library or the axle-distance port is unusable, the problem is logged
 * or kept as text and an object is created all the same, so the accessors that dereference have
 * something to return. The light curtain is only borrowed and must outlive this object.
 */
#include "station/StationDevices.h"

#include "devices/cameras/HttpCamera.h"
#include "devices/cameras/StillPicture.h"
#include "devices/led/LibraryLedSdk.h"
#include "devices/led/RecordingLedBoard.h"
#include "devices/led/SdkLedBoard.h"
#include "devices/led/SerialLedBoard.h"
#include "devices/link/SerialDevicePaths.h"
#include "network/SoapInspectionNetwork.h"
#include "settings/Setting.h"

#include "station/StationLog.h"

namespace station {

namespace {

std::unique_ptr<devices::LaneCamera> makeCamera(const DeviceSettings& s, const QString& address, int number) {
    // The cameras' still pictures come over HTTP; a camera without a usable address takes none.
    const QUrl url = devices::cameras::stillPictureUrl(s.cameraUrl, address);
    // An unusable address is only logged. The camera is still built, because camera() and
    // checkCameras() dereference both slots without a null check.
    if (!url.isValid())
        qCWarning(lcStation) << "camera" << number << "has no usable address; it takes no pictures";
    return std::make_unique<devices::cameras::HttpCamera>(url, s.cameraUser, s.cameraPassword);
}

} // namespace

StationDevices::StationDevices(const engine::StationConfig& config, const DeviceSettings& settings,
                               std::function<void(const QString&)> statusLine,
                               devices::instruments::AxleDistancePoll::LanePosition lanePosition,
                               devices::instruments::LightCurtainReader& lightCurtain)
    : lightCurtain_(lightCurtain) {
    // The serial board is spoken to directly. The SDK board goes through the maker's library;
    // without it the board is the station's own window where one is asked for, and otherwise
    // not connected at all, which the operator is told at switch-on.
    const auto ledKind = devices::ledKindOfType(settings.ledType);
    // statusLine is moved away in whichever SDK branch runs, so it must not be used after this
    // block. The serial and recording boards do not get it.
    if (ledKind == devices::LedBoard::Kind::Serial) {
        ledBoard_ = std::make_unique<devices::SerialLedBoard>(settings.ledPort, settings.ledBaudrate,
                                                              devices::link::iniPortPaths(config.iniPath));
    } else if (ledKind == devices::LedBoard::Kind::Sdk) {
        QString why;
        // An empty path skips the load and leaves ledSdk_ null, just as a failed load does; the
        // last branch tells the two apart for the operator's text.
        if (!settings.ledSdkLibrary.isEmpty())
            ledSdk_ = devices::led::LibraryLedSdk::open(settings.ledSdkLibrary, &why);
        if (ledSdk_) {
            qCInfo(lcStation).noquote() << "LED board: the maker's library" << settings.ledSdkLibrary;
            // The board gets the library object by reference, so ledSdk_, like ledBoardState_, is
            // declared before ledBoard_ and is destroyed after it. Keep that order.
            ledBoard_ = std::make_unique<devices::SdkLedBoard>(*ledSdk_, std::move(statusLine));
        } else if (settings.ledShowBoard) {
            ledBoardState_ = std::make_unique<devices::led::LedBoardState>();
            ledBoard_ = std::make_unique<devices::SdkLedBoard>(*ledBoardState_, std::move(statusLine));
        } else {
            if (settings.ledSdkLibrary.isEmpty()) {
                ledProblem_ = QStringLiteral("LED屏种类1需要厂家的控制库（%1），LED屏未连接")
                                  .arg(settings::key(settings::SettingId::LedSdkLibrary));
            } else {
                qCWarning(lcStation).noquote() << "LED board: the maker's library does not load:" << why;
                ledProblem_ = QStringLiteral("LED屏厂家控制库无法加载（%1），LED屏未连接").arg(settings.ledSdkLibrary);
            }
            // Built without a library so that ledBoard() still has an object to return;
            // ledProblem_ holds the reason.
            ledBoard_ = std::make_unique<devices::SdkLedBoard>(std::move(statusLine));
        }
    } else {
        ledBoard_ = std::make_unique<devices::RecordingLedBoard>(ledKind);
    }
    cameras_[0] = makeCamera(settings, settings.frontCameraAddress, 1);
    cameras_[1] = makeCamera(settings, settings.rearCameraAddress, 2);
    weighing_ = std::make_unique<devices::instruments::WeightPoll>(devices::link::iniPortPaths(config.iniPath));
    axleDistances_ = std::make_unique<devices::instruments::AxleDistancePoll>(
        devices::link::iniPortPaths(config.iniPath), std::move(lanePosition));
    // The poll exists even when the setting is off, and the && then leaves the port untouched. A
    // failed open does not stop start-up.
    if (settings.axleDistances && !axleDistances_->open(settings.axleDistancePort, settings.axleDistanceBaudrate))
        qCWarning(lcStation) << "axle-distance instrument: port" << settings.axleDistancePort << "does not open";
    network_ = std::make_unique<network::SoapInspectionNetwork>(settings.service);
}

StationDevices::~StationDevices() = default;

void StationDevices::setLineObserver(std::function<void(bool present, const QString& text)> observer) {
    lightCurtain_.setLineObserver(observer);
    // The cast gives null for the SDK and recording boards, and then only the curtain reports to
    // the observer. The call above passes a copy, not a move, because the observer may be needed
    // again here.
    if (auto* serialBoard = dynamic_cast<devices::SerialLedBoard*>(ledBoard_.get()))
        serialBoard->setLineObserver(observer);
}

} // namespace station
