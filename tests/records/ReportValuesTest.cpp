/*
 * Pins the numbers, signs and verdicts that reportValues derives from one measurement. Each case
 * in a table starts from the same in-use car with the optional measurements off, changes what the
 * case is about, and compares the placeholders it names; values that do not apply print as a
 * slash. A second test compares the whole list of names, since the first looks values up by name
 * and would not notice a changed order.
 */
#include "records/ReportValues.h"

#include "SampleFields.h"

#include <QMap>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using records::ReportInput;

// Turns the list into a lookup by name. The order is lost, and of two entries with the same name
// the later one wins, so the order test reads the list itself.
QMap<QString, QString> valueMap(const ReportInput& in) {
    QMap<QString, QString> m;
    for (const records::Placeholder& p : records::reportValues(in))
        m.insert(p.name, p.value);
    return m;
}

// An in-use inspection of a car with every optional measurement switched off.
ReportInput baseInput() {
    ReportInput in;
    // The sample is a new truck of type H21. Type and newVehicle are overridden because verdict
    // limits and optional sections depend on them.
    in.fields = fixture::sampleFields();
    in.fields.vehicleType = QStringLiteral("K33 小型轿车");
    in.fields.newVehicle = false;
    in.dept = QStringLiteral("XX检测站");
    in.timeText = QStringLiteral("2014年07月09日10:15");
    in.pictureRefs = {QStringLiteral("file:///p/1.jpg"), QStringLiteral("file:///p/2.jpg"),
                      QStringLiteral("file:///p/3.jpg"), QStringLiteral("file:///p/4.jpg")};
    return in;
}

struct ValueCase {
    const char* name;
    std::function<void(ReportInput&)> setup;
    std::vector<std::pair<const char*, const char*>> expected;
};

// The difference is measured minus standard: 4500 - 4530 = -30, and -30 / 4530 = -0.66 %. The
// length's percentage keeps its sign, while side guards and weight print theirs without one. A
// difference drops its fraction: 1700.9 - 1710 = -9.1 prints as -9, where rounding down would give
// -10.
TEST(ReportValuesTest, workedExamples_giveDifferencesPercentagesAndVerdicts) {
    const auto newVehicle = [](ReportInput& in) { in.fields.newVehicle = true; };
    const ValueCase cases[] = {
        {"length 4530 measured 4500, in use",
         [](ReportInput&) {},
         {{"$StL$", "4530"},
          {"$length$", "4500"},
          {"$DtL$", "-30"},
          {"$perL$", "-0.66"},
          {"$OkL$", "合格"}}},
        {"length 4530 measured 4500, new vehicle",
         newVehicle,
         {{"$DtL$", "-30"}, {"$perL$", "-0.66"}, {"$OkL$", "合格"}}},
        {"height 1516 measured 1580, new vehicle: 64 mm and 4.22 % fail",
         [](ReportInput& in) {
             // 64 / 1516 = 4.22 %. The same height passes on an in-use vehicle in the next case,
             // so this flag alone turns the verdict.
             in.fields.newVehicle = true;
             in.fields.heightM = QStringLiteral("1580");
         },
         {{"$DtH$", "64"}, {"$perH$", "4.22"}, {"$OkH$", "不合格"}}},
        {"height 1516 measured 1580, in use: 64 <= 100 passes",
         [](ReportInput& in) { in.fields.heightM = QStringLiteral("1580"); },
         {{"$DtH$", "64"}, {"$perH$", "4.22"}, {"$OkH$", "合格"}}},
        {"difference is truncated toward zero",
         [](ReportInput& in) { in.fields.widthM = QStringLiteral("1700.9"); },
         {{"$DtW$", "-9"}, {"$width$", "1700.9"}}},
        {"no standard height: no percentage, verdict by difference",
         [](ReportInput& in) {
             // With a standard of 0 the percentage would divide by zero, so it prints as a slash
             // and the difference decides: 80 - 0 = 80 is within 100.
             in.fields.height = QStringLiteral("0");
             in.fields.heightM = QStringLiteral("80");
         },
         {{"$DtH$", "80"}, {"$perH$", "/"}, {"$OkH$", "合格"}}},
        {"side guards 600 measured 610 on H21, in use",
         [](ReportInput& in) {
             in.options.fender = true;
             in.fields.vehicleType = QStringLiteral("H21 中型普通货车");
             in.fields.rightFenderM = QStringLiteral("610");
         },
         {{"$StLF$", "600"},
          {"$LFender$", "610"},
          {"$DtLF$", "10"},
          {"$perLF$", "1.67"},
          {"$StRF$", "600"},
          {"$RFender$", "610"},
          {"$DtRF$", "10"},
          {"$perRF$", "1.67"},
          {"$OkLF$", "合格"},
          {"$OkRF$", "合格"}}},
        {"side guard 60 mm and 10 % off fails, absolute percentage",
         [](ReportInput& in) {
             // 540 - 600 = -60 and 60 / 600 = 10.00 %: the difference keeps its sign, the
             // percentage does not.
             in.options.fender = true;
             in.fields.vehicleType = QStringLiteral("H11 重型普通货车");
             in.fields.leftFenderM = QStringLiteral("540");
         },
         {{"$DtLF$", "-60"}, {"$perLF$", "10.00"}, {"$OkLF$", "不合格"}}},
        {"side guards on a K31 are not applicable",
         [](ReportInput& in) {
             // The option alone is not enough: the vehicle type has to qualify as well, or the
             // whole section is slashes although the sample holds measured values.
             in.options.fender = true;
             in.fields.vehicleType = QStringLiteral("K31 小型普通客车");
         },
         {{"$StLF$", "/"},
          {"$LFender$", "/"},
          {"$DtLF$", "/"},
          {"$perLF$", "/"},
          {"$StRF$", "/"},
          {"$RFender$", "/"},
          {"$DtRF$", "/"},
          {"$perRF$", "/"},
          {"$OkLF$", "/"},
          {"$OkRF$", "/"}}},
        {"side guard measurement off on an H21",
         [](ReportInput& in) { in.fields.vehicleType = QStringLiteral("H21 中型普通货车"); },
         {{"$StLF$", "/"}, {"$OkRF$", "/"}}},
        {"cargo box on an H12: measured sizes only",
         [](ReportInput& in) {
             // The sample has standard sizes 3600 and 2100 for the box, yet standard, difference,
             // percentage and verdict stay slashes. The measured height is set here because the
             // sample leaves it empty.
             in.options.cargoBox = true;
             in.fields.vehicleType = QStringLiteral("H12 重型厢式货车");
             in.fields.cargoHeightM = QStringLiteral("1850.5");
         },
         {{"$Blength$", "3569"},
          {"$BWidth$", "2050"},
          {"$BHeight$", "1850.5"},
          {"$StBL$", "/"},
          {"$DtBL$", "/"},
          {"$perBL$", "/"},
          {"$OkBL$", "/"},
          {"$StBW$", "/"},
          {"$DtBW$", "/"},
          {"$perBW$", "/"},
          {"$OkBW$", "/"},
          {"$StBH$", "/"},
          {"$DtBH$", "/"},
          {"$perBH$", "/"},
          {"$OkBH$", "/"}}},
        {"cargo box on a K33 is not applicable",
         [](ReportInput& in) { in.options.cargoBox = true; },
         {{"$Blength$", "/"}, {"$BWidth$", "/"}, {"$BHeight$", "/"}}},
        {"weight 1500 measured 1980 on H21: 480 <= 500 passes",
         [](ReportInput& in) {
             // 480 / 1500 = 32 % is far over the 3 % limit, but a difference within 500 is enough
             // on this type: one of the two limits has to hold, not both.
             in.options.weighing = true;
             in.fields.vehicleType = QStringLiteral("H21 中型普通货车");
             in.fields.totalWeight = QStringLiteral("1500");
             in.fields.totalWeightM = QStringLiteral("1980");
         },
         {{"$StWt$", "1500"},
          {"$weight$", "1980"},
          {"$DtWt$", "480"},
          {"$perWt$", "32.00"},
          {"$OkWt$", "合格"}}},
        {"weight 1500 measured 1980 on K33: 480 > 100 and 32 % > 3 % fails",
         [](ReportInput& in) {
             in.options.weighing = true;
             in.fields.totalWeight = QStringLiteral("1500");
             in.fields.totalWeightM = QStringLiteral("1980");
         },
         {{"$DtWt$", "480"}, {"$perWt$", "32.00"}, {"$OkWt$", "不合格"}}},
        {"weight within 3 % passes whatever the difference",
         [](ReportInput& in) {
             // 250 is over the K33's limit of 100, but 250 / 10000 = 2.50 % is within 3 %, and
             // that is enough.
             in.options.weighing = true;
             in.fields.totalWeight = QStringLiteral("10000");
             in.fields.totalWeightM = QStringLiteral("9750");
         },
         {{"$DtWt$", "-250"}, {"$perWt$", "2.50"}, {"$OkWt$", "合格"}}},
        {"weighing off",
         [](ReportInput&) {},
         {{"$StWt$", "/"}, {"$weight$", "/"}, {"$DtWt$", "/"}, {"$perWt$", "/"}, {"$OkWt$", "/"}}},
        {"axle distances 1 and 2 only: three axles",
         [](ReportInput& in) {
             // The axle count is one more than the position of the last filled distance: here 2 +
             // 1 = 3.
             in.options.axleDistances = true;
             in.fields.axleDistancesM = {QStringLiteral("3200"), QStringLiteral("1350"), QString(),
                                         QString()};
         },
         {{"$X1$", "3200"}, {"$X2$", "1350"}, {"$X3$", ""}, {"$X4$", ""}, {"$XN$", "3"}}},
        {"axle distance 4 present: five axles",
         [](ReportInput& in) {
             // Gaps do not lower the count. Two distances are filled, but the last is number 4, so
             // the answer is 4 + 1 = 5 and not 3.
             in.options.axleDistances = true;
             in.fields.axleDistancesM = {QStringLiteral("1"), QString(), QString(),
                                         QStringLiteral("4")};
         },
         {{"$XN$", "5"}}},
        {"no axle distances: two axles",
         [](ReportInput& in) {
             // With the option on, an absent distance prints as empty text; a slash stands for the
             // option being off. No distances at all still give two axles.
             in.options.axleDistances = true;
             in.fields.axleDistancesM = {};
         },
         {{"$X1$", ""}, {"$XN$", "2"}}},
        {"axle distances off",
         [](ReportInput&) {},
         {{"$X1$", "/"}, {"$X2$", "/"}, {"$X3$", "/"}, {"$X4$", "/"}, {"$XN$", "/"}}},
        {"measured side guards empty",
         [](ReportInput& in) {
             // $LeftFender$ and $RightFender$ are filled although the option is off and the
             // vehicle is a K33, unlike $LFender$ and $RFender$. An empty measurement prints 0
             // here, but the mean becomes a slash.
             in.fields.leftFenderM.clear();
             in.fields.rightFenderM.clear();
         },
         {{"$LeftFender$", "0"}, {"$RightFender$", "0"}, {"$CBHei$", "/"}}},
        {"mean of the measured side guards and cargo sizes",
         [](ReportInput& in) {
             // $CBHei$ is the mean of the two side guards, (610 + 605) / 2 = 607.5, not a height
             // of the cargo box.
             in.fields.leftFenderM = QStringLiteral("610");
             in.fields.rightFenderM = QStringLiteral("605");
         },
         {{"$LeftFender$", "610"},
          {"$RightFender$", "605"},
          {"$CBHei$", "607.5"},
          {"$CBLen$", "3569"},
          {"$CBWid$", "2050"}}},
        {"no measured cargo box",
         [](ReportInput& in) {
             // Zero and empty text both count as not measured.
             in.fields.cargoLengthM = QStringLiteral("0");
             in.fields.cargoWidthM.clear();
         },
         {{"$CBLen$", "/"}, {"$CBWid$", "/"}}},
        {"texts as typed",
         [](ReportInput&) {},
         {{"$dept$", "XX检测站"},
          {"$serialnumber$", "01201407090001"},
          {"$time$", "2014年07月09日10:15"},
          {"$CheckNo$", "3"},
          {"$PlateNo$", "京C33333"},
          {"$Company$", "示例运输公司"},
          {"$VehicleType$", "K33 小型轿车"},
          {"$VehicleId$", "LFV2A21K0A1234567"},
          {"$CapImg1$", "file:///p/1.jpg"},
          {"$CapImg4$", "file:///p/4.jpg"}}},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReportInput in = baseInput();
        c.setup(in);
        // The fallback text used below tells a placeholder that is absent from the list apart from
        // one whose value is empty, which some axle cases expect.
        const QMap<QString, QString> values = valueMap(in);
        for (const auto& [name, expected] : c.expected)
            EXPECT_EQ(values.value(QString::fromLatin1(name), QStringLiteral("<missing>")),
                      QString::fromUtf8(expected))
                << name;
    }
}

TEST(ReportValuesTest, placeholders_comeInTheirFillingOrder) {
    // The names stand here without their dollar signs, which the loop below adds. Comparing whole
    // lists catches a swapped, added, dropped or repeated name.
    const char* const order[] = {
        "dept",        "serialnumber", "time",    "CheckNo", "PlateNo",    "Company",
        "VehicleType", "VehicleId",    "StL",     "StW",     "StH",        "length",
        "width",       "height",       "DtL",     "DtW",     "DtH",        "perL",
        "perW",        "perH",         "X1",      "X2",      "X3",         "X4",
        "XN",          "StLF",         "LFender", "DtLF",    "perLF",      "StRF",
        "RFender",     "DtRF",         "perRF",   "OkLF",    "OkRF",       "StBL",
        "DtBL",        "perBL",        "OkBL",    "StBW",    "DtBW",       "perBW",
        "OkBW",        "StBH",         "DtBH",    "perBH",   "OkBH",       "Blength",
        "BWidth",      "BHeight",      "StWt",    "weight",  "DtWt",       "perWt",
        "OkWt",        "OkL",          "OkW",     "OkH",     "LeftFender", "RightFender",
        "CBLen",       "CBWid",        "CBHei",   "CapImg1", "CapImg2",    "CapImg3",
        "CapImg4"};
    QStringList expected;
    for (const char* name : order)
        expected.append(QLatin1Char('$') + QString::fromLatin1(name) + QLatin1Char('$'));
    QStringList names;
    for (const records::Placeholder& p : records::reportValues(baseInput()))
        names.append(p.name);
    EXPECT_EQ(names, expected);
}

} // namespace
