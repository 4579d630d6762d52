/*
 * Copies an inspection session into a JSON object and leaves the session unchanged. One helper
 * builds the length, width and height triple for both the registered and the measured values, so
 * the two objects share those key names. The measured object is then extended and nested in the
 * result, and the verdicts join last if the session has them.
 */
#include "station/SessionJson.h"

namespace station {

namespace {

QJsonObject dimensions(const VehicleValues& v) {
    return {{QStringLiteral("length"), v.length}, {QStringLiteral("width"), v.width}, {QStringLiteral("height"), v.height}};
}

} // namespace

QJsonObject sessionToJson(const InspectionSession& session) {
    // Finish this object before o is built: o takes it by value, so a key inserted later would not
    // reach the output.
    QJsonObject measured = dimensions(session.measured);
    measured.insert(QStringLiteral("leftGuard"), session.measured.leftGuard);
    measured.insert(QStringLiteral("rightGuard"), session.measured.rightGuard);
    measured.insert(QStringLiteral("cargoLength"), session.measured.cargoLength);
    measured.insert(QStringLiteral("cargoWidth"), session.measured.cargoWidth);
    // A semitrailer's coupling pin: where in the lane it was found (0: not found).
    if (session.result && session.result->isTrailer)
        measured.insert(QStringLiteral("pin"), session.result->pinPosition);
    // An unset measure type becomes -1, which keeps the key present and distinct from 0, the plain
    // truck.
    QJsonObject o{{QStringLiteral("vehicleType"), session.vehicleType},
                  {QStringLiteral("measureType"), session.measureType ? *session.measureType : -1},
                  {QStringLiteral("plate"), session.plate},
                  {QStringLiteral("serialNumber"), session.serialNumber},
                  {QStringLiteral("registered"), dimensions(session.registered)},
                  {QStringLiteral("measured"), measured}};
    if (session.verdicts) {
        const JudgementResult& v = *session.verdicts;
        o.insert(QStringLiteral("verdicts"), QJsonObject{{QStringLiteral("overall"), v.overallOk},
                                                         {QStringLiteral("length"), v.lengthOk},
                                                         {QStringLiteral("width"), v.widthOk},
                                                         {QStringLiteral("height"), v.heightOk}});
    }
    return o;
}

} // namespace station
