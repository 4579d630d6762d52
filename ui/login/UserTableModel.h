#pragma once

#include <QSqlTableModel>

namespace ui::login {

// The whole USERS table for the user list. Manual submit: the page changes USERS through its
// own statements and then saves the model, which re-reads the table.
class UserTableModel : public QSqlTableModel {
    Q_OBJECT
public:
    enum Column { Id = 0, Name = 1, Password = 2, Permission = 3 };

    explicit UserTableModel(QObject* parent = nullptr,
                            const QSqlDatabase& db = QSqlDatabase::database());

    // Submits inside a transaction: commit on success, roll back on failure (the error text is
    // then lastError()). True on success.
    bool save();
};

} // namespace ui::login
