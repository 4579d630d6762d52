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

void noteError(QString* out, const QString& error) {
    if (out != nullptr)
        *out = error;
}

// nullopt when the query failed (logged).
std::optional<bool> idExists(int id, const QSqlDatabase& db, QString* error) {
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT * FROM USERS WHERE id = ? "));
    query.addBindValue(id);
    if (!query.exec()) {
        qCWarning(lcLogin) << "user id query failed:" << query.lastError().text();
        noteError(error, query.lastError().text());
        return std::nullopt;
    }
    return query.next();
}

AccountOutcome run(const QString& sql, const QVariantList& values, const QSqlDatabase& db,
                   const char* what, QString* error) {
    QSqlQuery query(db);
    query.prepare(sql);
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec()) {
        qCWarning(lcLogin) << what << "failed:" << query.lastError().text();
        noteError(error, query.lastError().text());
        return AccountOutcome::DatabaseError;
    }
    return AccountOutcome::Done;
}

// Nothing when the account exists; otherwise why the change cannot go on.
std::optional<AccountOutcome> missingAccount(int id, const QSqlDatabase& db, QString* error) {
    const std::optional<bool> exists = idExists(id, db, error);
    if (!exists)
        return AccountOutcome::DatabaseError;
    if (!*exists)
        return AccountOutcome::NoSuchId;
    return std::nullopt;
}

} // namespace

AccountOutcome addAccount(const AccountInput& in, const QSqlDatabase& db, QString* databaseError) {
    if (in.password != in.confirmation)
        return AccountOutcome::PasswordsDiffer;
    // An account without a password would open to anyone who knows its name.
    if (in.password.isEmpty())
        return AccountOutcome::PasswordMissing;
    const std::optional<int> id = parseId(in.idText);
    if (!id)
        return AccountOutcome::IdNotNumber;
    const std::optional<bool> exists = idExists(*id, db, databaseError);
    if (!exists)
        return AccountOutcome::DatabaseError;
    if (*exists)
        return AccountOutcome::IdExists;
    return run(QStringLiteral("insert into USERS values(?, ?, ?, ?)"),
               {*id, in.name, app::hashPassword(in.password), in.permission}, db, "adding a user",
               databaseError);
}

AccountOutcome deleteAccount(const QString& idText, const QSqlDatabase& db,
                             QString* databaseError) {
    const std::optional<int> id = parseId(idText);
    // Refused before the table is asked, even when the row is missing.
    if (id == kProtectedUserId)
        return AccountOutcome::AdministratorProtected;
    if (!id)
        return AccountOutcome::NoSuchId;
    if (const auto refusal = missingAccount(*id, db, databaseError))
        return *refusal;
    return run(QStringLiteral("delete from USERS where id = ?"), {*id}, db, "deleting a user",
               databaseError);
}

AccountOutcome modifyAccount(const AccountInput& in, const QSqlDatabase& db,
                             QString* databaseError) {
    if (in.password != in.confirmation)
        return AccountOutcome::PasswordsDiffer;
    const std::optional<int> id = parseId(in.idText);
    if (!id)
        return AccountOutcome::NoSuchId;
    // Without it nobody could open the user page again to give the role back.
    if (id == kProtectedUserId && in.permission != QString::fromUtf8(kAdministratorRole))
        return AccountOutcome::AdministratorRoleKept;
    if (const auto refusal = missingAccount(*id, db, databaseError))
        return *refusal;
    // Empty password fields mean "keep the password": an operator who only renames an account
    // or changes its role must not leave it open with an empty password.
    if (in.password.isEmpty())
        return run(QStringLiteral("update USERS set name = ?, permission = ? where id = ?"),
                   {in.name, in.permission, *id}, db, "modifying a user", databaseError);
    return run(
        QStringLiteral("update USERS set name = ?, password = ?, permission = ? where id = ?"),
        {in.name, app::hashPassword(in.password), in.permission, *id}, db, "modifying a user",
        databaseError);
}

} // namespace ui::login
