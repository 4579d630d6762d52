// The exchanges over a scripted service: what is sent, in which order, and the operator's text
// for every way a call can end.

#include "network/InspectionClient.h"

#include "ScriptedService.h"

#include <gtest/gtest.h>


using namespace network;
using namespace network::fakes;

namespace {

// Runs InspectionClient against a ScriptedService that is given prepared answers and records what
// was sent. Tables pair the ways a call can end with the reply text, the server time or the
// vehicle lookup that must come out. Each table row has its own service and client, so the first
// entry in sent belongs to the call under test. The recorded operation, jkid or document then
// shows which message went out.
InspectionKeys identity() {
    InspectionKeys id;
    id.serialNumber = "11202612130001";
    id.plateNumber = QStringLiteral("京A12345");
    id.plateType = "02";
    id.requester = "10.0.0.2";
    return id;
}

// A failing status, 28 or -1, gives the connection text; status 0 without a result counts as
// unreadable data, and an empty result has a text of its own. Well-formed XML without a code
// leaves the text empty and is not accepted.
TEST(InspectionClient, writesEndWithTheCodeOrTheTextOfTheirFailure) {
    const struct {
        const char* name;
        CallOutcome answer;
        const char* text;
        bool accepted;
    } cases[] = {
        {"accepted", code("1"), "1", true},
        {"refused", code("0"), "0", false},
        {"connection failed", {28, std::nullopt}, "不能连接服务器", false},
        {"closed without a reply (negative status)", {-1, std::nullopt}, "不能连接服务器", false},
        {"no result element", {0, std::nullopt}, "无法解析数据", false},
        {"not XML", replying("<<<"), "无法解析数据", false},
        {"empty", replying(""), "无返回数据", false},
        {"no code", replying("<root><head/></root>"), "", false},
    };
    for (const auto& c : cases) {
        ScriptedService service;
        service.answers = {c.answer};
        InspectionClient client(service);
        const Reply r = client.sendResults(identity(), {});
        EXPECT_EQ(r.text(), QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(r.accepted(), c.accepted) << c.name;
        ASSERT_EQ(service.sent.size(), 1u) << c.name;
        EXPECT_EQ(service.sent[0].jkid, "18C81") << c.name;
    }
}

TEST(InspectionClient, startAndEndAskTheServiceClockFirstAndSendNothingWithoutIt) {
    ScriptedService service;
    // The answers are in call order: the clock first, then the write. The time must reappear
    // unchanged in kssj.
    service.answers = {replying("2026-12-13 09:30:00"), code("1")};
    InspectionClient client(service);
    EXPECT_TRUE(client.sendItemStart(identity()).accepted());
    ASSERT_EQ(service.sent.size(), 2u);
    EXPECT_EQ(service.sent[0].operation, "time");
    EXPECT_EQ(service.sent[1].jkid, "18C55");
    EXPECT_TRUE(service.sent[1].document.contains("<kssj>2026-12-13 09:30:00</kssj>"));

    // No answer is scripted here, so the clock call brings no time and the client must stop there:
    // one call sent, no document.
    ScriptedService silent;
    InspectionClient unreachable(silent);
    EXPECT_EQ(unreachable.sendItemEnd(identity()).text(), QStringLiteral("无法获取服务器时间"));
    EXPECT_EQ(silent.sent.size(), 1u) << "no document without the service time";
}

TEST(InspectionClient, serverTimeIsNullOnAFailedCallAndEmptyOnAnUnusableReply) {
    const struct {
        const char* name;
        CallOutcome answer;
        // nullopt stands for a call that failed, an empty string for a reply without a usable
        // time. QString() compares equal to any empty string.
        std::optional<QString> time;
    } cases[] = {
        {"answered", replying("<root><head><code>1</code></head><body><r><sj>2026-12-13 09:30:00</sj></r></body></root>"),
         QStringLiteral("2026-12-13 09:30:00")},
        {"failed call", {28, std::nullopt}, std::nullopt},
        {"refused", code("0"), QString()},
        {"not XML", replying("x"), QString()},
        {"no result", {0, std::nullopt}, QString()},
    };
    for (const auto& c : cases) {
        ScriptedService service;
        service.answers = {c.answer};
        InspectionClient client(service);
        const auto time = client.queryServerTime("10.0.0.2");
        EXPECT_EQ(time.has_value(), c.time.has_value()) << c.name;
        // The EXPECT_EQ above does not stop the test, so both sides are checked before they are
        // dereferenced.
        if (time && c.time) {
            EXPECT_EQ(*time, *c.time) << c.name;
        }
        EXPECT_EQ(service.sent.at(0).jkid, "18C50") << c.name;
    }
}

TEST(InspectionClient, vehicleIsFoundOnlyWithTheItemM1) {
    // Ends inside an open jyxm; the rows supply the item list and the closing tags. The item must
    // match M1 exactly, so "m1" is answered but not found, while code 0 counts as not answered at
    // all.
    const QByteArray head = "<root><head><code>1</code></head><body><vehispara><hphm>京A12345</hphm><jyxm>";
    const struct {
        const char* name;
        CallOutcome answer;
        bool answered;
        bool found;
    } cases[] = {
        {"M1 among others", replying(head + "F1,M1</jyxm></vehispara></body></root>"), true, true},
        {"without M1", replying(head + "F1,B1</jyxm></vehispara></body></root>"), true, false},
        {"lower-case m1 is another item", replying(head + "m1</jyxm></vehispara></body></root>"), true, false},
        {"not registered", code("0"), false, false},
        {"unreachable", {28, std::nullopt}, false, false},
    };
    for (const auto& c : cases) {
        ScriptedService service;
        service.answers = {c.answer};
        InspectionClient client(service);
        const VehicleQuery q = client.queryVehicleData(identity());
        EXPECT_EQ(q.answered, c.answered) << c.name;
        EXPECT_EQ(q.found(), c.found) << c.name;
        EXPECT_EQ(service.sent.at(0).jkid, "18R03") << c.name;
    }
}

} // namespace
