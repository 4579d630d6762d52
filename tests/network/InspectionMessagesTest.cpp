// The documents exactly as the service receives them, from known window values.

#include "network/InspectionMessages.h"

#include <gtest/gtest.h>

using namespace network;

namespace {

// Compares the documents built from fixed keys and values with the expected bytes, so a change in
// element order, encoding or XML declaration fails a test. The plate, the inspector and the
// picture are percent-encoded, while values such as the VIN and the requester go in raw with
// markup characters escaped. The last test covers judgeForUpload, which turns registered and
// measured dimensions into verdicts.
InspectionKeys identity() {
    InspectionKeys id;
    id.serialNumber = QStringLiteral("11202612130001");
    id.organisation = QStringLiteral("9900000375");
    id.lineCode = QStringLiteral("1");
    id.checkCount = QStringLiteral("1");
    id.plateNumber = QStringLiteral("京A 12345");
    id.plateType = QStringLiteral("02");
    id.vin = QStringLiteral("LSVAB12345C000001");
    id.deviceNumber = QStringLiteral("99000007300215");
    id.requester = QStringLiteral("192.168.1.5");
    return id;
}

// The Chinese character is three UTF-8 bytes, written %E4%BA%AC; the A right after it is the
// plate's own letter, and the space becomes %20.
const char kPlate[] = "%E4%BA%ACA%2012345";

// Letters, digits and the four marks - . _ ~ stay as they are; other bytes become % and two
// upper-case hex digits. A space is %20, not +, and a literal + is %2B.
TEST(PercentEncoding, keepsOnlyTheUnreservedCharacters) {
    EXPECT_EQ(percentEncoded(QStringLiteral("京A 12345")), QByteArray(kPlate));
    EXPECT_EQ(percentEncoded(QStringLiteral("aZ09-._~")), QByteArray("aZ09-._~"));
    EXPECT_EQ(percentEncoded(QStringLiteral("+/=:")), QByteArray("%2B%2F%3D%3A"));
}

TEST(InspectionDocuments, queriesUseTheLowerCaseDeclarationAndQueryCondition) {
    EXPECT_EQ(serverTimeQuery(QStringLiteral("192.168.1.5")),
              QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><root><QueryCondition><babh>7167104066</babh>"
                         "<sqip>192.168.1.5</sqip></QueryCondition></root>"));
    EXPECT_EQ(vehicleQuery(identity()),
              QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><root><QueryCondition><jyjgbh>9900000375</jyjgbh>"
                         "<jylsh>11202612130001</jylsh><hphm>") + kPlate +
                  "</hphm><hpzl>02</hpzl><clsbdh>LSVAB12345C000001</clsbdh><sqip>192.168.1.5</sqip>"
                  "</QueryCondition></root>");
}

// The documents differ in more than kssj and jssj: the start puts jyxm after gwjysbbh, the end
// puts it before hpzl. One shared element list would break one of the two orders.
TEST(InspectionDocuments, itemStartAndEndCarryTheServiceTimeInTheirOwnOrder) {
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><vehispara>";
    EXPECT_EQ(itemStartDocument(identity(), QStringLiteral("2026-12-13 09:30:00")),
              head + "<jylsh>11202612130001</jylsh><jyjgbh>9900000375</jyjgbh><jcxdh>1</jcxdh><jycs>1</jycs>"
                     "<hpzl>02</hpzl><hphm>" + kPlate + "</hphm><clsbdh>LSVAB12345C000001</clsbdh>"
                     "<gwjysbbh>99000007300215</gwjysbbh><jyxm>M1</jyxm><kssj>2026-12-13 09:30:00</kssj>"
                     "<sqip>192.168.1.5</sqip></vehispara></root>");
    EXPECT_EQ(itemEndDocument(identity(), QStringLiteral("2026-12-13 09:31:00")),
              head + "<jylsh>11202612130001</jylsh><jyjgbh>9900000375</jyjgbh><jcxdh>1</jcxdh><jycs>1</jycs>"
                     "<jyxm>M1</jyxm><hpzl>02</hpzl><hphm>" + kPlate + "</hphm><clsbdh>LSVAB12345C000001</clsbdh>"
                     "<gwjysbbh>99000007300215</gwjysbbh><jssj>2026-12-13 09:31:00</jssj>"
                     "<sqip>192.168.1.5</sqip></vehispara></root>");
}

// Base64 uses /, + and =, none of them unreserved, so "/9j+AA==" becomes %2F9j%2BAA%3D%3D. The
// time keeps its space and colons.
TEST(InspectionDocuments, pictureIsEncodedBase64WithRawTypeAndTime) {
    EXPECT_EQ(pictureDocument(identity(), "/9j+AA==", QStringLiteral("2026-12-13 09:32:05")),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><vehispara><jylsh>11202612130001</jylsh>"
                         "<jyjgbh>9900000375</jyjgbh><jcxdh>1</jcxdh><jycs>1</jycs><hphm>") + kPlate +
                  "</hphm><hpzl>02</hpzl><clsbdh>LSVAB12345C000001</clsbdh><zp>%2F9j%2BAA%3D%3D</zp>"
                  "<pssj>2026-12-13 09:32:05</pssj><jyxm>M1</jyxm><zpzl>0359</zpzl><sqip>192.168.1.5</sqip>"
                  "</vehispara></root>");
}

TEST(InspectionDocuments, resultHasItsTwentyThreeElementsAndNoPlate) {
    ResultValues v;
    v.standardLength = "9000", v.standardWidth = "2500", v.standardHeight = "3150";
    v.standardCurbWeight = "8000";
    // The empty curb weight and the guard values that are not set still appear as empty elements:
    // a value that is absent does not drop its tag, so the count stays at 23. zbzlpd is 1 although
    // no verdict on the curb weight is set here.
    v.length = "8971", v.width = "2511", v.height = "3179", v.curbWeight = "";
    v.lengthVerdict = v.widthVerdict = v.heightVerdict = v.overallVerdict = "1";
    v.inspector = QStringLiteral("张三");
    v.leftGuardHeight = "480";
    EXPECT_EQ(resultDocument(identity(), v),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><vehispara><jylsh>11202612130001</jylsh>"
                         "<jyjgbh>9900000375</jyjgbh><jcxdh>1</jcxdh><jyxm>M1</jyxm><jycs>1</jycs>"
                         "<bzcwkc>9000</bzcwkc><bzcwkk>2500</bzcwkk><bzcwkg>3150</bzcwkg><zbzl>8000</zbzl>"
                         "<cwkc>8971</cwkc><cwkk>2511</cwkk><cwkg>3179</cwkg><clzbzl></clzbzl>"
                         "<ccpd>1</ccpd><ckpd>1</ckpd><cgpd>1</cgpd><clwkccpd>1</clwkccpd><zbzlpd>1</zbzlpd>"
                         "<wjr>%E5%BC%A0%E4%B8%89</wjr><sqip>192.168.1.5</sqip><hxnbcd></hxnbcd><hxnbkd></hxnbkd>"
                         "<hxnbgd>480</hxnbgd></vehispara></root>"));
}

TEST(InspectionDocuments, rawValuesCannotBreakOrChangeTheDocument) {
    InspectionKeys id = identity();
    id.vin = QStringLiteral("A<B>&C");
    // The requester closes its own element and opens a jylsh. Escaped, it stays text inside sqip,
    // which the count of one jylsh, the real one, confirms.
    id.requester = QStringLiteral("</sqip><jylsh>x");
    const QByteArray doc = vehicleQuery(id);
    EXPECT_TRUE(doc.contains("<clsbdh>A&lt;B&gt;&amp;C</clsbdh>")) << doc.toStdString();
    EXPECT_TRUE(doc.contains("<sqip>&lt;/sqip&gt;&lt;jylsh&gt;x</sqip>")) << doc.toStdString();
    EXPECT_EQ(doc.count("<jylsh>"), 1);
}

// In the expected text 1 is passed and 2 is failed. Keeping either the percentage or the
// millimetre limit is enough: for a new vehicle 120 mm on 12000 is 1 % and passes, while 51 mm on
// 3000 is 1.7 % and fails. With a standard of 0 there is no percentage, so 100 mm passes and 101
// mm fails for a vehicle in use.
TEST(UploadVerdicts, firstFailingDimensionEndsTheJudgement) {
    const struct {
        const char* name;
        bool newVehicle;
        int standard[3];
        int measured[3];
        const char* expected; // length, width, height, overall
    } cases[] = {
        {"in use: 2.5 % but exactly 100 mm passes", false, {9000, 2500, 4000}, {9000, 2500, 4100}, "1111"},
        {"new: the same height fails", true, {9000, 2500, 4000}, {9000, 2500, 4100}, "1122"},
        {"new: 1 % of a long vehicle passes", true, {12000, 2500, 4000}, {12120, 2500, 4000}, "1111"},
        {"new: 51 mm on a short one fails", true, {3000, 1600, 1500}, {3051, 1600, 1500}, "2112"},
        {"length and width both fail: width is not judged", false, {9000, 2500, 3000}, {9500, 2800, 3000}, "2112"},
        {"width fails, height would too", false, {9000, 2500, 3000}, {9000, 2800, 3500}, "1212"},
        {"no standard: only the millimetres count", false, {0, 2500, 3000}, {100, 2500, 3000}, "1111"},
        {"no standard and 101 mm", false, {0, 2500, 3000}, {101, 2500, 3000}, "2112"},
        {"shorter than registered counts the same", false, {9000, 2500, 3000}, {8700, 2500, 3000}, "2112"},
    };
    for (const auto& c : cases) {
        // Dimensions after the first failure keep 1 without being judged: 9500 and 2800 against
        // 9000 and 2500 give 2112. A 1 behind a 2 therefore does not show that the dimension fits.
        const UploadVerdicts v = judgeForUpload(c.newVehicle, c.standard, c.measured);
        EXPECT_EQ((v.length + v.width + v.height + v.overall).toStdString(), c.expected) << c.name;
    }
}

} // namespace
