#pragma once

// A lane camera reached over HTTP: each still picture is one GET of a configurable URL on the
// camera's address. The login goes as HTTP authentication when the camera asks for it, Basic or
// Digest as the camera demands (Qt's authenticator answers either), and is never logged. A
// camera that does not answer within the time-out gives no picture.

#include "devices/cameras/LaneCamera.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

namespace devices::cameras {

class HttpCamera : public QObject, public LaneCamera {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 3000;

    HttpCamera(QUrl url, QString user, QString password, int timeoutMs = kDefaultTimeoutMs,
               QObject* parent = nullptr);

    bool isOpen() const override { return url_.isValid(); }
    void capture(PictureDone done) override;
    void check(CheckDone done) override;
    const QUrl& url() const { return url_; }

private:
    using Fetched = std::function<void(CameraCheck, const QByteArray& jpeg)>;
    void fetch(Fetched done);

    QUrl url_;
    QString user_, password_;
    int timeoutMs_;
    QNetworkAccessManager network_;
};

} // namespace devices::cameras
