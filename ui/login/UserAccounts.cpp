#include "ui/login/UserAccounts.h"

#include "app/PasswordDigest.h"
#include "ui/login/LoginLog.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <optional>

namespace ui::login {

namespace {

// An id is a whole number; anything else names no row. Parsing it here (instead of binding the
// typed text) keeps variants such as "01001" from slipping past the protection of 1001.
std::optional<int> parseId(const QString& text) {
    bool ok = false;
    const int id = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return id;
}

// nullopt when the query failed (logged).
std::optional<bool> idExists(int id, const QSqlDatabase& db) {
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT * FROM USERS WHERE id = ? "));
    query.addBindValue(id);
    if (!query.exec()) {
        qCWarning(lcLogin) << "user id query failed:" << query.lastError().text();
        return std::nullopt;
    }
    return query.next();
}

AccountOutcome run(const QString& sql, const QVariantList& values, const QSqlDatabase& db,
                   const char* what) {
    QSqlQuery query(db);
    query.prepare(sql);
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec()) {
        qCWarning(lcLogin) << what << "failed:" << query.lastError().text();
        return AccountOutcome::DatabaseError;
    }
    return AccountOutcome::Done;
}

// Nothing when the account exists; otherwise why the change cannot go on.
std::optional<AccountOutcome> missingAccount(int id, const QSqlDatabase& db) {
    const std::optional<bool> exists = idExists(id, db);
    if (!exists)
        return AccountOutcome::DatabaseError;
    if (!*exists)
        return AccountOutcome::NoSuchId;
    return std::nullopt;
}

} // namespace

AccountOutcome addAccount(const AccountInput& in, const QSqlDatabase& db) {
    if (in.password != in.confirmation)
        return AccountOutcome::PasswordsDiffer;
    const std::optional<int> id = parseId(in.idText);
    if (!id)
        return AccountOutcome::IdNotNumber;
    const std::optional<bool> exists = idExists(*id, db);
    if (!exists)
        return AccountOutcome::DatabaseError;
    if (*exists)
        return AccountOutcome::IdExists;
    return run(QStringLiteral("insert into USERS values(?, ?, ?, ?)"),
               {*id, in.name, app::passwordDigest(in.password), in.permission}, db,
               "adding a user");
}

AccountOutcome deleteAccount(const QString& idText, const QSqlDatabase& db) {
    const std::optional<int> id = parseId(idText);
    // Refused before the table is asked, even when the row is missing.
    if (id == kProtectedUserId)
        return AccountOutcome::AdministratorProtected;
    if (!id)
        return AccountOutcome::NoSuchId;
    if (const auto refusal = missingAccount(*id, db))
        return *refusal;
    return run(QStringLiteral("delete from USERS where id = ?"), {*id}, db, "deleting a user");
}

AccountOutcome modifyAccount(const AccountInput& in, const QSqlDatabase& db) {
    if (in.password != in.confirmation)
        return AccountOutcome::PasswordsDiffer;
    const std::optional<int> id = parseId(in.idText);
    if (!id)
        return AccountOutcome::NoSuchId;
    if (const auto refusal = missingAccount(*id, db))
        return *refusal;
    return run(
        QStringLiteral("update USERS set name = ?, password = ?, permission = ? where id = ?"),
        {in.name, app::passwordDigest(in.password), in.permission, *id}, db, "modifying a user");
}

} // namespace ui::login
