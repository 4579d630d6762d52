/*
 * Keeps logins in memory, keyed by a random token, so they end with the process. open makes an
 * entry, user looks it up and restarts its idle time on a hit, and close drops it; callers pass in
 * the current time. accountAccepts stands apart: it checks a name and password against the
 * database and creates no session.
 */
#include "tools/office/Sessions.h"

#include "app/PasswordDigest.h"

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace office {

QString Sessions::open(const QString& user, const QDateTime& now) {
    QByteArray bytes(32, Qt::Uninitialized);
    // 32 bytes are filled as 8 words of 4 bytes; a length that is not a multiple of 4 would leave
    // uninitialised bytes at the end.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()),
                                          bytes.size() / int(sizeof(quint32)));
    const QString token = QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    sessions_.insert(token, {user, now});
    return token;
}

std::optional<QString> Sessions::user(const QString& token, const QDateTime& now) {
    const auto it = sessions_.find(token);
    if (token.isEmpty() || it == sessions_.end())
        return std::nullopt;
    // Exactly 43200 idle seconds still pass; 43201 erase the entry.
    if (it->lastSeen.secsTo(now) > kIdleSeconds) {
        sessions_.erase(it);
        return std::nullopt;
    }
    it->lastSeen = now;
    return it->user;
}

void Sessions::close(const QString& token) {
    sessions_.remove(token);
}

QByteArray Sessions::setCookie(const QString& token) {
    return QByteArray(kSessionCookie) + '=' + token.toLatin1() +
           "; Path=/; HttpOnly; SameSite=Strict";
}

QByteArray Sessions::clearCookie() {
    return QByteArray(kSessionCookie) + "=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0";
}

bool accountAccepts(const QString& connection, const QString& name, const QString& password) {
    if (name.isEmpty())
        return false;
    // With false, Qt does not open a closed connection here; the query then fails and the login is
    // denied.
    QSqlQuery q(QSqlDatabase::database(connection, false));
    q.prepare(QStringLiteral("select password from USERS where name = ?"));
    q.addBindValue(name);
    if (!q.exec())
        return false;
    // The first account of the name, as the station's own login takes it.
    return q.next() && app::passwordMatches(q.value(0).toString(), password);
}

} // namespace office
