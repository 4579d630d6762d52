/*
 * Pins down how a version stamp is taken from update XML, read from a file, and compared with
 * another stamp. Two tables drive the parsing and comparing tests; the file tests go through a
 * real temporary directory. Unusable input gives an empty version or an unknown side in the
 * result, never an order.
 */
#include "app/VersionFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using app::VersionComparison;

struct XmlCase {
    const char* name;
    const char* xml;
    const char* version;
};
void PrintTo(const XmlCase& c, std::ostream* os) {
    *os << c.name;
}

class VersionFromXmlTest : public ::testing::TestWithParam<XmlCase> {};

TEST_P(VersionFromXmlTest, document_givesTheFirstVersionText) {
    EXPECT_EQ(app::versionFromXml(QByteArray(GetParam().xml)),
              QString::fromLatin1(GetParam().version));
}

// The malformed case has a readable stamp before the wrong closing tag, and still must give an
// empty string: text from a broken document is not used. Of two version elements the first counts,
// so the fourth case from the end of that reasoning gives "1".
INSTANTIATE_TEST_SUITE_P(
    Documents, VersionFromXmlTest,
    ::testing::Values(
        XmlCase{"plain", "<update><version>201701020830</version></update>", "201701020830"},
        XmlCase{"nested", "<a><b><version>201701020845</version></b></a>", "201701020845"},
        XmlCase{"firstOfTwo", "<u><version>1</version><version>2</version></u>", "1"},
        XmlCase{"noVersionElement", "<update><name>x</name></update>", ""},
        XmlCase{"malformed", "<update><version>201701020830</update>", ""},
        XmlCase{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct CompareCase {
    const char* name;
    const char* local;
    const char* server;
    VersionComparison expected;
};
void PrintTo(const CompareCase& c, std::ostream* os) {
    *os << c.name;
}

class CompareVersionsTest : public ::testing::TestWithParam<CompareCase> {};

// The local version comes first, so Older means that the local one is behind the server's.
TEST_P(CompareVersionsTest, versions_compareAsTimeStamps) {
    EXPECT_EQ(app::compareVersions(QString::fromLatin1(GetParam().local),
                                   QString::fromLatin1(GetParam().server)),
              GetParam().expected);
}

// Text that is no valid time makes its side unknown: "v1.2" has the wrong form, and 201713020830
// has the right length but month 13. Across the year end, 201612312359 is still older than
// 201701010000.
INSTANTIATE_TEST_SUITE_P(
    Pairs, CompareVersionsTest,
    ::testing::Values(
        CompareCase{"older", "201701020830", "201701020845", VersionComparison::Older},
        CompareCase{"olderAcrossYear", "201612312359", "201701010000", VersionComparison::Older},
        CompareCase{"equal", "201701020830", "201701020830", VersionComparison::Equal},
        CompareCase{"newer", "201701020845", "201701020830", VersionComparison::Newer},
        CompareCase{"localEmpty", "", "201701020830", VersionComparison::LocalUnknown},
        CompareCase{"localNotAStamp", "v1.2", "201701020830", VersionComparison::LocalUnknown},
        CompareCase{"serverEmpty", "201701020830", "", VersionComparison::ServerUnknown},
        CompareCase{"serverBadMonth", "201701020830", "201713020830",
                    VersionComparison::ServerUnknown}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadVersionFile, missingFile_givesEmpty) {
    QTemporaryDir dir;
    EXPECT_TRUE(app::readVersionFile(dir.filePath(QStringLiteral("update.xml"))).isEmpty());
}

TEST(ReadVersionFile, writtenFile_givesItsVersion) {
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("update.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\"?>\n<update>\n <version>201812240915</version>\n</update>\n");
    // Closing flushes the buffered text, so the reader finds the whole document on disk.
    f.close();
    EXPECT_EQ(app::readVersionFile(f.fileName()), QStringLiteral("201812240915"));
}

} // namespace
