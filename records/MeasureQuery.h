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

// How a part of a plate or VIN is found without reading every row. PostgreSQL's ILIKE uses the
// pg_trgm index by itself; SQLite's LIKE cannot use an index for a part, so a station file
// carries MEASURE_SEARCH, an FTS5 table of trigrams of each record's plate and VIN that
// triggers keep in step, and the search first asks it which ids hold the part.
enum class FragmentIndex {
    None,
    Trigrams, // SQLite with MEASURE_SEARCH
};
inline constexpr const char* kFragmentTable = "MEASURE_SEARCH";

// Trigrams when db is a SQLite file that holds MEASURE_SEARCH (an older file the office reads
// without upgrading it has none, and is searched by reading it through).
FragmentIndex fragmentIndexOf(const QSqlDatabase& db);

// The FTS5 query that finds typed literally in column: one quoted phrase (a quote doubled, so
// no character of typed is query syntax). Empty when typed has fewer than 3 characters: a
// trigram index cannot find those, only reading the rows does.
QString trigramPhrase(const QString& column, const QString& typed);

// Narrows q to rows whose column contains typed: " and <column> like ? escape '\'" (ilike on
// PostgreSQL), and with Trigrams, the ids the trigram table finds for it. The LIKE stays, so
// both ways give the same rows. Nothing is added for an empty text.
void appendContains(BoundQuery& q, const QString& column, const QString& typed, SqlEngine engine,
                    FragmentIndex index);

// Every MEASURE row whose plate and VIN contain the typed texts, whose time lies within the
// days and, when a lane is given, whose line code is that lane; an empty text matches every
// value. Typed texts only ever travel as bound values. SQLite's LIKE ignores the case of Latin
// letters; PostgreSQL's ILIKE does the same there.
BoundQuery measureQuery(const QueryFilter& filter, SqlEngine engine = SqlEngine::SQLite,
                        FragmentIndex index = FragmentIndex::None);

} // namespace records
