/*
 * Fetches still pictures over HTTP and sorts each outcome into a CameraCheck. Both capture() and
 * check() go through fetch(), and each passes on just the half of the result its caller wants. The
 * login is supplied by the authentication handler set up in the constructor, whose refusal comes
 * back to fetch() as a reply error.
 */
#include "devices/cameras/HttpCamera.h"

#include "devices/cameras/StillPicture.h"

#include <QAuthenticator>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>

Q_LOGGING_CATEGORY(lcCamera, "profilon.devices.camera")

namespace devices::cameras {
namespace {
// A still picture is a few hundred kilobytes; anything far larger is not one.
constexpr qint64 kMaxPictureBytes = 16 * 1024 * 1024;
} // namespace

HttpCamera::HttpCamera(QUrl url, QString user, QString password, int timeoutMs, QObject* parent)
    : QObject(parent), url_(std::move(url)), user_(std::move(user)), password_(std::move(password)),
      timeoutMs_(timeoutMs) {
    connect(&network_, &QNetworkAccessManager::authenticationRequired, this,
            [this](QNetworkReply* reply, QAuthenticator* auth) {
                // Asked once per request: a second ask means the login was refused.
                if (reply->property("authenticated").toBool())
                    return;
                // The mark lives on the reply, so each request gets its own single try. On a
                // second ask the authenticator is left unfilled, and the request ends with the
                // error that becomes LoginRefused.
                reply->setProperty("authenticated", true);
                auth->setUser(user_);
                auth->setPassword(password_);
            });
}

void HttpCamera::capture(PictureDone done) {
    fetch([done = std::move(done)](CameraCheck, const QByteArray& jpeg) { done(jpeg); });
}

void HttpCamera::check(CheckDone done) {
    fetch([done = std::move(done)](CameraCheck check, const QByteArray&) { done(check); });
}

void HttpCamera::fetch(Fetched done) {
    if (!url_.isValid()) {
        // Here done runs before fetch() returns, whereas network outcomes arrive later from the
        // event loop.
        done(CameraCheck::NotConfigured, {});
        return;
    }
    QNetworkRequest request(url_);
    request.setTransferTimeout(timeoutMs_);
    QNetworkReply* reply = network_.get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // The limit is 16,777,216 bytes; one byte more aborts the transfer, which then finishes
        // with an error and is reported as NoAnswer.
        if (received > kMaxPictureBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, done = std::move(done)] {
        // The reply is still emitting its signal, so it must not be deleted directly; it stays
        // readable until this handler returns.
        reply->deleteLater();
        const QString where = url_.toDisplayString(QUrl::RemoveUserInfo);
        if (reply->error() != QNetworkReply::NoError) {
            qCWarning(lcCamera).noquote() << "camera" << where << "gave no picture:" << reply->errorString();
            // A refused login is the one failure the operator can mend in the settings.
            done(reply->error() == QNetworkReply::AuthenticationRequiredError ? CameraCheck::LoginRefused
                                                                              : CameraCheck::NoAnswer,
                 {});
            return;
        }
        const QByteArray body = reply->readAll();
        // A successful reply can still carry something else, such as an HTML page.
        if (!looksLikeJpeg(body)) {
            qCWarning(lcCamera).noquote() << "camera" << where << "answered" << body.size()
                                          << "bytes that are not a JPEG picture";
            done(CameraCheck::NotAPicture, {});
            return;
        }
        done(CameraCheck::Ok, body);
    });
}

} // namespace devices::cameras
