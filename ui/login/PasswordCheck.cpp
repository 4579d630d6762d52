#include "ui/login/PasswordCheck.h"

#include "app/PasswordDigest.h"
#include "ui/login/LoginLog.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace ui::login {

namespace {

// The password was just proven right, so an old-form row can be given the current form. The
// row is only replaced if it still holds what was checked; a failure leaves the old form,
// which keeps working, and does not stand in the way of the login.
void upgradeStoredPassword(int id, const QString& checked, const QString& password,
                           const QSqlDatabase& db) {
    QSqlQuery update(db);
    update.prepare(QStringLiteral("update USERS set password = ? where id = ? and password = ?"));
    update.addBindValue(app::hashPassword(password));
    update.addBindValue(id);
    update.addBindValue(checked);
    if (!update.exec())
        qCWarning(lcLogin) << "password of user" << id
                           << "not brought to the current form:" << update.lastError().text();
    else if (update.numRowsAffected() > 0)
        qCInfo(lcLogin) << "password of user" << id << "brought to the current form";
}

} // namespace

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
    const int id = query.value(0).toInt();
    const QString stored = query.value(2).toString();
    const QString permission = query.value(3).toString();
    query.finish();
    if (!app::passwordMatches(stored, password))
        return {PasswordVerdict::WrongPassword, 0, {}};
    if (app::passwordNeedsRehash(stored))
        upgradeStoredPassword(id, stored, password, db);
    return {PasswordVerdict::Accepted, id, permission};
}

} // namespace ui::login
