// The JSON lines `lanesim serve` prints: one object per line, with what a test needs to know.

#include "tools/lanesim/ServeEvents.h"
#include "tests/lanesim/LaneFixture.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace lanesim {
namespace {

QJsonObject throughLine(const QJsonObject& object) {
    // Checks the framing before parsing: a reader that splits at newlines needs exactly one, at
    // the end, with none inside the object.
    const QByteArray line = jsonLine(object);
    EXPECT_TRUE(line.endsWith('\n'));
    EXPECT_EQ(line.count('\n'), 1) << line.toStdString();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    // After a parse error this is an empty object, so the callers' checks fail on default values
    // and do not crash.
    return doc.object();
}

// Runs a real LaneTraffic to obtain the event, so its truth and pin position come from the shipped
// vehicle and not from made-up numbers.
TrafficEvent enteredTractor() {
    LaneTraffic traffic(21000, TrafficRules{0, {1500, 0}, 3000, 2, {}});
    traffic.enqueue(testing::shippedVehicle("B14"), 1250);
    std::vector<TrafficEvent> events;
    // A single step from the start to 0.4: the vehicle enters during this call, and the event
    // carries 0.4 as its time.
    traffic.advanceTo(0.4, events);
    EXPECT_EQ(events.size(), 1u);
    // The check above does not end the function, so an empty list has to be caught before the
    // first element is read.
    return events.empty() ? TrafficEvent{} : events[0];
}

TEST(ServeEventsTest, vehicleLine_carriesIdentityAndTruth) {
    const TrafficEvent event = enteredTractor();
    const QJsonObject json = throughLine(trafficEvent(event));
    EXPECT_EQ(json["event"].toString(), "vehicle");
    EXPECT_EQ(json["vehicle"].toString(), "B14");
    EXPECT_EQ(json["number"].toInt(), 1);
    // Compared with the event and not with fixed numbers, so the test follows the catalogue if the
    // vehicle's data change.
    EXPECT_EQ(json["measureType"].toInt(), event.measureType);
    EXPECT_EQ(json["name"].toString().toStdString(), event.name);
    EXPECT_EQ(json["speed"].toDouble(), 1250);
    EXPECT_EQ(json["time"].toDouble(), 0.4);
    const QJsonObject truth = json["truth"].toObject();
    EXPECT_EQ(truth["length"].toInt(), event.truth.length);
    EXPECT_EQ(truth["width"].toInt(), event.truth.width);
    EXPECT_EQ(truth["height"].toInt(), event.truth.height);
    // The vehicle chosen must have a trailer length and a pin position. Both are optional, and the
    // ASSERTs guard the dereferences that follow them.
    ASSERT_TRUE(event.truth.trailerLength);
    EXPECT_EQ(truth["trailerLength"].toInt(), *event.truth.trailerLength);
    ASSERT_TRUE(event.pinPosition);
    EXPECT_EQ(json["pinPosition"].toInt(), *event.pinPosition);
}

TEST(ServeEventsTest, leftLine_namesTheVehicle) {
    // Only kind and time are changed; the event still holds its truth. The last check thus shows
    // that the line leaves it out because of the kind, not because there was nothing to write.
    TrafficEvent event = enteredTractor();
    event.kind = TrafficEvent::Kind::Left;
    event.time = 30.52;
    const QJsonObject json = throughLine(trafficEvent(event));
    EXPECT_EQ(json["event"].toString(), "left");
    EXPECT_EQ(json["vehicle"].toString(), "B14");
    EXPECT_EQ(json["number"].toInt(), 1);
    EXPECT_EQ(json["time"].toDouble(), 30.52);
    EXPECT_FALSE(json.contains("truth"));
}

TEST(ServeEventsTest, listeningLine_namesEveryScannerAndTheControlPort) {
    // The order is left, right, front. A network address and a device path are both passed through
    // as plain text.
    const std::array<QString, 3> where{"127.0.0.2:9008", "127.0.0.3:9008", "/dev/pts/9"};
    const QJsonObject json = throughLine(listeningEvent(where, TelegramFormat::Cartesian, 40123));
    EXPECT_EQ(json["event"].toString(), "listening");
    EXPECT_EQ(json["left"].toString(), where[0]);
    EXPECT_EQ(json["right"].toString(), where[1]);
    EXPECT_EQ(json["front"].toString(), where[2]);
    EXPECT_EQ(json["protocol"].toString(), "ASCII_CARTESIAN");
    EXPECT_EQ(json["control"].toInt(), 40123);

    // Without a control port the key is left out altogether, so a reader can test for its
    // presence.
    EXPECT_FALSE(listeningEvent(where, TelegramFormat::Polar, std::nullopt).contains("control"));
    EXPECT_EQ(listeningEvent(where, TelegramFormat::Polar, std::nullopt)["protocol"].toString(),
              "ASCII_POLAR");
}

TEST(ServeEventsTest, statusLine_reportsTrafficAndScanners) {
    LaneTraffic traffic(21000, TrafficRules{0, {1500, 0}, 3000, 2, {}});
    traffic.enqueue(testing::shippedVehicle("K33"), 1000);
    traffic.enqueue(testing::shippedVehicle("H11"), 1000);
    std::vector<TrafficEvent> events;
    traffic.advanceTo(0, events); // K33 enters
    // Two seconds at speed 1000 take the front 2000 down from its entry position of 21000 + 1500 =
    // 22500, which gives the 20500 expected below. The second vehicle is still waiting, hence one
    // started, one queued and none driven.
    traffic.advanceTo(2, events);
    std::array<ScannerState, 3> scanners{};
    // Index 0 is the left scanner. The other two keep their zeroed state and must be reported as
    // not connected.
    scanners[0] = {true, true, Segment{1, 265, 500}, 42, 3};
    const QJsonObject json = throughLine(statusEvent(traffic, 51, scanners));
    EXPECT_EQ(json["event"].toString(), "status");
    EXPECT_EQ(json["scans"].toInt(), 51);
    EXPECT_EQ(json["started"].toInt(), 1);
    EXPECT_EQ(json["driven"].toInt(), 0);
    EXPECT_EQ(json["queued"].toInt(), 1);
    const QJsonObject current = json["current"].toObject();
    EXPECT_EQ(current["vehicle"].toString(), "K33");
    EXPECT_EQ(current["frontPosition"].toDouble(), 21000 + 1500 - 2000);
    const QJsonObject left = json["scanners"].toObject()["left"].toObject();
    EXPECT_TRUE(left["streaming"].toBool());
    EXPECT_EQ(left["first"].toInt(), 265);
    EXPECT_EQ(left["last"].toInt(), 500);
    EXPECT_EQ(left["telegrams"].toInt(), 42);
    EXPECT_EQ(left["dropped"].toInt(), 3);
    EXPECT_FALSE(json["scanners"].toObject()["front"].toObject()["connected"].toBool());

    // A lane without traffic has no current vehicle, and the entry reads as null.
    LaneTraffic empty(21000);
    EXPECT_TRUE(throughLine(statusEvent(empty, 0, {}))["current"].isNull());
}

} // namespace
} // namespace lanesim
