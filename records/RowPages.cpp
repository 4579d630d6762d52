/*
 * Copies rows out of an executed query into plain values, continuing at each call from the row
 * where the last one stopped. Call again only while more is true: a query read to its end is
 * finished, hence inactive, and would give a page without columns.
 */
#include "records/RowPages.h"

#include "records/LockWait.h"

#include <QSqlError>
#include <QSqlRecord>

namespace records {

RowPage readRows(QSqlQuery& query, int count) {
    RowPage page;
    if (!query.isActive()) {
        page.error = query.lastError().text();
        page.locked = lockedByAnother(query.lastError());
        return page;
    }
    const QSqlRecord fields = query.record();
    for (int c = 0; c < fields.count(); ++c)
        page.columns << fields.fieldName(c);
    while (page.rows.size() < count) {
        if (!query.next()) {
            // The end of the rows, or a row that could not be read: either way no more come.
            if (query.lastError().isValid()) {
                page.error = query.lastError().text();
                page.locked = lockedByAnother(query.lastError());
            }
            query.finish();
            return page;
        }
        QVariantList row;
        row.reserve(fields.count());
        for (int c = 0; c < fields.count(); ++c)
            row << query.value(c);
        page.rows << row;
    }
    // Set without looking ahead: 50 rows read with count 50 give more, and the next call an empty
    // page.
    page.more = true;
    return page;
}

} // namespace records
