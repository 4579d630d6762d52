// The save-time upload's steps and the outbox that keeps what the service does not have yet.

#include "network/ResultUpload.h"
#include "network/UploadOutbox.h"

#include "ScriptedService.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace network;
using namespace network::fakes;

namespace {

// Runs uploadResult against a scripted service and checks which calls go out, in what order, and
// what the outbox keeps of the outcome. ScriptedService takes one answer off its queue per call,
// whatever the operation, so a test has to list its answers in the order the upload asks for them.
// An empty queue stands for a service that cannot be reached, which is how the failures are made.
// The fixture's payload and its picture file are the starting point of each test.
CallOutcome time() {
    return replying("2026-12-13 10:00:00");
}

class ResultUploadTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    UploadPayload payload;

    void SetUp() override {
        payload.keys.serialNumber = "11202612130000002";
        payload.keys.plateNumber = QStringLiteral("京B 54321");
        payload.values.length = "4598";
        payload.values.inspector = QStringLiteral("检验员");
        payload.picturePath = dir.filePath("2.jpg");
        QFile picture(payload.picturePath);
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        // The p ends the last hex escape because it is no hex digit. The file is flushed and
        // closed when picture goes out of scope, so the upload reads the whole content.
        picture.write("\xff\xd8\xff\xe0picture");
    }
    // The clock call has no jkid, so its operation name takes that place in the list.
    std::vector<QByteArray> sentIds(const ScriptedService& s) {
        std::vector<QByteArray> ids;
        for (const auto& sent : s.sent)
            ids.push_back(sent.operation == "time" ? QByteArray("time") : sent.jkid);
        return ids;
    }
};

TEST_F(ResultUploadTest, acceptedResultIsFollowedByThePictureAndTheEnd) {
    ScriptedService service;
    // In order these answer 18C81, 18C63, the clock call and 18C58. The third has to be a time
    // because the item's end asks for the clock first.
    service.answers = {code("1"), code("1"), time(), code("1")};
    InspectionClient client(service);
    const UploadOutcome out = uploadResult(client, payload, "2026-12-13 10:00:01");
    EXPECT_TRUE(out.complete());
    EXPECT_EQ(out.failure(), QString());
    EXPECT_EQ(sentIds(service), (std::vector<QByteArray>{"18C81", "18C63", "time", "18C58"}));
    // The picture is sent as Base64 and then percent-encoded, so a +, / or = appears as %2B, %2F
    // or %3D.
    EXPECT_TRUE(service.sent[1].document.contains("<zp>" + QByteArray("\xff\xd8\xff\xe0picture").toBase64().toPercentEncoding() + "</zp>"));
}

TEST_F(ResultUploadTest, refusedResultSendsNothingMoreAndAMissingPictureStillEndsTheItem) {
    ScriptedService refused;
    // One answer is enough: a further call would still be recorded in sent and show up in the list
    // below.
    refused.answers = {code("0")};
    InspectionClient a(refused);
    const UploadOutcome r = uploadResult(a, payload, "");
    EXPECT_FALSE(r.complete());
    EXPECT_EQ(r.failure(), QStringLiteral("18C81: 0"));
    EXPECT_EQ(sentIds(refused), (std::vector<QByteArray>{"18C81"}));

    payload.picturePath = dir.filePath("missing.jpg");
    ScriptedService noPicture;
    noPicture.answers = {code("1"), time(), code("1")};
    InspectionClient b(noPicture);
    const UploadOutcome m = uploadResult(b, payload, "");
    EXPECT_TRUE(m.pictureMissing);
    EXPECT_TRUE(m.complete()) << "a missing picture is told, not sent again";
    EXPECT_EQ(sentIds(noPicture), (std::vector<QByteArray>{"18C81", "time", "18C58"}));

    ScriptedService endFails;
    endFails.answers = {code("1")}; // the picture is still missing; then no service time
    InspectionClient c(endFails);
    const UploadOutcome e = uploadResult(c, payload, "");
    // The one answer went to 18C81, so the clock call found the queue empty; its failure is
    // reported under 18C58, the step that needed the time.
    EXPECT_FALSE(e.complete());
    EXPECT_EQ(e.failure(), QStringLiteral("18C58: 无法获取服务器时间"));
}

TEST_F(ResultUploadTest, outboxKeepsAFailedUploadUntilARepeatedOneSucceeds) {
    {
        // The block ends the local handle, but the connection stays registered as "outbox", the
        // name through which mark and UploadOutbox reach it.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "outbox");
        db.setDatabaseName(dir.filePath("database.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("create table MEASURE (id varchar(20) primary key, isupload varchar(10))");
        QSqlQuery(db).exec("insert into MEASURE values ('11202612130000002', '否')");
    }
    auto mark = [] {
        QSqlQuery q(QSqlDatabase::database("outbox"));
        q.exec("select isupload from MEASURE where id = '11202612130000002'");
        return q.next() ? q.value(0).toString() : QString("none");
    };
    UploadOutbox outbox("outbox");
    ASSERT_TRUE(outbox.put(payload.keys.serialNumber, payload));
    EXPECT_EQ(outbox.pending(), QStringList{"11202612130000002"});

    ScriptedService down; // unreachable
    InspectionClient offline(down);
    // record returns true here although the upload failed: its result is about keeping the
    // outcome, not about the outcome itself.
    ASSERT_TRUE(outbox.record("11202612130000002", uploadResult(offline, payload, ""), QDateTime::currentDateTime()));
    auto e = outbox.entry("11202612130000002");
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->uploaded);
    EXPECT_EQ(e->failure, QStringLiteral("18C81: 不能连接服务器"));
    EXPECT_EQ(e->attempts, 1);
    EXPECT_EQ(mark(), QStringLiteral("否"));
    EXPECT_EQ(outbox.pending(), QStringList{"11202612130000002"});

    // Sent again from what was kept: the same document goes out.
    ScriptedService up;
    up.answers = {code("1"), code("1"), time(), code("1")};
    InspectionClient online(up);
    // The payload comes from the stored entry and not from the fixture, so the two document checks
    // show what survived storage.
    ASSERT_TRUE(outbox.record(e->id, uploadResult(online, e->payload, ""), QDateTime::currentDateTime()));
    EXPECT_TRUE(up.sent[0].document.contains("<wjr>%E6%A3%80%E9%AA%8C%E5%91%98</wjr>"));
    EXPECT_TRUE(up.sent[0].document.contains("<cwkc>4598</cwkc>"));
    e = outbox.entry("11202612130000002");
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->uploaded);
    // The count goes on from the failed attempt, and the successful one is counted too: 1, then 2.
    EXPECT_EQ(e->attempts, 2);
    EXPECT_TRUE(outbox.pending().isEmpty());
    EXPECT_EQ(mark(), QStringLiteral("是"));
}

} // namespace
