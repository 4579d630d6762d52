#include "ui/login/PasswordCheck.h"

#include "app/PasswordDigest.h"
#include "ui/login/LoginLog.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace ui::login {

PasswordCheckResult checkPassword(const QString& name, const QString& password,
                                  const QSqlDatabase& db) {
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("SELECT * FROM USERS WHERE name = ? "))) {
        qCWarning(lcLogin) << "user query cannot be prepared:" << query.lastError().text();
        return {};
    }
    query.addBindValue(name);
    if (!query.exec()) {
        qCWarning(lcLogin) << "user query failed:" << query.lastError().text();
        return {};
    }
    if (!query.next())
        return {PasswordVerdict::UnknownName, 0, {}};
    if (query.value(2).toString() != app::passwordDigest(password))
        return {PasswordVerdict::WrongPassword, 0, {}};
    return {PasswordVerdict::Accepted, query.value(0).toInt(), query.value(3).toString()};
}

} // namespace ui::login
