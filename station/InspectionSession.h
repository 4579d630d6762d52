#pragma once

// The vehicle under measurement as plain values: what the operator (or the inspection service,
// or the controlling host) said it is, and what the lane made of it. Every front end reads and
// fills the same values; nothing is read back from a widget.

#include "engine/MeasurementResult.h"
#include "station/Judgement.h"

#include <QString>

#include <optional>

namespace station {

// The values a vehicle is judged by, registered or measured (mm, kg; 0 where none is known).
struct VehicleValues {
    double length = 0, width = 0, height = 0;
    double leftGuard = 0, rightGuard = 0;             // side guards (fender boards)
    double cargoLength = 0, cargoWidth = 0, cargoHeight = 0;
    double weight = 0;
};

struct InspectionSession {
    // The evaluation the vehicle type asks for (0-8, 15); none until a type is chosen.
    std::optional<int> measureType;
    QString vehicleType; // the type's name as chosen
    QString plate;
    QString plateType;
    QString vin;
    QString owner;
    QString serialNumber;
    // Inspection-network mode: the service's record of this vehicle has been fetched.
    bool vehicleDataRetrieved = false;
    bool newVehicle = false; // "新车检测": the narrow limits

    VehicleValues registered;
    VehicleValues measured;
    // The judgement of the measured values against the registered ones; none until measured.
    std::optional<JudgementResult> verdicts;

    // The three registered dimensions are known, so a verdict means something.
    bool registeredDimensionsKnown() const {
        return registered.length > 0 && registered.width > 0 && registered.height > 0;
    }

    // The last evaluated passage of this vehicle, whatever its outcome.
    std::optional<engine::MeasurementResult> result;

    // The vehicle's record: not saved yet, being saved (the database may be keeping the save
    // waiting), stored, or waiting in the station's local queue while the record server is
    // away (it is written when the server is back).
    enum class Saved { No, Saving, Stored, Queued };
    Saved saved = Saved::No;
    // Inspection-network mode: the saved record's upload to the service. Kept: the service did
    // not take all of it; the outbox holds it for sending again.
    enum class Upload { None, Sending, Uploaded, Kept };
    Upload upload = Upload::None;
};

} // namespace station
