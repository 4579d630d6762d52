#pragma once

#include "records/SqlEngine.h"

#include <QDate>
#include <QString>
#include <QVariantList>

namespace records {

// The query page's filter as typed: parts of plate number and VIN, a range of days, and the
// lane (line code) whose records to show; an empty lane shows every lane's records.
struct QueryFilter {
    QString plate;
    QString vin;
    QDate from;
    QDate to;
    QString lane = {}; // a default, so a filter written as {plate, vin, from, to} stays complete
};

struct BoundQuery {
    QString sql;
    QVariantList values; // positional, in the order of the "?" in sql
};

// "yyyy-MMdd 00:00" and "yyyy-MMdd 24:00": the stored time is text in the form
// "yyyy-MMdd hh:mm", so comparing texts against these selects whole days.
QString dayStartText(const QDate& d);
QString dayEndText(const QDate& d);

// A LIKE pattern that finds typed as a literal part of the value: "%", "_" and the escape
// character itself are escaped with "\" (the statement names it in its ESCAPE clause).
QString containsPattern(const QString& typed);

// Every MEASURE row whose plate and VIN contain the typed texts, whose time lies within the
// days and, when a lane is given, whose line code is that lane; an empty text matches every
// value. Typed texts only ever travel as bound values. SQLite's LIKE ignores the case of Latin
// letters; PostgreSQL's ILIKE does the same there.
BoundQuery measureQuery(const QueryFilter& filter, SqlEngine engine = SqlEngine::SQLite);

} // namespace records
