/*
 * Builds the SQL text and bound values for searching MEASURE by parts of texts, days and lane.
 * Each condition adds its "?" and its value together, because values are bound by position. Where
 * the trigram table exists, it narrows the ids first and the LIKE conditions still decide.
 */
#include "records/MeasureQuery.h"

#include <QStringList>

namespace records {

QString dayStartText(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MMdd")) + QStringLiteral(" 00:00");
}

// As text, "2024-0131 24:00" sorts after "2024-0131 23:59" and before "2024-0201 00:00", so the
// last minute of the day is included.
QString dayEndText(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MMdd")) + QStringLiteral(" 24:00");
}

QString containsPattern(const QString& typed) {
    QString escaped;
    escaped.reserve(typed.size() + 2);
    for (const QChar c : typed) {
        // For example, A_1% becomes %A\_1\%%, where only the outer two percent signs are
        // wildcards.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

FragmentIndex fragmentIndexOf(const QSqlDatabase& db) {
    if (engineOf(db) != SqlEngine::SQLite)
        return FragmentIndex::None;
    return db.tables().contains(QLatin1String(kFragmentTable), Qt::CaseInsensitive) ? FragmentIndex::Trigrams
                                                                                    : FragmentIndex::None;
}

QString trigramPhrase(const QString& column, const QString& typed) {
    // Counted in code points, since a character outside the basic plane takes two QChars but is
    // one character to the trigram index.
    if (typed.toUcs4().size() < 3)
        return {};
    QString quoted = typed;
    // For example, A"B1 in carnumber gives carnumber : "A""B1".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return column + QStringLiteral(" : \"") + quoted + QLatin1Char('"');
}

// The added text begins with "and", so q.sql must already hold a where clause. The column goes
// into the SQL as it stands and must be a name fixed in the code, not typed text.
void appendContains(BoundQuery& q, const QString& column, const QString& typed, SqlEngine engine,
                    FragmentIndex index) {
    if (typed.isEmpty())
        return;
    const QString like = engine == SqlEngine::PostgreSQL ? QStringLiteral(" ilike ") : QStringLiteral(" like ");
    q.sql += QStringLiteral(" and ") + column + like + QStringLiteral("? escape '\\'");
    q.values.append(containsPattern(typed));
    const QString phrase = index == FragmentIndex::Trigrams ? trigramPhrase(column, typed) : QString();
    if (phrase.isEmpty())
        return;
    q.sql += QStringLiteral(" and id in (select id from %1 where %1 match ?)").arg(QLatin1String(kFragmentTable));
    q.values.append(phrase);
}

BoundQuery measureQuery(const QueryFilter& f, SqlEngine engine, FragmentIndex index) {
    const QString like =
        engine == SqlEngine::PostgreSQL ? QStringLiteral("ilike") : QStringLiteral("like");
    // The one argument fills both %1 places. The four values follow the order of the four "?"; an
    // empty plate or VIN becomes the pattern "%%".
    BoundQuery q{QStringLiteral("select * from MEASURE"
                                " where carnumber %1 ? escape '\\'"
                                " and vehicleId %1 ? escape '\\'"
                                " and time >= ? and time <= ?")
                     .arg(like),
                 {containsPattern(f.plate), containsPattern(f.vin), dayStartText(f.from),
                  dayEndText(f.to)}};
    if (index == FragmentIndex::Trigrams) {
        for (const QString& phrase : {trigramPhrase(QStringLiteral("carnumber"), f.plate),
                                      trigramPhrase(QStringLiteral("vehicleId"), f.vin)}) {
            // A part of one or two characters has no phrase and is left to its LIKE condition
            // above.
            if (phrase.isEmpty())
                continue;
            q.sql += QStringLiteral(" and id in (select id from %1 where %1 match ?)")
                         .arg(QLatin1String(kFragmentTable));
            q.values.append(phrase);
        }
    }
    // The lane is compared whole, not as a part, and its value comes after those of the phrases.
    if (!f.lane.isEmpty()) {
        q.sql += QStringLiteral(" and linecode = ?");
        q.values.append(f.lane);
    }
    return q;
}

} // namespace records
