/*
 * Sends one measurement through the client in up to three steps, judges the answers, and converts
 * the payload to JSON and back. Both conversions walk the same two tables, so the names written
 * are the names read. The steps that were not reached stay unset in the outcome, and complete()
 * and failure() read them in the order they are sent. The two must agree: failure() is empty
 * exactly when complete() is true.
 */
#include "network/ResultUpload.h"

#include <QFile>

namespace network {

namespace {

// Pairs a JSON name with a pointer to member, so one loop can read or write whichever string the
// entry points at.
struct Field {
    const char* name;
    QString InspectionKeys::*key;
};
// A member without an entry here would be dropped from the JSON and come back empty. Renaming an
// entry does the same to payloads stored under the old name.
constexpr Field kKeyFields[] = {
    {"jylsh", &InspectionKeys::serialNumber}, {"jyjgbh", &InspectionKeys::organisation},
    {"jcxdh", &InspectionKeys::lineCode},     {"jycs", &InspectionKeys::checkCount},
    {"hphm", &InspectionKeys::plateNumber},   {"hpzl", &InspectionKeys::plateType},
    {"clsbdh", &InspectionKeys::vin},         {"gwjysbbh", &InspectionKeys::deviceNumber},
    {"sqip", &InspectionKeys::requester},
};
struct ValueField {
    const char* name;
    QString ResultValues::*value;
};
constexpr ValueField kValueFields[] = {
    {"bzcwkc", &ResultValues::standardLength}, {"bzcwkk", &ResultValues::standardWidth},
    {"bzcwkg", &ResultValues::standardHeight}, {"zbzl", &ResultValues::standardCurbWeight},
    {"cwkc", &ResultValues::length},           {"cwkk", &ResultValues::width},
    {"cwkg", &ResultValues::height},           {"clzbzl", &ResultValues::curbWeight},
    {"ccpd", &ResultValues::lengthVerdict},    {"ckpd", &ResultValues::widthVerdict},
    {"cgpd", &ResultValues::heightVerdict},    {"clwkccpd", &ResultValues::overallVerdict},
    {"wjr", &ResultValues::inspector},         {"hxnbgd", &ResultValues::leftGuardHeight},
};

} // namespace

QJsonObject UploadPayload::toJson() const {
    QJsonObject k, v;
    for (const auto& f : kKeyFields)
        k.insert(QLatin1String(f.name), keys.*f.key);
    for (const auto& f : kValueFields)
        v.insert(QLatin1String(f.name), values.*f.value);
    return {{"keys", k}, {"values", v}, {"picture", picturePath}};
}

std::optional<UploadPayload> UploadPayload::fromJson(const QJsonObject& json) {
    // Only the two objects are required. A field missing inside them, or one that is not a string,
    // becomes an empty text, and so does a missing picture path.
    if (!json.value("keys").isObject() || !json.value("values").isObject())
        return std::nullopt;
    UploadPayload p;
    const QJsonObject k = json.value("keys").toObject(), v = json.value("values").toObject();
    for (const auto& f : kKeyFields)
        p.keys.*f.key = k.value(QLatin1String(f.name)).toString();
    for (const auto& f : kValueFields)
        p.values.*f.value = v.value(QLatin1String(f.name)).toString();
    p.picturePath = json.value("picture").toString();
    return p;
}

bool UploadOutcome::complete() const {
    return result.accepted() && (pictureMissing || (picture && picture->accepted())) && end && end->accepted();
}

QString UploadOutcome::failure() const {
    // The first step that was not accepted gives the text. If the picture and the end notice were
    // both refused, only "18C63" is named.
    if (!result.accepted())
        return QStringLiteral("18C81: ") + result.text();
    if (!pictureMissing && !(picture && picture->accepted()))
        return QStringLiteral("18C63: ") + (picture ? picture->text() : QString());
    if (!(end && end->accepted()))
        return QStringLiteral("18C58: ") + (end ? end->text() : QString());
    return {};
}

UploadOutcome uploadResult(InspectionClient& client, const UploadPayload& payload, const QString& sentAt) {
    UploadOutcome out;
    out.result = client.sendResults(payload.keys, payload.values);
    if (!out.result.accepted())
        return out;
    QFile picture(payload.picturePath);
    // An empty path and a file that cannot be opened are treated alike: the picture counts as
    // missing, which does not keep the upload from being complete.
    if (!payload.picturePath.isEmpty() && picture.open(QIODevice::ReadOnly))
        out.picture = client.sendPhoto(payload.keys, picture.readAll().toBase64(), sentAt);
    else
        out.pictureMissing = true;
    // Sent whatever became of the picture, so after a refused picture the end may be accepted
    // while complete() is still false.
    out.end = client.sendItemEnd(payload.keys);
    return out;
}

} // namespace network
