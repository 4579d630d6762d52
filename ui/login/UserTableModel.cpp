/*
 * Presents the USERS table under readable column headers and holds edits back until save() submits
 * them in one transaction.
 */
#include "ui/login/UserTableModel.h"

#include "ui/login/LoginLog.h"

#include <QSqlError>

namespace ui::login {

UserTableModel::UserTableModel(QObject* parent, const QSqlDatabase& db)
    : QSqlTableModel(parent, db) {
    setTable(QStringLiteral("USERS"));
    setEditStrategy(QSqlTableModel::OnManualSubmit);
    // Header sections are column numbers, so the Column enum must follow the column order of
    // USERS.
    setHeaderData(Id, Qt::Horizontal, QStringLiteral("ID"));
    setHeaderData(Name, Qt::Horizontal, QStringLiteral("用户名"));
    setHeaderData(Password, Qt::Horizontal, QStringLiteral("密码"));
    setHeaderData(Permission, Qt::Horizontal, QStringLiteral("权限"));
}

bool UserTableModel::save() {
    QSqlDatabase db = database();
    db.transaction();
    if (submitAll()) {
        db.commit();
        return true;
    }
    // Taken before the rollback, so the logged text is that of the failed submit.
    const QString error = lastError().text();
    db.rollback();
    qCWarning(lcLogin) << "user table not saved:" << error;
    return false;
}

} // namespace ui::login
