#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

namespace records {

// The query page's filter as typed: parts of plate number and VIN, and a range of days.
struct QueryFilter {
    QString plate;
    QString vin;
    QDate from;
    QDate to;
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

// Every MEASURE row whose plate and VIN contain the typed texts and whose time lies within the
// days; an empty text matches every value. Typed texts only ever travel as bound values.
BoundQuery measureQuery(const QueryFilter& filter);

} // namespace records
