#pragma once

#include "records/MeasureQuery.h"
#include "records/SqlEngine.h"

#include <QDate>
#include <QString>
#include <QUrlQuery>

namespace office {

inline constexpr int kPageSize = 50;

// What the office searches by; empty texts match everything. The days default to today.
struct OfficeFilter {
    QString plate;  // part of the plate number
    QString serial; // part of the serial number
    QString vin;    // part of the VIN
    QString lane;   // line code; empty: every lane
    QDate from;
    QDate to;
    int page = 0; // 0-based, kPageSize records a page
};

// From the query of a page or API request ("plate", "serial", "vin", "lane", "from", "to" as
// yyyy-MM-dd, "page"); what cannot be read keeps its default.
OfficeFilter filterFromQuery(const QUrlQuery& query, const QDate& today);

// Newest first, one record more than a page so the caller knows whether another page follows.
// Every typed text travels as a bound value.
// With FragmentIndex::Trigrams, parts of plates and VINs are looked up in SQLite's trigram table.
records::BoundQuery officeQuery(const OfficeFilter& filter, records::SqlEngine engine,
                                records::FragmentIndex index = records::FragmentIndex::None);

} // namespace office
