#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

namespace office {

inline constexpr const char* kSessionCookie = "profilon_office";

// Who logged in to the office from a non-local address, by an unguessable token in a cookie
// that scripts cannot read (HttpOnly) and other sites cannot send (SameSite=Strict). Sessions
// end after a working day without a request.
class Sessions {
public:
    QString open(const QString& user, const QDateTime& now);
    std::optional<QString> user(const QString& token, const QDateTime& now);
    void close(const QString& token);

    static QByteArray setCookie(const QString& token);
    static QByteArray clearCookie();

    static constexpr qint64 kIdleSeconds = 12 * 3600;

private:
    struct Session {
        QString user;
        QDateTime lastSeen;
    };
    QHash<QString, Session> sessions_;
};

// The station's accounts decide: the name and the password digest of USERS, as the station's
// own login checks them. True when they match.
bool accountAccepts(const QString& connection, const QString& name, const QString& password);

} // namespace office
