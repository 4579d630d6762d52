#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace app::schema {

// One statement of the new-database script with its positional bind values. Values travel as
// bound parameters only; the SQL text is a fixed literal.
struct Statement {
    QString sql;
    QVariantList values;
};

struct SeedPasswords {
    QString admin; // account 1001
    QString user;  // accounts 1004 and 1005
};

inline constexpr const char* kPermissionAdmin = "管理员";
inline constexpr const char* kPermissionUser = "用户";
inline constexpr const char* kSettingRowId = "2014";

// The whole script run on a newly created file, in order: USERS and its three accounts,
// CaliParameter, MEASURE (empty: a new station has measured nothing), MEASURE_QB, SETTING and
// its row.
QList<Statement> newDatabaseScript(const SeedPasswords& passwords);

} // namespace app::schema
