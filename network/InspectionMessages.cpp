/*
 * Builds the request documents as UTF-8 byte strings and judges the measured dimensions for
 * upload. Each public builder lists its elements in sending order with a coding for each value;
 * document() wraps them in the query or write frame and element() applies the coding. The coding
 * belongs to the document and not to the key: hpzl is raw in the vehicle query and the picture,
 * but encoded in item start and item end.
 */
#include "network/InspectionMessages.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace network {

QByteArray percentEncoded(const QString& value) {
    // Qt leaves exactly the unreserved characters alone and writes upper-case digits.
    return value.toUtf8().toPercentEncoding();
}

// Works byte by byte, which is sound in UTF-8 because the bytes of a multi-byte character are all
// 0x80 or above and never equal one of the three escaped here. Quotes stay as they are, which XML
// allows in element text.
QByteArray xmlEscaped(const QString& value) {
    QByteArray out;
    const QByteArray utf8 = value.toUtf8();
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        default: out += c; break;
        }
    }
    return out;
}

namespace {

enum class Coding { Raw, Encoded };

struct Element {
    const char* name;
    QString value;
    Coding coding;
};

QByteArray element(const Element& e) {
    // An encoded value needs no XML escaping on top: percent encoding leaves only letters, digits,
    // "-", ".", "_", "~" and "%", so "A&B" becomes "A%26B".
    const QByteArray value = e.coding == Coding::Encoded ? percentEncoded(e.value) : xmlEscaped(e.value);
    // The name is written unescaped and must be a valid XML name. An empty value still yields both
    // tags.
    return QByteArray("<") + e.name + '>' + value + "</" + e.name + '>';
}

// Reads use the lower-case encoding name and "QueryCondition", writes the upper-case one and
// "vehispara", as the service has always been sent them.
QByteArray document(bool query, std::initializer_list<Element> elements) {
    QByteArray out = query ? "<?xml version=\"1.0\" encoding=\"utf-8\"?><root><QueryCondition>"
                           : "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><vehispara>";
    for (const Element& e : elements)
        out += element(e);
    // Must follow the same flag as the opening text, or the tags no longer pair up.
    out += query ? "</QueryCondition></root>" : "</vehispara></root>";
    return out;
}

constexpr Coding raw = Coding::Raw;
constexpr Coding enc = Coding::Encoded;
// Built during static initialisation, so the builders below must not be called from another source
// file's static initialisers.
const QString item = QString::fromLatin1(kItemCode);

} // namespace

QByteArray serverTimeQuery(const QString& requester) {
    return document(true, {{"babh", QStringLiteral("7167104066"), raw}, {"sqip", requester, raw}});
}

QByteArray vehicleQuery(const InspectionKeys& id) {
    return document(true, {{"jyjgbh", id.organisation, raw},
                           {"jylsh", id.serialNumber, raw},
                           {"hphm", id.plateNumber, enc},
                           {"hpzl", id.plateType, raw},
                           {"clsbdh", id.vin, raw},
                           {"sqip", id.requester, raw}});
}

QByteArray itemStartDocument(const InspectionKeys& id, const QString& serviceTime) {
    return document(false, {{"jylsh", id.serialNumber, enc},
                            {"jyjgbh", id.organisation, enc},
                            {"jcxdh", id.lineCode, enc},
                            {"jycs", id.checkCount, enc},
                            {"hpzl", id.plateType, enc},
                            {"hphm", id.plateNumber, enc},
                            {"clsbdh", id.vin, enc},
                            {"gwjysbbh", id.deviceNumber, enc},
                            {"jyxm", item, enc},
                            {"kssj", serviceTime, raw},
                            {"sqip", id.requester, enc}});
}

// Holds the same keys as item start, but jyxm moves ahead of hpzl and jssj takes the place of
// kssj.
QByteArray itemEndDocument(const InspectionKeys& id, const QString& serviceTime) {
    return document(false, {{"jylsh", id.serialNumber, enc},
                            {"jyjgbh", id.organisation, enc},
                            {"jcxdh", id.lineCode, enc},
                            {"jycs", id.checkCount, enc},
                            {"jyxm", item, enc},
                            {"hpzl", id.plateType, enc},
                            {"hphm", id.plateNumber, enc},
                            {"clsbdh", id.vin, enc},
                            {"gwjysbbh", id.deviceNumber, enc},
                            {"jssj", serviceTime, raw},
                            {"sqip", id.requester, enc}});
}

// The picture must already be Base64. Its "+", "/" and "=" go out as %2B, %2F and %3D, so the
// document grows by two bytes for each of them.
QByteArray pictureDocument(const InspectionKeys& id, const QByteArray& pictureBase64, const QString& sentAt) {
    return document(false, {{"jylsh", id.serialNumber, enc},
                            {"jyjgbh", id.organisation, enc},
                            {"jcxdh", id.lineCode, enc},
                            {"jycs", id.checkCount, enc},
                            {"hphm", id.plateNumber, enc},
                            {"hpzl", id.plateType, raw},
                            {"clsbdh", id.vin, raw},
                            {"zp", QString::fromLatin1(pictureBase64), enc},
                            {"pssj", sentAt, raw},
                            {"jyxm", item, raw},
                            {"zpzl", QString::fromLatin1(kPictureKind), raw},
                            {"sqip", id.requester, raw}});
}

// Carries no time, plate or vin. zbzlpd is "1" whatever the values hold, and hxnbcd and hxnbkd go
// out empty.
QByteArray resultDocument(const InspectionKeys& id, const ResultValues& v) {
    return document(false, {{"jylsh", id.serialNumber, enc},
                            {"jyjgbh", id.organisation, enc},
                            {"jcxdh", id.lineCode, enc},
                            {"jyxm", item, raw},
                            {"jycs", id.checkCount, enc},
                            {"bzcwkc", v.standardLength, raw},
                            {"bzcwkk", v.standardWidth, raw},
                            {"bzcwkg", v.standardHeight, raw},
                            {"zbzl", v.standardCurbWeight, raw},
                            {"cwkc", v.length, enc},
                            {"cwkk", v.width, enc},
                            {"cwkg", v.height, enc},
                            {"clzbzl", v.curbWeight, raw},
                            {"ccpd", v.lengthVerdict, raw},
                            {"ckpd", v.widthVerdict, raw},
                            {"cgpd", v.heightVerdict, raw},
                            {"clwkccpd", v.overallVerdict, enc},
                            {"zbzlpd", QStringLiteral("1"), raw},
                            {"wjr", v.inspector, enc},
                            {"sqip", id.requester, raw},
                            {"hxnbcd", QString(), raw},
                            {"hxnbkd", QString(), raw},
                            {"hxnbgd", v.leftGuardHeight, raw}});
}

// Both arrays are in the order length, width, height. A dimension passes when it meets either
// limit, bounds included. With the limits of 2 % and 100 mm, 12150 against 12000 passes by
// percentage (1.25 %), 2590 against 2500 passes by its 90 mm, and 2610 against 2500 fails both
// with 4.4 % and 110 mm.
UploadVerdicts judgeForUpload(bool newVehicle, const int standard[3], const int measured[3]) {
    const double percent = newVehicle ? 1.0 : 2.0;
    const int millimetres = newVehicle ? 50 : 100;
    UploadVerdicts v;
    QString* verdicts[3] = {&v.length, &v.width, &v.height};
    for (int i = 0; i < 3; ++i) {
        const int d = measured[i] - standard[i];
        // A standard of 0 has no percentage: only the millimetres can pass it.
        const bool withinPercent =
            standard[i] != 0 && std::fabs(100.0 * d / standard[i]) <= percent;
        if (withinPercent || std::abs(d) <= millimetres)
            continue;
        *verdicts[i] = QStringLiteral("2");
        v.overall = QStringLiteral("2");
        // The first failure ends the judging: if length and height are both out, only length and
        // the overall verdict become "2", and the rest keep the defaults of UploadVerdicts.
        break;
    }
    return v;
}

} // namespace network
