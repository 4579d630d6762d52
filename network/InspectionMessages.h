#pragma once

// The documents the station passes to the inspection service, built as text from the window's
// values: one line each, an XML declaration, "root", a container and the value elements in the
// service's order. Pure functions; the bytes returned are what goes on the wire (UTF-8).

#include <QByteArray>
#include <QString>

namespace network {

// Every byte of the UTF-8 text except A-Z a-z 0-9 - . _ ~ as "%XX" (upper-case hex).
QByteArray percentEncoded(const QString& value);
// A value the service reads unchanged, made safe to stand between two tags: "<", "&" and ">"
// would otherwise break the document or change it.
QByteArray xmlEscaped(const QString& value);

inline constexpr char kItemCode[] = "M1";     // outline dimensions, the station's only item
inline constexpr char kPictureKind[] = "0359"; // zpzl of the outline picture

// The values that name one inspection in every message.
struct InspectionKeys {
    QString serialNumber; // jylsh
    QString organisation; // jyjgbh
    QString lineCode;     // jcxdh
    QString checkCount;   // jycs
    QString plateNumber;  // hphm
    QString plateType;    // hpzl
    QString vin;          // clsbdh
    QString deviceNumber; // gwjysbbh
    QString requester;    // sqip: the station's own address
};

// "18C50": the service's clock.
QByteArray serverTimeQuery(const QString& requester);
// "18R03": the registered vehicle and its inspection serial number.
QByteArray vehicleQuery(const InspectionKeys& id);
// "18C55": the item starts; serviceTime is the service's clock ("kssj").
QByteArray itemStartDocument(const InspectionKeys& id, const QString& serviceTime);
// "18C58": the item ends; serviceTime is the service's clock ("jssj").
QByteArray itemEndDocument(const InspectionKeys& id, const QString& serviceTime);
// "18C63": the outline picture, its bytes in Base64; sentAt "yyyy-MM-dd HH:mm:ss" (pssj).
QByteArray pictureDocument(const InspectionKeys& id, const QByteArray& pictureBase64, const QString& sentAt);

// "18C81": the measured outline against the registered one, as the window shows them (mm, kg).
struct ResultValues {
    QString standardLength, standardWidth, standardHeight; // bzcwkc, bzcwkk, bzcwkg
    QString standardCurbWeight;                            // zbzl
    QString length, width, height;                         // cwkc, cwkk, cwkg
    QString curbWeight;                                    // clzbzl
    QString lengthVerdict, widthVerdict, heightVerdict;    // ccpd, ckpd, cgpd: "1" pass, "2" fail
    QString overallVerdict;                                // clwkccpd
    QString inspector;                                     // wjr
    QString leftGuardHeight;                               // hxnbgd: empty unless guards are measured
};
QByteArray resultDocument(const InspectionKeys& id, const ResultValues& values);

// The upload's verdicts: tolerance 1 % or 50 mm for a new vehicle, else 2 % or 100 mm; the
// dimensions are judged in the order length, width, height and the first that fails ends the
// judgement, the ones after it keeping "1".
struct UploadVerdicts {
    QString length = QStringLiteral("1");
    QString width = QStringLiteral("1");
    QString height = QStringLiteral("1");
    QString overall = QStringLiteral("1");
};
UploadVerdicts judgeForUpload(bool newVehicle, const int standard[3], const int measured[3]);

} // namespace network
