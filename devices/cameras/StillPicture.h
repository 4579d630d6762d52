#pragma once

// The HTTP side of a lane camera, as pure functions: where its still picture is fetched, and
// whether an answer is a picture.

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace devices::cameras {

// The address of the still picture: "%1" in pattern is the camera's address ("192.168.1.31",
// or "host:port"). Invalid (empty) when the result is not an http(s) URL with a host.
QUrl stillPictureUrl(const QString& pattern, const QString& address);

// A JPEG starts with its start-of-image marker and a segment marker.
bool looksLikeJpeg(const QByteArray& body);

} // namespace devices::cameras
