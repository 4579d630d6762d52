#pragma once

#include <QString>
#include <QStringList>

namespace station {

// The vehicle type list of the type box: an empty first entry, then "code name" entries.
const QStringList& vehicleTypeEntries();

// The type code is the first three characters of the box's text (fewer while typing).
QString typeCode(const QString& text);

// The vehicle category, which is also the engine's measure type (engine::measure::MeasureType):
// 0 plain truck, 1 car, 2 small bus, 3 trailer, 4 flatbed trailer, 6 bus, 7 tractor, 8 tipper,
// 15 container trailer.
int vehicleCategory(const QString& code);

// Codes whose cargo box is measured (when cargo-box measurement is on).
bool measuresCargoBox(const QString& code);
// Codes whose side guards are measured (when side-guard measurement is on).
bool measuresSideGuard(const QString& code);
// The narrower sets the settings toggles use when they show the groups at once.
bool showsCargoBoxOnToggle(const QString& code);
bool showsSideGuardOnToggle(const QString& code);
// Trailers (codes beginning with G or B): the engine searches their king pin.
bool isTrailer(const QString& code);

} // namespace station
