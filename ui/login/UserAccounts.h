#pragma once

#include <QSqlDatabase>
#include <QString>

namespace ui::login {

// The administrator account, which can never be deleted.
inline constexpr int kProtectedUserId = 1001;

// What the operator typed on the user page.
struct AccountInput {
    QString idText;
    QString name;
    QString password;
    QString confirmation;
    QString permission; // the role combo box's text
};

enum class AccountOutcome {
    Done,
    PasswordsDiffer,        // password and confirmation differ: nothing touched
    IdNotNumber,            // add only: the id is empty or not a whole number
    IdExists,               // add only: USERS already holds the id
    AdministratorProtected, // delete only: account 1001
    NoSuchId,               // delete and modify: no USERS row of that id
    DatabaseError,          // a statement failed (logged); the table may be unchanged
};

// The account changes of the user page on USERS, every value bound. Passwords are stored as
// app::passwordDigest, the MD5 form the login compares against.
AccountOutcome addAccount(const AccountInput& in,
                          const QSqlDatabase& db = QSqlDatabase::database());
AccountOutcome deleteAccount(const QString& idText,
                             const QSqlDatabase& db = QSqlDatabase::database());
// The id selects the row; name, password and role are replaced.
AccountOutcome modifyAccount(const AccountInput& in,
                             const QSqlDatabase& db = QSqlDatabase::database());

} // namespace ui::login
