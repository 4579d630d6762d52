#include "station/UploadValues.h"

#include "engine/MeasureType.h"
#include "station/MeasuredValues.h"

#include <cmath>

namespace station {

namespace {

// Measured dimensions are shown and stored cut to whole millimetres; the upload says the same.
QString measuredText(double value) {
    return QString::number(static_cast<int>(value));
}

} // namespace

QString serviceValueText(double value) {
    if (value == 0)
        return {};
    if (value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

network::ResultValues uploadValues(const InspectionSession& session, const QString& inspector, bool guardsMeasured) {
    const VehicleValues& r = session.registered;
    const VehicleValues& m = session.measured;
    network::ResultValues v;
    v.standardLength = serviceValueText(r.length);
    v.standardWidth = serviceValueText(r.width);
    v.standardHeight = serviceValueText(r.height);
    v.standardCurbWeight = serviceValueText(r.weight);
    // Nothing measured yet: the service gets empty values, as it got empty fields before.
    const bool measured = m.length > 0 || m.width > 0 || m.height > 0;
    if (measured) {
        v.length = measuredText(m.length);
        v.width = measuredText(m.width);
        v.height = measuredText(m.height);
    }
    v.curbWeight = serviceValueText(m.weight);
    const int standard[3] = {static_cast<int>(r.length), static_cast<int>(r.width), static_cast<int>(r.height)};
    const int dimensions[3] = {static_cast<int>(m.length), static_cast<int>(m.width), static_cast<int>(m.height)};
    const network::UploadVerdicts verdicts = network::judgeForUpload(session.newVehicle, standard, dimensions);
    v.lengthVerdict = verdicts.length;
    v.widthVerdict = verdicts.width;
    v.heightVerdict = verdicts.height;
    v.overallVerdict = verdicts.overall;
    v.inspector = inspector;
    // The guards are measured for the types whose type values the window shows.
    if (guardsMeasured && measured && engine::measure::hasOpenCargoBox(session.measureType.value_or(engine::measure::Truck)))
        v.leftGuardHeight = measuredText(m.leftGuard);
    return v;
}

} // namespace station
