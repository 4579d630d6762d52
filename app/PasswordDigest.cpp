#include "app/PasswordDigest.h"

#include <QCryptographicHash>

namespace app {

QString passwordDigest(const QString& password) {
    const QByteArray digest =
        QCryptographicHash::hash(password.toLocal8Bit(), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex());
}

} // namespace app
