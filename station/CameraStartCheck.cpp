/*
 * Asks both lane cameras for a check, gathers the two answers in a shared record and, once the
 * second is in, turns them into a list of faults for the caller. The answers may arrive in either
 * order; the list is always front before rear.
 */
#include "station/CameraStartCheck.h"

#include "station/StationLog.h"
#include "station/StatusCodes.h"

#include <memory>
#include <optional>

namespace station {

std::vector<CameraFault> cameraStartFaults(devices::CameraCheck front, devices::CameraCheck rear) {
    using devices::CameraCheck;
    std::vector<CameraFault> faults;
    // Front Ok with rear NotConfigured therefore gives an empty list.
    const auto failed = [](CameraCheck c) {
        return c != CameraCheck::Ok && c != CameraCheck::NotConfigured;
    };
    if (failed(front))
        faults.push_back({1, status::kCamera1Failed,
                          QStringLiteral("一号相机连接失败，请检查连接是否正常，电源是否开启？"),
                          front});
    if (failed(rear))
        faults.push_back({2, status::kCamera2Failed,
                          QStringLiteral("二号相机连接失败，请检查连接是否正常，电源是否开启？"),
                          rear});
    return faults;
}

void checkCameras(devices::LaneCamera& front, devices::LaneCamera& rear, CameraCheckDone done) {
    struct Pending {
        std::optional<devices::CameraCheck> results[2];
        CameraCheckDone done;
    };
    // Shared by both callbacks, since checkCameras may return before either camera has answered.
    // There is no lock, so both answers must arrive on the same thread.
    auto pending = std::make_shared<Pending>();
    pending->done = std::move(done);
    const auto answered = [pending](int index, devices::CameraCheck check) {
        if (check != devices::CameraCheck::Ok)
            qCWarning(lcStation) << "camera" << index + 1 << "failed its check at switch-on:"
                                 << devices::cameraCheckName(check);
        pending->results[index] = check;
        // The first answer stops here because the other result is still unset; so does a repeated
        // answer after done has been handed over.
        if (!pending->results[0] || !pending->results[1] || !pending->done)
            return;
        // Taken out and cleared before the call, so that done cannot run twice, even if it leads
        // back here.
        const auto finish = std::move(pending->done);
        pending->done = nullptr;
        finish(cameraStartFaults(*pending->results[0], *pending->results[1]));
    };
    front.check([answered](devices::CameraCheck c) { answered(0, c); });
    rear.check([answered](devices::CameraCheck c) { answered(1, c); });
}

} // namespace station
