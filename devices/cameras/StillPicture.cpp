#include "devices/cameras/StillPicture.h"

namespace devices::cameras {

QUrl stillPictureUrl(const QString& pattern, const QString& address) {
    const QString host = address.trimmed();
    // The address names a host (and port); anything that would change the path or the query
    // is not an address.
    if (host.isEmpty() || host.contains(QLatin1Char('/')) || host.contains(QLatin1Char('?')) ||
        host.contains(QLatin1Char('#')) || host.contains(QLatin1Char('@')))
        return {};
    const QUrl url(QString(pattern).replace(QLatin1String("%1"), host), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return {};
    return url;
}

bool looksLikeJpeg(const QByteArray& body) {
    return body.size() > 3 && static_cast<unsigned char>(body[0]) == 0xFF &&
           static_cast<unsigned char>(body[1]) == 0xD8 && static_cast<unsigned char>(body[2]) == 0xFF;
}

} // namespace devices::cameras
