#pragma once

// A simulated IP camera: answers "GET /snapshot.jpg" with a JPEG of what it sees now, and asks
// for the login first, by HTTP Basic authentication or, as most IP cameras do, by Digest
// authentication (RFC 7616 with MD5 and qop "auth", RFC 2069 answers without qop accepted).
// Anything else gets 404; a request that does not end within 8 KiB is cut off.

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <functional>

namespace lanesim {

// The answer to one HTTP request, as bytes; pure, for the tests.
QByteArray cameraAnswer(const QByteArray& request, const QByteArray& expectedLogin,
                        const std::function<QByteArray()>& picture);

// The login a Digest camera asks for: its realm and the nonce it hands out (one per camera,
// kept for its life, so a client may reuse it with a growing nonce count).
struct DigestLogin {
    QByteArray user, password;
    QByteArray realm = "lanesim camera";
    QByteArray nonce;
};
// Whether an Authorization header value ("Digest username=..., response=...") proves the
// login for a request of method to uri.
bool digestLoginMatches(const QByteArray& authorization, const QByteArray& method,
                        const QByteArray& uri, const DigestLogin& login);
QByteArray cameraAnswer(const QByteArray& request, const DigestLogin& login,
                        const std::function<QByteArray()>& picture);

enum class CameraAuth { Basic, Digest };

class CameraServer : public QObject {
    Q_OBJECT
public:
    // picture: the JPEG of the moment; user and password: the login the camera asks for.
    CameraServer(QString user, QString password, std::function<QImage()> picture,
                 QObject* parent = nullptr, CameraAuth auth = CameraAuth::Basic);

    bool listen(QString* error);
    QString address() const; // "127.0.0.1:port"
    int served() const { return served_; }

private:
    void accept();

    QTcpServer server_;
    CameraAuth auth_;
    QByteArray login_; // "Basic " + base64(user:password)
    DigestLogin digest_;
    std::function<QImage()> picture_;
    int served_ = 0;
};

} // namespace lanesim
