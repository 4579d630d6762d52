#pragma once

// What the stand-in supervision service knows and answers, free of SOAP: the registered
// vehicles from a small JSON file, the reply documents, and the decoded values of a document
// the station sent (for its log).

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace standin {

// One registered vehicle: the reply record's fields (hphm, hpzl, clsbdh, cllx, syr, cwkc,
// cwkk, cwkg, jylsh, jycs, zbzl, zj, hxnbcd, hxnbkd, hxnbgd, jyxm, ...) as texts.
using VehicleRecord = std::vector<std::pair<QString, QString>>;

class VehicleRegistry {
public:
    // A JSON array of objects; numbers become their decimal text. nullopt with a reason when
    // the file is not such an array.
    static std::optional<VehicleRegistry> fromJson(const QByteArray& json, QString* error = nullptr);

    // "18R03": by the serial number when it has 17 characters, else by plate number and type.
    const VehicleRecord* find(const QString& serialNumber, const QString& plateNumber, const QString& plateType) const;
    size_t size() const { return vehicles_.size(); }

private:
    std::vector<VehicleRecord> vehicles_;
};

// The element values of a document, percent-decoded, in document order; the container and
// root are left out. nullopt when the document does not parse.
std::optional<VehicleRecord> documentValues(const QByteArray& document);

// A reply document: "code" in the head, and the record (if any) in the body.
QByteArray replyDocument(const QString& code, const VehicleRecord& record = {});

// One log line: {"operation":..,"jkid":..,"values":{..}} or the raw document when it did not parse.
QByteArray logLine(const QString& operation, const QString& jkid, const QByteArray& document);

} // namespace standin
