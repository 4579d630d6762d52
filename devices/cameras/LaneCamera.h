#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace devices {

// What asking a camera for a picture showed about it.
enum class CameraCheck {
    Ok,            // a picture came
    NotConfigured, // no usable address: the design's camera without a handle
    NoAnswer,      // unreachable, refused, or nothing within the time-out
    LoginRefused,  // the camera turned the configured login down
    NotAPicture,   // it answered, but not with a picture
};
const char* cameraCheckName(CameraCheck check);

// One of the two lane cameras: takes a still picture when asked. Pictures arrive later, on
// the thread that asked, so a camera that does not answer never holds the window up.
class LaneCamera {
public:
    // The JPEG bytes of the picture, or empty when none was taken.
    using PictureDone = std::function<void(QByteArray jpeg)>;
    using CheckDone = std::function<void(CameraCheck)>;

    virtual ~LaneCamera() = default;
    // Configured and usable (the design's non-zero handle).
    virtual bool isOpen() const = 0;
    // Takes a still picture; done is called exactly once.
    virtual void capture(PictureDone done) = 0;
    // Asks for one picture to learn whether the camera works; done is called exactly once.
    // Cameras that cannot tell why they gave none answer NoAnswer.
    virtual void check(CheckDone done) {
        if (!isOpen()) {
            done(CameraCheck::NotConfigured);
            return;
        }
        capture([done = std::move(done)](const QByteArray& jpeg) {
            done(jpeg.isEmpty() ? CameraCheck::NoAnswer : CameraCheck::Ok);
        });
    }
};

// A camera that only counts what it was asked: it is open and takes no picture. It stands in
// where no camera is configured.
class RecordingCamera : public LaneCamera {
public:
    bool isOpen() const override { return true; }
    void capture(PictureDone done) override {
        ++requests_;
        done({});
    }
    // Nothing to check: it stands in where no camera is.
    void check(CheckDone done) override { done(CameraCheck::NotConfigured); }
    int requests() const { return requests_; }

private:
    int requests_ = 0;
};

} // namespace devices
