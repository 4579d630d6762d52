/*
 * Holds the registered vehicles and builds the texts the service exchanges, without any network
 * code. fromJson turns a JSON array into field lists that find searches. documentValues takes a
 * received XML document apart into the same kind of list, replyDocument writes such a list back as
 * XML, and logLine uses documentValues to record what arrived.
 */
#include "tools/inspection-service/StandInRegistry.h"

#include <QDomDocument>
#include <QJsonArray>
#include <QJsonDocument>

namespace standin {

namespace {

// A linear search in which the first match wins. A missing field and an empty one look the same to
// the caller.
QString fieldOf(const VehicleRecord& record, const char* name) {
    for (const auto& [key, value] : record)
        if (key == QLatin1String(name))
            return value;
    return {};
}

// Fixed notation without decimals keeps long numbers out of exponent form: 4500 becomes "4500",
// and 2.6 is rounded to "3". A value that is neither number nor string, such as true or null,
// gives an empty text.
QString text(const QJsonValue& value) {
    if (value.isDouble())
        return QString::number(value.toDouble(), 'f', 0);
    return value.toString();
}

QByteArray escaped(const QString& value) {
    return value.toHtmlEscaped().toUtf8();
}

} // namespace

std::optional<VehicleRegistry> VehicleRegistry::fromJson(const QByteArray& json, QString* error) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // False both for broken JSON and for valid JSON of another kind, such as a single object;
    // parseError tells the two apart for the message.
    if (!doc.isArray()) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                   : QStringLiteral("not a JSON array of vehicles");
        return std::nullopt;
    }
    VehicleRegistry registry;
    for (const QJsonValue& entry : doc.array()) {
        // One wrong entry rejects the whole list, so a registry is never returned half filled.
        if (!entry.isObject()) {
            if (error)
                *error = QStringLiteral("every vehicle must be a JSON object");
            return std::nullopt;
        }
        VehicleRecord record;
        const QJsonObject object = entry.toObject();
        // QJsonObject iterates in key order, so a record's fields, and later the reply's elements,
        // come sorted by name and not as written in the file.
        for (auto it = object.begin(); it != object.end(); ++it)
            record.emplace_back(it.key(), text(it.value()));
        registry.vehicles_.push_back(std::move(record));
    }
    return registry;
}

// The result points into vehicles_ and lasts only as long as the registry does and stays
// unchanged. With several matches, the first in file order is returned.
const VehicleRecord* VehicleRegistry::find(const QString& serialNumber, const QString& plateNumber,
                                           const QString& plateType) const {
    for (const VehicleRecord& v : vehicles_) {
        // With 17 characters the plate is ignored, even if no serial number matches. With 16 or
        // none, plate number and type must both match.
        if (serialNumber.size() == 17 ? fieldOf(v, "jylsh") == serialNumber
                                      : fieldOf(v, "hphm") == plateNumber && fieldOf(v, "hpzl") == plateType)
            return &v;
    }
    return nullptr;
}

std::optional<VehicleRecord> documentValues(const QByteArray& document) {
    QDomDocument dom;
    if (!dom.setContent(document))
        return std::nullopt;
    VehicleRecord values;
    // Only the first element below the root is read. A root without children gives an empty
    // record, not nullopt, because the document did parse.
    const QDomElement container = dom.documentElement().firstChildElement();
    // Decoding yields bytes that are then read as UTF-8 together, so a character sent as several
    // escapes, such as %C3%A9, comes out as one.
    for (QDomElement e = container.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        values.emplace_back(e.tagName(), QString::fromUtf8(QByteArray::fromPercentEncoding(e.text().toUtf8())));
    return values;
}

QByteArray replyDocument(const QString& code, const VehicleRecord& record) {
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><head><code>" + escaped(code) +
                     "</code><message></message></head><body>";
    // An empty record leaves the body element empty, which is how a reply without data looks.
    if (!record.empty()) {
        out += "<vehispara>";
        for (const auto& [key, value] : record)
            out += "<" + escaped(key) + ">" + escaped(value) + "</" + escaped(key) + ">";
        out += "</vehispara>";
    }
    out += "</body></root>";
    return out;
}

QByteArray logLine(const QString& operation, const QString& jkid, const QByteArray& document) {
    QJsonObject line{{"operation", operation}, {"jkid", jkid}};
    if (const auto values = documentValues(document)) {
        QJsonObject v;
        // Inserting an existing key replaces its value, so of several elements with the same name
        // the last one is logged.
        for (const auto& [key, value] : *values)
            v.insert(key, value);
        line.insert("values", v);
    } else {
        line.insert("document", QString::fromUtf8(document));
    }
    // Compact output has no line breaks, and those inside values are escaped, so each document
    // stays on one line of the log.
    return QJsonDocument(line).toJson(QJsonDocument::Compact);
}

} // namespace standin
