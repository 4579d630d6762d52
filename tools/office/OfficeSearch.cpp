/*
 * A request's query string becomes an OfficeFilter, and that becomes one SQL statement whose
 * values sit in the order of its placeholders. A new clause must therefore add its text and its
 * value together. Verdicts cannot be part of the statement, so verdictMatches judges them row by
 * row after the query has run.
 */
#include "tools/office/OfficeSearch.h"

#include <algorithm>

namespace office {
namespace {

QDate dateOf(const QUrlQuery& q, const char* key, const QDate& fallback) {
    const QDate d = QDate::fromString(q.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded),
                                      QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d : fallback;
}

QString textOf(const QUrlQuery& q, const char* key) {
    return q.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded).trimmed();
}

} // namespace

OfficeFilter filterFromQuery(const QUrlQuery& q, const QDate& today) {
    OfficeFilter f;
    f.plate = textOf(q, "plate");
    f.serial = textOf(q, "serial");
    f.vin = textOf(q, "vin");
    f.lane = textOf(q, "lane");
    f.from = dateOf(q, "from", today);
    // Without a readable end day the range runs to today, or covers only the start day if that is
    // today or later: with today the 14th, from the 10th gives 10 to 14, from the 20th gives 20 to
    // 20.
    f.to = dateOf(q, "to", f.from < today ? today : f.from);
    bool ok = false;
    const int page = textOf(q, "page").toInt(&ok);
    // The upper bound keeps page * kPageSize within int: 999999 * 50 is 49999950.
    f.page = ok && page > 0 && page < 1000000 ? page : 0;
    const QString verdict = textOf(q, "verdict");
    if (verdict == QLatin1String("pass"))
        f.verdict = VerdictFilter::Pass;
    else if (verdict == QLatin1String("fail"))
        f.verdict = VerdictFilter::Fail;
    return f;
}

records::BoundQuery officeQuery(const OfficeFilter& f, records::SqlEngine engine, records::FragmentIndex index) {
    records::BoundQuery q{QStringLiteral("select * from MEASURE where time >= ? and time <= ?"),
                          {records::dayStartText(f.from), records::dayEndText(f.to)}};
    records::appendContains(q, QStringLiteral("carnumber"), f.plate, engine, index);
    // Serial numbers are found by their primary key's LIKE (a part of one is rarely typed).
    records::appendContains(q, QStringLiteral("id"), f.serial, engine, records::FragmentIndex::None);
    records::appendContains(q, QStringLiteral("vehicleId"), f.vin, engine, index);
    if (!f.lane.isEmpty()) {
        q.sql += QStringLiteral(" and linecode = ?");
        q.values.append(f.lane);
    }
    // The id settles the order of records with equal times, so they are sorted the same way for
    // every page.
    q.sql += QStringLiteral(" order by time desc, id desc");
    if (f.verdict != VerdictFilter::Any)
        return q;
    q.sql += QStringLiteral(" limit ? offset ?");
    q.values.append(kPageSize + 1);
    q.values.append(f.page * kPageSize);
    return q;
}

bool verdictMatches(VerdictFilter filter, const QStringList& verdicts) {
    const QString passed = QString::fromUtf8("合格");
    const QString failed = QString::fromUtf8("不合格");
    switch (filter) {
    case VerdictFilter::Any:
        return true;
    case VerdictFilter::Pass:
        // all_of is true for an empty list, so without the first test a record with no verdicts
        // would pass.
        return !verdicts.isEmpty() && std::all_of(verdicts.begin(), verdicts.end(),
                                                  [&](const QString& v) { return v == passed; });
    case VerdictFilter::Fail:
        return verdicts.contains(failed);
    }
    return false;
}

} // namespace office
