// The office's routes as values: no socket, a station database of its own.

#include "tools/office/OfficeSearch.h"
#include "tools/office/OfficeService.h"

#include "app/LocalDatabase.h"
#include "records/MeasurementRecord.h"
#include "records/RecordStore.h"

#include "../records/SampleFields.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using office::HttpRequest;
using office::HttpResponse;

// Hands request values to OfficeService and checks the responses, so the routes are tested without
// a socket. Each fixture test starts with a new station folder holding a database, a picture
// folder and one file outside it; save() stores records there and service() builds an office over
// the same database. The office's clock is fixed at kNow, so today is 2026-12-14 in each run and
// the record times are chosen around that date. The connection name is shared by the tests, so
// TearDown has to remove it before the next SetUp opens it.
const QDateTime kNow(QDate(2026, 12, 14), QTime(15, 0));
const char* const kConnection = "office-test";

class OfficeServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // SQLite creates a missing database file but not a missing folder, so the folder comes
        // first.
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("database")));
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("DataImages")));
        // CreatedNew shows that the test starts with a database of its own and not with an older
        // one. The passwords given here are the ones the login test works with.
        ASSERT_EQ(app::openDatabase({QStringLiteral("adminpw"), QStringLiteral("userpw")},
                                    dir_.filePath(QStringLiteral("database/database.db")),
                                    QString::fromLatin1(kConnection)),
                  app::DatabaseOpenResult::CreatedNew);
        write(QStringLiteral("DataImages/a_1.jpg"), "picture one");
        // The file lies beside the picture folder, and its text is the marker that the file test
        // looks for in the refused responses.
        write(QStringLiteral("outside.jpg"), "not to be served");
    }
    void TearDown() override {
        // The false keeps Qt from opening the connection just to close it. The temporary handle
        // ends with the statement, so it no longer holds the connection when it is removed; dir_
        // is deleted after that.
        QSqlDatabase::database(QString::fromLatin1(kConnection), false).close();
        QSqlDatabase::removeDatabase(QString::fromLatin1(kConnection));
    }

    // A failed assertion leaves only this helper: the test is marked as failed but goes on
    // running. The same holds for save().
    void write(const QString& relative, const QByteArray& content) {
        QFile f(dir_.filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // time is text in the station's form, with no dash between month and day, as in 2026-1214
    // 08:00. The plate goes into the measured fields, while time, lane and pictures go into the
    // context; pictures left out are four empty paths.
    void save(const QString& id, const QString& line, const QString& plate, const QString& time,
              const std::array<QString, 4>& pictures = {}) {
        records::FieldTexts f = fixture::sampleFields(id);
        f.plateNo = plate;
        records::RecordContext c;
        c.time = time;
        c.lineCode = line;
        c.pictures = pictures;
        // Checked here because a row that was not stored would otherwise show up later as a search
        // that finds too little.
        ASSERT_EQ(records::RecordStore(QString::fromLatin1(kConnection))
                      .insertNew(records::measureRow(f, c))
                      .status,
                  records::RecordStore::InsertStatus::Stored);
    }

    // Each call builds a separate office over the same database. Picture files are limited to
    // DataImages below the station folder, and the fixed clock decides which day counts as today.
    office::OfficeService service(bool requireLogin) {
        office::OfficeConfig config;
        config.connection = QString::fromLatin1(kConnection);
        config.templatePath = QStringLiteral(PROFILON_SOURCE_DIR "/html/printMeasureQB.htm");
        config.requireLogin = requireLogin;
        return office::OfficeService(
            config, office::ServedFiles({QStringLiteral("DataImages")}, dir_.path()),
            [] { return kNow; });
    }

    static HttpRequest get(const QString& target, const QByteArray& cookie = {}) {
        HttpRequest r;
        r.method = "GET";
        const QUrl url(target);
        // Fully decoded, so handle() sees %2F as a slash and %0d%0a as a real line break. Segments
        // such as .. stay in the path, which the refused addresses in the file test need.
        r.path = url.path(QUrl::FullyDecoded);
        r.query = QUrlQuery(url.query());
        if (!cookie.isEmpty())
            r.headers.append({"Cookie", cookie});
        return r;
    }

    // A status other than 200 marks the test as failed and prints the body, but the function still
    // returns whatever object the body gives.
    static QJsonObject json(const HttpResponse& r) {
        EXPECT_EQ(r.status, 200) << r.body.toStdString();
        return QJsonDocument::fromJson(r.body).object();
    }

    // Keeps the order of the response, so comparing two lists checks the sorting as well as the
    // selection.
    static QStringList ids(const HttpResponse& r) {
        QStringList out;
        for (const QJsonValue& v : json(r).value(QStringLiteral("records")).toArray())
            out.append(v.toObject().value(QStringLiteral("id")).toString());
        return out;
    }

    QTemporaryDir dir_;
};

TEST_F(OfficeServiceTest, dayPage_listsTodaysRecordsOfEveryLaneAndSearchesNarrowIt) {
    save(QStringLiteral("0120261214001"), QStringLiteral("01"), QStringLiteral("京A12345"), QStringLiteral("2026-1214 08:00"));
    save(QStringLiteral("0220261214001"), QStringLiteral("02"), QStringLiteral("京B55555"), QStringLiteral("2026-1214 09:00"));
    // Yesterday's record shares lane and plate with one of today's. The lane and plate searches
    // would return both if the limit to today were dropped once another filter is given.
    save(QStringLiteral("0120261213001"), QStringLiteral("01"), QStringLiteral("京A12345"), QStringLiteral("2026-1213 09:00"));
    office::OfficeService s = service(false);
    struct Case {
        const char* name;
        const char* target;
        QStringList expected;
    };
    // The last target decodes to ' or 1=1 --. An empty result shows that it was compared with the
    // plates as plain text and did not become part of the condition.
    const Case cases[] = {
        {"today, newest first", "/api/records", {"0220261214001", "0120261214001"}},
        {"one lane", "/api/records?lane=01", {"0120261214001"}},
        {"plate part, any case", "/api/records?plate=a123", {"0120261214001"}},
        {"serial part", "/api/records?serial=02202", {"0220261214001"}},
        {"date range", "/api/records?from=2026-12-13&to=2026-12-13", {"0120261213001"}},
        {"VIN part that matches nothing", "/api/records?vin=ZZZ", {}},
        {"typed SQL is text", "/api/records?plate=%27%20or%201%3D1%20--", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(s.handle(get(QString::fromLatin1(c.target)))), c.expected);
    }
    const QJsonObject first = json(s.handle(get(QStringLiteral("/api/records?lane=02"))))
                                  .value(QStringLiteral("records")).toArray().first().toObject();
    EXPECT_EQ(first.value(QStringLiteral("plate")).toString(), QStringLiteral("京B55555"));
    EXPECT_EQ(first.value(QStringLiteral("length")).toString(), QStringLiteral("4500"));
    EXPECT_EQ(first.value(QStringLiteral("verdicts")).toObject().value(QStringLiteral("length")).toString(),
              QStringLiteral("合格"));
    EXPECT_FALSE(first.value(QStringLiteral("uploaded")).toBool());
}

// Verdicts are worked out for each record as its report would, so the pages of a verdict
// search are counted among the records that match.
TEST_F(OfficeServiceTest, verdictSearch_pagesThroughTheRecordsThatMatch) {
    // Of the 53 records, numbers 20 and 40 are too long, which leaves 51 that pass. The number is
    // also the minute of the record's time, so newest first means highest number first.
    for (int i = 1; i <= 53; ++i) {
        records::FieldTexts f = fixture::sampleFields(QStringLiteral("0120261214%1").arg(i, 3, 10, QLatin1Char('0')));
        if (i % 20 == 0)
            f.lengthM = QStringLiteral("4900"); // 8 % longer than registered: not passed
        records::RecordContext c;
        c.time = QStringLiteral("2026-1214 10:%1").arg(i, 2, 10, QLatin1Char('0'));
        c.lineCode = QStringLiteral("01");
        ASSERT_EQ(records::RecordStore(QString::fromLatin1(kConnection)).insertNew(records::measureRow(f, c)).status,
                  records::RecordStore::InsertStatus::Stored);
    }
    office::OfficeService s = service(false);
    EXPECT_EQ(ids(s.handle(get(QStringLiteral("/api/records?verdict=fail")))),
              (QStringList{"0120261214040", "0120261214020"}));
    const QJsonObject failed = json(s.handle(get(QStringLiteral("/api/records?verdict=fail"))))
                                   .value(QStringLiteral("records")).toArray().first().toObject();
    EXPECT_EQ(failed.value(QStringLiteral("verdicts")).toObject().value(QStringLiteral("length")).toString(),
              QStringLiteral("不合格"));
    // 51 passed: a full page, then the last one; the failed ones are on neither.
    const QJsonObject page0 = json(s.handle(get(QStringLiteral("/api/records?verdict=pass"))));
    const QJsonArray first = page0.value(QStringLiteral("records")).toArray();
    // The page is filled with 50 matches: numbers 53 down to 2 are 52 records, less 20 and 40. If
    // the rows were paged first and judged afterwards, the page would cover 53 down to 4 and hold
    // only 48.
    ASSERT_EQ(first.size(), 50);
    EXPECT_TRUE(page0.value(QStringLiteral("more")).toBool());
    EXPECT_EQ(first.first().toObject().value(QStringLiteral("id")).toString(), QStringLiteral("0120261214053"));
    // The last two digits of the id are the record's number, so a multiple of 20 would be one of
    // the two that failed.
    for (const QJsonValue& r : first)
        EXPECT_NE(r.toObject().value(QStringLiteral("id")).toString().right(2).toInt() % 20, 0);
    // Pages count from zero, so page=1 is the second one. It holds 1 of the 51 passed records
    // here, and 3 of all 53 in the search without a verdict below.
    const QJsonObject page1 = json(s.handle(get(QStringLiteral("/api/records?verdict=pass&page=1"))));
    EXPECT_EQ(ids(s.handle(get(QStringLiteral("/api/records?verdict=pass&page=1")))), QStringList{"0120261214001"});
    EXPECT_FALSE(page1.value(QStringLiteral("more")).toBool());
    // Anything else is no verdict filter at all.
    EXPECT_EQ(ids(s.handle(get(QStringLiteral("/api/records?verdict=maybe&page=1")))).size(), 3);
}

// Pass and fail are not opposites. A slash means no verdict: it prevents a pass but does not make
// a fail, so passed, none, passed matches neither filter. An empty list also matches neither,
// although a plain test that no verdict differs from passed would accept it.
TEST(OfficeSearchTest, verdictMatches_passIsAllPassedAndFailIsAnyFailed) {
    using office::VerdictFilter;
    const QString ok = QStringLiteral("合格");
    const QString bad = QStringLiteral("不合格");
    const QString none = QStringLiteral("/");
    const struct {
        QStringList verdicts;
        bool pass;
        bool fail;
    } cases[] = {
        {{ok, ok, ok}, true, false},
        {{ok, bad, ok}, false, true},
        {{bad, bad, bad}, false, true},
        {{ok, none, ok}, false, false},
        {{none, bad, none}, false, true},
        {{}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verdicts.join(',').toStdString());
        EXPECT_TRUE(office::verdictMatches(VerdictFilter::Any, c.verdicts));
        EXPECT_EQ(office::verdictMatches(VerdictFilter::Pass, c.verdicts), c.pass);
        EXPECT_EQ(office::verdictMatches(VerdictFilter::Fail, c.verdicts), c.fail);
    }
    const QDate today(2026, 12, 14);
    EXPECT_EQ(office::filterFromQuery(QUrlQuery(QStringLiteral("verdict=pass")), today).verdict, VerdictFilter::Pass);
    EXPECT_EQ(office::filterFromQuery(QUrlQuery(QStringLiteral("verdict=fail")), today).verdict, VerdictFilter::Fail);
    // The value is compared with its case, so FAIL is an unknown word and gives no verdict filter,
    // not an error.
    EXPECT_EQ(office::filterFromQuery(QUrlQuery(QStringLiteral("verdict=FAIL")), today).verdict, VerdictFilter::Any);
    // The statement pages itself only without a verdict filter.
    office::OfficeFilter f = office::filterFromQuery(QUrlQuery(QStringLiteral("verdict=fail&page=2")), today);
    EXPECT_FALSE(office::officeQuery(f, records::SqlEngine::SQLite).sql.contains(QStringLiteral("limit")));
    // The same filter with just the verdict changed, which shows that the limit depends on the
    // verdict and not on the page number.
    f.verdict = VerdictFilter::Any;
    EXPECT_TRUE(office::officeQuery(f, records::SqlEngine::SQLite).sql.contains(QStringLiteral("limit")));
}

TEST_F(OfficeServiceTest, pagesOfFifty_sayWhetherMoreFollow) {
    // 51 is one more than a page holds, the smallest count for which a second page exists.
    for (int i = 1; i <= 51; ++i)
        save(QStringLiteral("0120261214%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("01"),
             QStringLiteral("京A1"), QStringLiteral("2026-1214 10:%1").arg(i % 60, 2, 10, QLatin1Char('0')));
    office::OfficeService s = service(false);
    const QJsonObject page0 = json(s.handle(get(QStringLiteral("/api/records"))));
    EXPECT_EQ(page0.value(QStringLiteral("records")).toArray().size(), 50);
    EXPECT_TRUE(page0.value(QStringLiteral("more")).toBool());
    const QJsonObject page1 = json(s.handle(get(QStringLiteral("/api/records?page=1"))));
    EXPECT_EQ(page1.value(QStringLiteral("records")).toArray().size(), 1);
    EXPECT_FALSE(page1.value(QStringLiteral("more")).toBool());
}

TEST_F(OfficeServiceTest, files_areServedOnlyFromThePictureFolders) {
    // One path inside the picture folder and three outside it: beside the folder, climbing out of
    // it by way of .., and absolute. They are stored in the record itself, so the check has to
    // apply to paths from the database as well as to the address asked for.
    save(QStringLiteral("0120261214001"), QStringLiteral("01"), QStringLiteral("京A1"), QStringLiteral("2026-1214 08:00"),
         {QStringLiteral("DataImages/a_1.jpg"), QStringLiteral("outside.jpg"),
          QStringLiteral("DataImages/../outside.jpg"), QStringLiteral("/etc/passwd")});
    office::OfficeService s = service(false);
    const QJsonArray pictures =
        json(s.handle(get(QStringLiteral("/api/records/0120261214001")))).value(QStringLiteral("pictures")).toArray();
    ASSERT_EQ(pictures.size(), 4);
    EXPECT_EQ(pictures[0].toString(), QStringLiteral("/pictures/0120261214001/1"));
    // A picture that is not served stays in the list as null, so entry n - 1 still belongs to the
    // address ending in n.
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(pictures[i].isNull()) << i;

    // The address names the record and a picture number counted from 1; the file's path comes from
    // the record.
    const HttpResponse served = s.handle(get(QStringLiteral("/pictures/0120261214001/1")));
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.body, QByteArray("picture one"));
    struct Case {
        const char* target;
        int status;
    };
    // 404 answers a well-formed address without a picture to serve, including number 5, which is
    // past the four a record has. 400 answers a path that has .. or a line break in it once
    // decoded.
    for (const Case& c : {Case{"/pictures/0120261214001/2", 404}, Case{"/pictures/0120261214001/3", 404},
                          Case{"/pictures/0120261214001/4", 404}, Case{"/pictures/0120261214001/5", 404},
                          Case{"/static/../database/database.db", 400},
                          Case{"/pictures/..%2F..%2Fetc/1", 400}, Case{"/record/a%0d%0aX:1", 400}}) {
        SCOPED_TRACE(c.target);
        const HttpResponse r = s.handle(get(QString::fromLatin1(c.target)));
        EXPECT_EQ(r.status, c.status);
        EXPECT_FALSE(r.body.contains("not to be served"));
    }
}

// Without a session the data route answers 401 and the page is redirected to the login form. The
// form itself has to stay open, or nobody could log in.
TEST_F(OfficeServiceTest, nonLocalAddress_wantsALoginWithTheStationsAccounts) {
    office::OfficeService s = service(true);
    EXPECT_EQ(s.handle(get(QStringLiteral("/api/records"))).status, 401);
    const HttpResponse page = s.handle(get(QStringLiteral("/")));
    EXPECT_EQ(page.status, 303);
    // Read by position, so this also expects the redirect target to be the first header.
    EXPECT_EQ(page.headers.value(0).second, QByteArray("/login"));
    EXPECT_EQ(s.handle(get(QStringLiteral("/login"))).status, 200);
    EXPECT_EQ(s.handle(get(QStringLiteral("/api/records"), "profilon_office=guessed")).status, 401);

    const auto post = [&](const QByteArray& body) {
        HttpRequest r;
        r.method = "POST";
        r.path = QStringLiteral("/login");
        r.body = body;
        return s.handle(r);
    };
    const HttpResponse wrong = post("name=admin&password=nope");
    // A wrong password is answered with a redirect, just as a right one is, so the status does not
    // tell them apart. The missing cookie does.
    EXPECT_EQ(wrong.status, 303);
    for (const auto& h : wrong.headers)
        EXPECT_NE(h.first, QByteArray("Set-Cookie"));

    const HttpResponse right = post("name=admin&password=adminpw");
    ASSERT_EQ(right.status, 303);
    QByteArray cookie;
    for (const auto& h : right.headers)
        if (h.first == "Set-Cookie")
            cookie = h.second;
    EXPECT_TRUE(cookie.contains("HttpOnly"));
    EXPECT_TRUE(cookie.contains("SameSite=Strict"));
    // A browser sends back only the name and value, so the attributes after the first semicolon
    // are cut off before the cookie is used in a request.
    const QByteArray session = cookie.left(cookie.indexOf(';'));
    EXPECT_EQ(s.handle(get(QStringLiteral("/api/records"), session)).status, 200);
    // The new office has the same settings and the same database, so the refusal shows that
    // sessions are kept in the OfficeService object and not in the database.
    EXPECT_EQ(service(true).handle(get(QStringLiteral("/api/records"), session)).status, 401)
        << "a session belongs to the office that opened it";
}

TEST_F(OfficeServiceTest, report_isTheStationsPdf) {
    save(QStringLiteral("0120261214001"), QStringLiteral("01"), QStringLiteral("京A1"), QStringLiteral("2026-1214 08:00"));
    office::OfficeService s = service(false);
    // The record's id is the file name without .pdf. An id that is not in the database gives 404
    // below, not an empty report.
    const HttpResponse pdf = s.handle(get(QStringLiteral("/report/0120261214001.pdf")));
    EXPECT_EQ(pdf.status, 200);
    EXPECT_EQ(pdf.contentType, QByteArray("application/pdf"));
    // A PDF file starts with this signature, so an error page sent under the PDF content type
    // would be noticed.
    EXPECT_TRUE(pdf.body.startsWith("%PDF-"));
    EXPECT_EQ(s.handle(get(QStringLiteral("/report/0999.pdf"))).status, 404);
}

} // namespace
