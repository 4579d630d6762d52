#pragma once

#include <QSqlDatabase>
#include <QString>

namespace ui::login {

enum class PasswordVerdict {
    Accepted,
    UnknownName,   // no USERS row of that name: the password is not examined
    WrongPassword, // the row's digest differs from the typed password's
    DatabaseError, // the statement failed; logged, the caller shows nothing
};

struct PasswordCheckResult {
    PasswordVerdict verdict = PasswordVerdict::DatabaseError;
    int id = 0;         // USERS.id (column 0) when accepted
    QString permission; // USERS.permission (column 3) when accepted
};

// The check shared by the login dialog and the change-user page: the first USERS row whose
// name equals the typed one (bound, never spliced into the SQL), its column 2 checked against
// the typed password (app::passwordMatches: the salted PBKDF2 form, or the MD5 form existing
// databases hold). A successful check replaces an MD5 row by the PBKDF2 form.
PasswordCheckResult checkPassword(const QString& name, const QString& password,
                                  const QSqlDatabase& db = QSqlDatabase::database());

} // namespace ui::login
