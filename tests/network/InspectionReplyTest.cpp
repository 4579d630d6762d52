// The service's answer documents, well-formed and not.

#include "network/InspectionReply.h"

#include <gtest/gtest.h>

using namespace network;

namespace {

// Feeds literal XML text to parseReply and checks how it is classed, which code is read and which
// fields the reply then holds. The first test takes one good document through the accessors; the
// second runs a table of damaged and incomplete ones through the same three checks. Form and
// success are separate answers: a document can be Parsed and still not have succeeded.
TEST(InspectionReply, codeFromTheHeadAndFieldsFromTheBodysRecord) {
    const ServiceReply r = parseReply(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><head><code>1</code><message>ok</message></head>"
        "<body><vehispara><hphm>京A12345</hphm><jyxm>F1,M1,B1</jyxm><syr>测试</syr></vehispara>"
        "<vehispara><hphm>second</hphm></vehispara></body></root>");
    ASSERT_EQ(r.form, ServiceReply::Form::Parsed);
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(r.field("hphm"), QStringLiteral("京A12345"));
    EXPECT_EQ(r.field("jyxm"), QStringLiteral("F1,M1,B1"));
    EXPECT_EQ(r.field("syr"), QStringLiteral("测试"));
    EXPECT_EQ(r.record.size(), 3u) << "only the first record is read";
    // QString() compares equal to an empty string, so this does not tell a missing field from an
    // empty one.
    EXPECT_EQ(r.field("nothing"), QString());
}

TEST(InspectionReply, brokenAndIncompleteReplies) {
    const struct {
        const char* name;
        QByteArray reply;
        ServiceReply::Form form;
        const char* code;
    } cases[] = {
        {"not XML", "this is no document", ServiceReply::Form::Unparseable, ""},
        {"cut off", "<root><head><code>1</code></head><body><r><a>", ServiceReply::Form::Unparseable, ""},
        {"empty", "", ServiceReply::Form::Empty, ""},
        {"blank", "  \r\n", ServiceReply::Form::Empty, ""},
        {"declaration only", "<?xml version=\"1.0\"?>", ServiceReply::Form::Unparseable, ""},
        {"no code", "<root><head><msg>x</msg></head><body/></root>", ServiceReply::Form::Parsed, ""},
        {"code not in the first child", "<root><body/><head><code>1</code></head></root>", ServiceReply::Form::Parsed, ""},
        {"refused", "<root><head><code>-1</code></head></root>", ServiceReply::Form::Parsed, "-1"},
        {"no body", "<root><head><code>1</code></head></root>", ServiceReply::Form::Parsed, "1"},
        {"huge", QByteArray("<root><head><code>1</code></head><body><r><a>") + QByteArray(kMaxReplyBytes, 'x') +
                     "</a></r></body></root>", ServiceReply::Form::Unparseable, ""},
    };
    // The huge case is well-formed and its filler alone has kMaxReplyBytes bytes, so it is the
    // size that makes it Unparseable.
    for (const auto& c : cases) {
        const ServiceReply r = parseReply(c.reply);
        EXPECT_EQ(r.form, c.form) << c.name;
        EXPECT_EQ(r.code, QString::fromLatin1(c.code)) << c.name;
        // Success needs the exact code 1, so -1 and a missing code both count as not succeeded.
        EXPECT_EQ(r.succeeded(), QByteArray(c.code) == "1") << c.name;
    }
}

} // namespace
