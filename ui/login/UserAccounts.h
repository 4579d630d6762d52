#pragma once

#include "ui/login/LoginState.h"

#include <QSqlDatabase>
#include <QString>

namespace ui::login {

// The administrator account, which can never be deleted nor lose its role.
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
    PasswordMissing,        // add only: a new account needs a password
    IdNotNumber,            // add only: the id is empty or not a whole number
    IdExists,               // add only: USERS already holds the id
    AdministratorProtected, // delete only: account 1001
    AdministratorRoleKept,  // modify only: account 1001 would lose the administrator role
    NoSuchId,               // delete and modify: no USERS row of that id
    DatabaseError,          // a statement failed (logged); the table may be unchanged
};

// The account changes of the user page on USERS, every value bound. Passwords are stored in
// the salted form of app::hashPassword. On DatabaseError the statement's error text goes to
// databaseError when given (and to the log).
AccountOutcome addAccount(const AccountInput& in, const QSqlDatabase& db = QSqlDatabase::database(),
                          QString* databaseError = nullptr);
AccountOutcome deleteAccount(const QString& idText,
                             const QSqlDatabase& db = QSqlDatabase::database(),
                             QString* databaseError = nullptr);
// The id selects the row; name and role are replaced, and the password when one is typed: with
// both password fields empty the stored password stays.
AccountOutcome modifyAccount(const AccountInput& in,
                             const QSqlDatabase& db = QSqlDatabase::database(),
                             QString* databaseError = nullptr);

} // namespace ui::login
