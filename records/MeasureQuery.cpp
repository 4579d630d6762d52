#include "records/MeasureQuery.h"

namespace records {

QString dayStartText(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MMdd")) + QStringLiteral(" 00:00");
}

QString dayEndText(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MMdd")) + QStringLiteral(" 24:00");
}

QString containsPattern(const QString& typed) {
    QString escaped;
    escaped.reserve(typed.size() + 2);
    for (const QChar c : typed) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

BoundQuery measureQuery(const QueryFilter& f, SqlEngine engine) {
    const QString like =
        engine == SqlEngine::PostgreSQL ? QStringLiteral("ilike") : QStringLiteral("like");
    BoundQuery q{QStringLiteral("select * from MEASURE"
                                " where carnumber %1 ? escape '\\'"
                                " and vehicleId %1 ? escape '\\'"
                                " and time >= ? and time <= ?")
                     .arg(like),
                 {containsPattern(f.plate), containsPattern(f.vin), dayStartText(f.from),
                  dayEndText(f.to)}};
    if (!f.lane.isEmpty()) {
        q.sql += QStringLiteral(" and linecode = ?");
        q.values.append(f.lane);
    }
    return q;
}

} // namespace records
