#pragma once

#include "records/FieldTexts.h"

#include <QList>
#include <QString>

#include <array>

namespace records {

inline constexpr const char* kPass = "合格";
inline constexpr const char* kFail = "不合格";
inline constexpr const char* kNotApplicable = "/";

// Which optional measurements the station makes ("V1.0/MeasureWeight",
// "V1.0/CheckAxisDisatnce", "V1.0/MeasureFender", "V1.0/MeasureCargobox").
struct MeasureOptions {
    bool weighing = false;
    bool axleDistances = false;
    bool fender = false;
    bool cargoBox = false;
};

struct ReportInput {
    FieldTexts fields;
    QString dept;     // SETTING '2014' column 1
    QString timeText; // "yyyy年MM月dd日hh:mm"
    MeasureOptions options;
    std::array<QString, 4> pictureRefs; // image references as the page should load them
};

struct Placeholder {
    QString name; // with its dollar signs, e.g. "$StL$"
    QString value;
    bool operator==(const Placeholder&) const = default;
};

// Every placeholder of the report with its value, in the order they are filled in. Plain
// values: escaping for the page is the template filling's business.
QList<Placeholder> reportValues(const ReportInput& input);

// The vehicle class: the first three characters of the vehicle type text ("H21").
QString vehicleClass(const QString& vehicleType);

} // namespace records
