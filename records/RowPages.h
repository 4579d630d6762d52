#pragma once

#include <QList>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

namespace records {

// Rows of a statement, a page at a time, as values that may travel to another thread.
struct RowPage {
    QStringList columns;      // the statement's field names
    QList<QVariantList> rows; // in the statement's order
    bool more = false;        // the statement may have rows after these
    QString error;            // the statement failed (no rows)
    bool locked = false;      // it failed on a lock another connection holds
};

// Up to count rows of an executed statement, from where it stands; a failed statement gives
// its error. A statement read to its end is finished, which lets go of what it held.
RowPage readRows(QSqlQuery& query, int count);

} // namespace records
