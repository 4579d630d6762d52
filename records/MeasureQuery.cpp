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

BoundQuery measureQuery(const QueryFilter& f) {
    return {
        QStringLiteral("select * from MEASURE"
                       " where carnumber like ? escape '\\'"
                       " and vehicleId like ? escape '\\'"
                       " and time >= ? and time <= ?"),
        {containsPattern(f.plate), containsPattern(f.vin), dayStartText(f.from), dayEndText(f.to)}};
}

} // namespace records
