#pragma once

#include "records/MeasureQuery.h"
#include "records/SqlEngine.h"

#include <QDate>
#include <QString>
#include <QUrlQuery>

namespace office {

inline constexpr int kPageSize = 50;

// The search by verdict of the three dimensions the pages show (length, width, height).
enum class VerdictFilter {
    Any,
    Pass, // all three "合格"
    Fail, // at least one "不合格"
};

// What the office searches by; empty texts match everything. The days default to today.
struct OfficeFilter {
    QString plate;  // part of the plate number
    QString serial; // part of the serial number
    QString vin;    // part of the VIN
    QString lane;   // line code; empty: every lane
    QDate from;
    QDate to;
    int page = 0; // 0-based, kPageSize records a page
    VerdictFilter verdict = VerdictFilter::Any;
};

// From the query of a page or API request ("plate", "serial", "vin", "lane", "from", "to" as
// yyyy-MM-dd, "page", "verdict" as "pass" or "fail"); what cannot be read keeps its default.
OfficeFilter filterFromQuery(const QUrlQuery& query, const QDate& today);

// Newest first, one record more than a page so the caller knows whether another page follows.
// Every typed text travels as a bound value. With a verdict filter every record of the range
// comes, in the same order: the verdicts are the report's, worked out from the values and the
// vehicle's rules, not stored, so the caller judges each and counts the pages itself.
// With FragmentIndex::Trigrams, parts of plates and VINs are looked up in SQLite's trigram table.
records::BoundQuery officeQuery(const OfficeFilter& filter, records::SqlEngine engine,
                                records::FragmentIndex index = records::FragmentIndex::None);

// Whether a record with these verdicts (length, width, height as the report gives them:
// "合格", "不合格", "/") passes the filter. A record with "/" and none "不合格" is neither
// passed nor failed.
bool verdictMatches(VerdictFilter filter, const QStringList& verdicts);

} // namespace office
