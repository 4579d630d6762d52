#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace devices {

// One of the two lane cameras: takes a still picture when asked. Pictures arrive later, on
// the thread that asked, so a camera that does not answer never holds the window up.
class LaneCamera {
public:
    // The JPEG bytes of the picture, or empty when none was taken.
    using PictureDone = std::function<void(QByteArray jpeg)>;

    virtual ~LaneCamera() = default;
    // Configured and usable (the design's non-zero handle).
    virtual bool isOpen() const = 0;
    // Takes a still picture; done is called exactly once.
    virtual void capture(PictureDone done) = 0;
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
    int requests() const { return requests_; }

private:
    int requests_ = 0;
};

} // namespace devices
