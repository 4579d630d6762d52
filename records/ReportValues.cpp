/*
 * Turns the field texts of one measurement into the ordered placeholder list that the report
 * template is filled with. Texts are read as numbers, each measured value is compared with its
 * standard, and the comparison yields the printed difference, percentage and verdict. Optional
 * sections depend on the station's options, and some also on the vehicle class. A section that
 * does not apply still gets its names, filled with "/", so the list has the same names whatever
 * the input.
 */
#include "records/ReportValues.h"

#include <QStringList>

#include <cmath>
#include <optional>

namespace records {
namespace {

// Compared with the result of vehicleClass, so an entry must be exactly three characters long to
// match a full vehicle type.
const QStringList kFenderClasses{QStringLiteral("H11"), QStringLiteral("H21"),
                                 QStringLiteral("H31"), QStringLiteral("H41"),
                                 QStringLiteral("H51"), QStringLiteral("H17")};

const QStringList kCargoBoxClasses{
    QStringLiteral("H12"), QStringLiteral("H22"), QStringLiteral("H32"), QStringLiteral("H42"),
    QStringLiteral("H52"), QStringLiteral("H11"), QStringLiteral("H21"), QStringLiteral("H31"),
    QStringLiteral("H41"), QStringLiteral("H13"), QStringLiteral("H23"), QStringLiteral("H33"),
    QStringLiteral("H43"), QStringLiteral("H16"), QStringLiteral("H26"), QStringLiteral("H17"),
    QStringLiteral("H27"), QStringLiteral("H37"), QStringLiteral("H47"), QStringLiteral("H19"),
    QStringLiteral("H29"), QStringLiteral("H39"), QStringLiteral("H49")};

// Classes whose curb weight may differ by 500 kg (first two characters of the class).
const QStringList kHeavyWeightClasses{QStringLiteral("H1"), QStringLiteral("H2"),
                                      QStringLiteral("G1"), QStringLiteral("G2"),
                                      QStringLiteral("B1"), QStringLiteral("B2")};

QString na() {
    return QString::fromLatin1(kNotApplicable);
}

QString verdict(bool pass) {
    return QString::fromUtf8(pass ? kPass : kFail);
}

double number(const QString& text) {
    // Empty or not a number counts as 0; so does "inf" or "nan", which toDouble accepts.
    const double v = text.trimmed().toDouble();
    return std::isfinite(v) ? v : 0.0;
}

// Six significant digits without trailing zeros: 2.50 gives "2.5", while 1234567 gives
// "1.23457e+06".
QString g6(double v) {
    return QString::number(v, 'g', 6);
}

QString f2(double v) {
    return QString::number(v, 'f', 2);
}

// Measured against standard. Without a standard value there is no percentage: the page shows
// "/" and the verdict rests on the difference alone.
struct Comparison {
    double difference = 0;         // measured - standard
    std::optional<double> percent; // difference / standard * 100
};

// Standard "12000" and measured "11900" give a difference of -100 and about -0.83 percent. An
// empty measured text counts as 0, which gives -100 percent.
Comparison compare(const QString& standard, const QString& measured) {
    const double s = number(standard);
    Comparison c;
    c.difference = number(measured) - s;
    if (s != 0)
        c.percent = c.difference / s * 100.0;
    return c;
}

// Meeting either limit is enough. With 12000 against 11850, the difference of 150 exceeds a limit
// of 100, but 1.25 percent passes a limit of 2.
bool within(const Comparison& c, double percentLimit, double differenceLimit) {
    return (c.percent && std::fabs(*c.percent) <= percentLimit) ||
           std::fabs(c.difference) <= differenceLimit;
}

QString signedPercent(const Comparison& c) {
    return c.percent ? f2(*c.percent) : na();
}

QString absolutePercent(const Comparison& c) {
    return c.percent ? f2(std::fabs(*c.percent)) : na();
}

// Cuts toward zero, so 50.6 prints as 50 and -50.6 as -50. Verdicts use the uncut difference, so a
// printed 50 can go with a failed limit of 50.
QString truncated(double v) {
    return QString::number(static_cast<long long>(std::trunc(v)));
}

QString positiveOrNa(double v) {
    return v > 0 ? g6(v) : na();
}

class Builder {
public:
    // Values keep the order of the calls, which is the order the template is filled in.
    void add(const char* name, const QString& value) {
        values.append({QLatin1Char('$') + QString::fromLatin1(name) + QLatin1Char('$'), value});
    }
    QList<Placeholder> values;
};

} // namespace

// A text shorter than three characters comes back whole and then matches no entry of the
// three-character class lists.
QString vehicleClass(const QString& vehicleType) {
    return vehicleType.left(3);
}

QList<Placeholder> reportValues(const ReportInput& in) {
    const FieldTexts& f = in.fields;
    const QString cls = vehicleClass(f.vehicleType);
    Builder b;
    b.add("dept", in.dept);
    b.add("serialnumber", f.serialNumber);
    b.add("time", in.timeText);
    b.add("CheckNo", f.checkNo);
    b.add("PlateNo", f.plateNo);
    b.add("Company", f.owner);
    b.add("VehicleType", f.vehicleType);
    b.add("VehicleId", f.vin);
    b.add("StL", f.length);
    b.add("StW", f.width);
    b.add("StH", f.height);
    b.add("length", f.lengthM);
    b.add("width", f.widthM);
    b.add("height", f.heightM);

    const Comparison len = compare(f.length, f.lengthM);
    const Comparison wid = compare(f.width, f.widthM);
    const Comparison hei = compare(f.height, f.heightM);
    b.add("DtL", truncated(len.difference));
    b.add("DtW", truncated(wid.difference));
    b.add("DtH", truncated(hei.difference));
    b.add("perL", signedPercent(len));
    b.add("perW", signedPercent(wid));
    b.add("perH", signedPercent(hei));

    // Axle distances.
    const char* const axleNames[] = {"X1", "X2", "X3", "X4"};
    for (int i = 0; i < 4; ++i)
        b.add(axleNames[i], in.options.axleDistances ? f.axleDistancesM[i] : na());
    if (in.options.axleDistances) {
        // The highest filled distance decides the count: index 3 means 5 axles, index 1 means 3.
        // Index 0 is not tested because two axles are the minimum. A gap does not lower the count:
        // index 2 filled with index 1 empty still gives 4.
        int axles = 2;
        for (int i = 3; i >= 1; --i) {
            if (!f.axleDistancesM[i].isEmpty()) {
                axles = i + 2;
                break;
            }
        }
        b.add("XN", QString::number(axles));
    } else {
        b.add("XN", na());
    }

    // Side guards.
    const double dimensionPercent = f.newVehicle ? 1.0 : 2.0;
    if (in.options.fender && kFenderClasses.contains(cls)) {
        const Comparison left = compare(f.leftFender, f.leftFenderM);
        const Comparison right = compare(f.rightFender, f.rightFenderM);
        b.add("StLF", g6(number(f.leftFender)));
        b.add("LFender", g6(number(f.leftFenderM)));
        b.add("DtLF", g6(left.difference));
        b.add("perLF", absolutePercent(left));
        b.add("StRF", g6(number(f.rightFender)));
        b.add("RFender", g6(number(f.rightFenderM)));
        b.add("DtRF", g6(right.difference));
        b.add("perRF", absolutePercent(right));
        // The difference limit for side guards stays at 50 for new and other vehicles alike; the
        // percentage is the part that changes.
        b.add("OkLF", verdict(within(left, dimensionPercent, 50)));
        b.add("OkRF", verdict(within(right, dimensionPercent, 50)));
    } else {
        // These names must match the ones added in the branch above, or a placeholder would stay
        // unfilled on the page.
        for (const char* name : {"StLF", "LFender", "DtLF", "perLF", "StRF", "RFender", "DtRF",
                                 "perRF", "OkLF", "OkRF"})
            b.add(name, na());
    }

    // Cargo box: only the measured sizes are printed.
    for (const char* name : {"StBL", "DtBL", "perBL", "OkBL", "StBW", "DtBW", "perBW", "OkBW",
                             "StBH", "DtBH", "perBH", "OkBH"})
        b.add(name, na());
    const bool cargoBox = in.options.cargoBox && kCargoBoxClasses.contains(cls);
    b.add("Blength", cargoBox ? g6(number(f.cargoLengthM)) : na());
    b.add("BWidth", cargoBox ? g6(number(f.cargoWidthM)) : na());
    b.add("BHeight", cargoBox ? g6(number(f.cargoHeightM)) : na());

    // Curb weight.
    if (in.options.weighing) {
        const Comparison w = compare(f.totalWeight, f.totalWeightM);
        // Standard 10000 and measured 10400 differ by 4 percent, over the limit of 3. Class "H21"
        // still passes, because 400 is within 500, while a class outside the list fails at 100.
        const double limitKg = kHeavyWeightClasses.contains(cls.left(2)) ? 500 : 100;
        b.add("StWt", f.totalWeight);
        b.add("weight", f.totalWeightM);
        b.add("DtWt", g6(w.difference));
        b.add("perWt", absolutePercent(w));
        b.add("OkWt", verdict(within(w, 3.0, limitKg)));
    } else {
        for (const char* name : {"StWt", "weight", "DtWt", "perWt", "OkWt"})
            b.add(name, na());
    }

    // Both pairs of limits meet at a standard of 5000, where 1 percent is 50 and 2 percent is 100.
    // Below that the fixed difference is the wider limit, above it the percentage.
    const double dimensionMm = f.newVehicle ? 50 : 100;
    b.add("OkL", verdict(within(len, dimensionPercent, dimensionMm)));
    b.add("OkW", verdict(within(wid, dimensionPercent, dimensionMm)));
    b.add("OkH", verdict(within(hei, dimensionPercent, dimensionMm)));

    // From here on the values are filled whatever the station's options and the vehicle class are,
    // unlike the sections above.
    const double leftM = number(f.leftFenderM);
    const double rightM = number(f.rightFenderM);
    b.add("LeftFender", g6(leftM));
    b.add("RightFender", g6(rightM));
    b.add("CBLen", positiveOrNa(number(f.cargoLengthM)));
    b.add("CBWid", positiveOrNa(number(f.cargoWidthM)));
    b.add("CBHei", positiveOrNa((leftM + rightM) / 2.0));

    const char* const pictureNames[] = {"CapImg1", "CapImg2", "CapImg3", "CapImg4"};
    for (int i = 0; i < 4; ++i)
        b.add(pictureNames[i], in.pictureRefs[i]);
    return b.values;
}

} // namespace records
