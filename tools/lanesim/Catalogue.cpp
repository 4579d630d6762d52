/*
 * Reads a JSON catalogue of vehicles into VehicleModel objects and decides where the shipped data
 * files are found. load reads the bytes and passes them to fromJson, which has parseVehicle and
 * then parseBox check each level on the way down. The first problem ends the reading, so a caller
 * gets a complete catalogue or none. Each level adds to a location text, such as "vehicle 2 (K33)
 * part 0 box 4", which starts the message. The parsers append boxes as they go, so a vehicle whose
 * parsing failed may be half filled and has to be dropped.
 */
#include "tools/lanesim/Catalogue.h"

#include "platform/InstalledData.h"
#include "settings/Stores.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

namespace lanesim {
namespace {

// The measure types the station keeps a Datas/n/ directory for.
bool isMeasureType(int n) {
    return (n >= 0 && n <= 8) || n == 15;
}

// The result is always false, so a bool parser can report and leave in one statement; functions
// returning an optional call it and then return nullopt themselves. A null error just loses the
// message.
bool fail(std::string* error, const std::string& message) {
    if (error)
        *error = message;
    return false;
}

// JSON has one number type, read as a double: 12.0 passes, while 12.5, the text "12" and a missing
// value do not. The limit of ten million keeps the cast defined and lets two such values be added
// without overflowing an int.
std::optional<int> wholeNumber(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const double v = value.toDouble();
    if (v != std::floor(v) || std::fabs(v) > 1e7)
        return std::nullopt;
    return static_cast<int>(v);
}

// A value that is missing or not an array becomes an empty array and fails the size test. Equal
// ends are refused too, so an extent has a length of at least 1 mm.
std::optional<Extent> extent(const QJsonValue& value) {
    const QJsonArray pair = value.toArray();
    if (pair.size() != 2)
        return std::nullopt;
    const auto lo = wholeNumber(pair[0]);
    const auto hi = wholeNumber(pair[1]);
    if (!lo || !hi || *lo >= *hi)
        return std::nullopt;
    return Extent{*lo, *hi};
}

bool parseBox(const QJsonObject& json, VehiclePart part, int partZ, std::vector<Box>& out,
              const std::string& where, std::string* error) {
    const auto role = boxRoleFromName(json.value("role").toString().toStdString());
    if (!role)
        return fail(error, where + ": unknown role \"" +
                               json.value("role").toString().toStdString() + "\"");
    const auto x = extent(json.value("x"));
    const auto y = extent(json.value("y"));
    const auto z = extent(json.value("z"));
    if (!x || !y || !z)
        return fail(error, where + ": x, y and z must each be [min, max] in whole mm, min < max");
    // Height 0 is the ground itself and is allowed, as wheels need it.
    if (y->min < 0)
        return fail(error, where + ": a box cannot reach below the ground");
    // Only z is shifted, from the part's front to the vehicle's: a box at [200, 1200] in a part
    // placed at 5000 lies at [5200, 6200].
    Box box{*x, *y, {z->min + partZ, z->max + partZ}, *role, part};
    out.push_back(box);
    if (json.value("pair").toBool()) {
        // The mirror image of a box across the centre line would overlap the box itself. Touching
        // the line is fine: [0, 900] gives [-900, 0].
        if (x->min < 0 && x->max > 0)
            return fail(error, where + ": a paired box must lie on one side of the centre line");
        // Negating swaps the ends, so the old max becomes the new min: [600, 850] turns into
        // [-850, -600]. The first box was copied into out already, so this one can be altered and
        // added again.
        box.x = {-x->max, -x->min};
        out.push_back(box);
    }
    return true;
}

bool parseVehicle(const QJsonObject& json, const QJsonObject& units, VehicleModel& vehicle,
                  const std::string& where, std::string* error) {
    // A missing or non-text field reads as empty text. Only the code is required, since it names
    // the vehicle in lookups and messages.
    vehicle.code = json.value("code").toString().toStdString();
    vehicle.name = json.value("name").toString().toStdString();
    vehicle.description = json.value("description").toString().toStdString();
    if (vehicle.code.empty())
        return fail(error, where + ": missing code");
    const std::string at = where + " (" + vehicle.code + ")";
    const auto measureType = wholeNumber(json.value("measureType"));
    if (!measureType || !isMeasureType(*measureType))
        return fail(error, at + ": measureType must be 0 to 8 or 15");
    vehicle.measureType = *measureType;
    // The weight is optional: without the key the model keeps its initial value, but a key with a
    // bad value is an error and not a default.
    if (json.contains("curbWeight")) {
        const auto weight = wholeNumber(json.value("curbWeight"));
        if (!weight || *weight < 0 || *weight > 999999)
            return fail(error, at + ": curbWeight must be whole kg from 0 to 999999");
        vehicle.curbWeight = *weight;
    }

    const QJsonArray parts = json.value("parts").toArray();
    for (qsizetype p = 0; p < parts.size(); ++p) {
        const std::string partAt = at + " part " + std::to_string(p);
        const QJsonObject reference = parts[p].toObject();
        // A part either lists its boxes or names a shared unit (the same tractor pulls several
        // trailers); the placement z always comes from the vehicle's own entry.
        QJsonObject partJson = reference;
        if (reference.contains("unit")) {
            const QString unit = reference.value("unit").toString();
            // A name that is not in the units yields an undefined value, so this one test covers
            // both a missing unit and one that is not an object.
            if (!units.value(unit).isObject())
                return fail(error, partAt + ": unknown unit \"" + unit.toStdString() + "\"");
            // The unit replaces the entry completely, so a "part" or "boxes" written next to
            // "unit" has no effect.
            partJson = units.value(unit).toObject();
        }
        const std::string partName = partJson.value("part").toString().toStdString();
        if (partName != "motor" && partName != "trailer")
            return fail(error, partAt + ": part must be \"motor\" or \"trailer\"");
        // Read from the vehicle's own entry, never from the unit. Leaving z out means 0, but a z
        // that is present and not a whole number is refused.
        const auto partZ = wholeNumber(reference.contains("z") ? reference.value("z") : 0);
        if (!partZ)
            return fail(error, partAt + ": z must be whole mm");
        const auto part = partName == "trailer" ? VehiclePart::Trailer : VehiclePart::Motor;
        const QJsonArray boxes = partJson.value("boxes").toArray();
        for (qsizetype b = 0; b < boxes.size(); ++b) {
            const std::string boxAt = partAt + " box " + std::to_string(b);
            if (!parseBox(boxes[b].toObject(), part, *partZ, vehicle.boxes, boxAt, error))
                return false;
        }
    }
    // Missing or empty "parts" and "boxes" arrays pass through the loops without an error and are
    // caught here, which also guarantees a box for the minimum below.
    if (vehicle.boxes.empty())
        return fail(error, at + ": no boxes");
    // Boxes are already placed, so this is the foremost point of the whole combination. Positions
    // along the lane are reckoned from the front face, and a vehicle starting at z = 50 would
    // appear 50 mm behind its stated position.
    int front = INT_MAX;
    for (const Box& box : vehicle.boxes)
        front = std::min(front, box.z.min);
    if (front != 0)
        return fail(error,
                    at + ": the front face must lie at z = 0, found " + std::to_string(front));
    return true;
}

} // namespace

std::optional<Catalogue> Catalogue::load(const std::string& path, std::string* error) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, "cannot read the vehicle catalogue " + path);
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // Kept locally so that the path can be put in front of the reason, and so that parsing works
    // the same when the caller passed no error.
    std::string message;
    auto catalogue = fromJson(std::string_view(bytes.constData(), bytes.size()), &message);
    if (!catalogue)
        fail(error, path + ": " + message);
    return catalogue;
}

std::optional<Catalogue> Catalogue::fromJson(std::string_view json, std::string* error) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray(json.data(), static_cast<qsizetype>(json.size())), &parseError);
    if (doc.isNull()) {
        fail(error, "not JSON: " + parseError.errorString().toStdString() + " at offset " +
                        std::to_string(parseError.offset));
        return std::nullopt;
    }
    // If the document's root is not an object, both lookups come back empty, and the file is
    // refused for having no vehicles. Units stay optional.
    const QJsonArray vehicles = doc.object().value("vehicles").toArray();
    const QJsonObject units = doc.object().value("units").toObject();
    if (vehicles.isEmpty()) {
        fail(error, "no \"vehicles\" array");
        return std::nullopt;
    }
    Catalogue catalogue;
    std::set<std::string> codes;
    for (qsizetype i = 0; i < vehicles.size(); ++i) {
        VehicleModel vehicle;
        if (!parseVehicle(vehicles[i].toObject(), units, vehicle, "vehicle " + std::to_string(i),
                          error))
            return std::nullopt;
        // find returns the first match, so a second vehicle with the same code could never be
        // reached. The set holds its own copy of the code, which lets the vehicle be moved
        // afterwards.
        if (!codes.insert(vehicle.code).second) {
            fail(error, "vehicle code " + vehicle.code + " appears twice");
            return std::nullopt;
        }
        catalogue.vehicles_.push_back(std::move(vehicle));
    }
    return catalogue;
}

// Case-sensitive linear search. The pointer refers into the catalogue's own vector, so it must not
// outlive the catalogue; nullptr means an unknown code.
const VehicleModel* Catalogue::find(std::string_view code) const {
    for (const VehicleModel& vehicle : vehicles_)
        if (vehicle.code == code)
            return &vehicle;
    return nullptr;
}

namespace {

// The installed copy when the simulator runs installed, else the source tree's.
std::string shippedFile(const std::string& name) {
    // An empty path is the answer for no installed copy. LANESIM_DATA_DIR is set by the build, so
    // the fallback is fixed at compile time.
    const std::string installed = platform::installedDataFile("lanesim/" + name);
    return installed.empty() ? std::string(LANESIM_DATA_DIR) + "/" + name : installed;
}

} // namespace

std::string defaultCataloguePath() {
    return shippedFile("vehicles.json");
}

// Uses the station's constant for the name, so the lane file shipped here must be called the same
// as the station's ini file.
std::string defaultLaneIniPath() {
    return shippedFile(settings::kStationIniFile);
}

} // namespace lanesim
