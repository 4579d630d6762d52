#pragma once

// A simulated IP camera: answers "GET /snapshot.jpg" with a JPEG of what it sees now, and asks
// for the login first (HTTP Basic authentication), as the station's cameras do. Anything else
// gets 404; a request that does not end within 8 KiB is cut off.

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

class CameraServer : public QObject {
    Q_OBJECT
public:
    // picture: the JPEG of the moment; user and password: the login the camera asks for.
    CameraServer(QString user, QString password, std::function<QImage()> picture,
                 QObject* parent = nullptr);

    bool listen(QString* error);
    QString address() const; // "127.0.0.1:port"
    int served() const { return served_; }

private:
    void accept();

    QTcpServer server_;
    QByteArray login_; // "Basic " + base64(user:password)
    std::function<QImage()> picture_;
    int served_ = 0;
};

} // namespace lanesim
