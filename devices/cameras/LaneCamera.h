#pragma once

#include <QString>
#include <QStringList>

namespace devices {

// One of the two lane cameras: takes a still picture into a JPEG file when asked.
class LaneCamera {
public:
    virtual ~LaneCamera() = default;
    // Connected at start-up (the design's non-zero handle).
    virtual bool isOpen() const = 0;
    // Writes the current picture to path; false when no picture was taken.
    virtual bool capture(const QString& path) = 0;
};

// A camera that only notes what it was asked: it is open, takes no picture, and keeps the
// requested paths. It stands in until the camera link is attached.
class RecordingCamera : public LaneCamera {
public:
    bool isOpen() const override { return true; }
    bool capture(const QString& path) override {
        requests_ << path;
        return false;
    }
    const QStringList& requests() const { return requests_; }

private:
    QStringList requests_;
};

} // namespace devices
