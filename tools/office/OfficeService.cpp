/*
 * Answers the office's requests: fixed pages from the built-in resources, and records, pictures
 * and PDF reports read from the database and the served folders. A request enters at handle, which
 * deals with the login and static files, reopens the database if needed and checks the session;
 * only then does route pick a handler by the path's segments. List, record and report all take
 * their verdicts from records::reportValues with the same options, so they agree with each other.
 * Sessions are the state that one request leaves for the next.
 */
#include "tools/office/OfficeService.h"

#include "records/MeasureColumns.h"
#include "records/RecordStore.h"
#include "records/ReportTemplate.h"
#include "records/report/ReportRendering.h"
#include "tools/office/OfficeSearch.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

// The pages live in a static library's resources, which the linker keeps only when named.
static void initOfficeResources() {
    // Q_INIT_RESOURCE does not work inside a namespace, which is why this function stands outside
    // office and the constructor calls it.
    Q_INIT_RESOURCE(office);
}

namespace office {
namespace {

// The callers pass literals or a name already compared with one, so no free text from a request
// reaches the resource path.
HttpResponse resource(const QString& name, const QByteArray& type) {
    QFile f(QStringLiteral(":/office/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return HttpResponse::text(404, QStringLiteral("not found"));
    return {200, type, f.readAll(), {}};
}

// Takes the first placeholder of that name. If the report has none, the result is the "not
// applicable" text, which counts as neither passed nor failed.
QString verdict(const QList<records::Placeholder>& values, const char* name) {
    for (const records::Placeholder& p : values)
        if (p.name == QLatin1String(name))
            return p.value;
    return QString::fromUtf8(records::kNotApplicable);
}

QJsonObject summary(const records::StoredRecord& r, const records::MeasureOptions& options,
                    const QString& dept) {
    // The whole set of report values is built just to read three verdicts from it. That costs time
    // per record, but it keeps the rules in one place.
    const QList<records::Placeholder> values =
        records::reportValues(records::storedRecordReport(r, dept, options));
    const records::FieldTexts& f = r.fields;
    return {
        {QStringLiteral("id"), f.serialNumber},
        {QStringLiteral("lane"), r.lineCode},
        {QStringLiteral("time"), r.time},
        {QStringLiteral("plate"), f.plateNo},
        {QStringLiteral("type"), f.vehicleType},
        {QStringLiteral("length"), f.lengthM},
        {QStringLiteral("width"), f.widthM},
        {QStringLiteral("height"), f.heightM},
        {QStringLiteral("verdicts"),
         QJsonObject{{QStringLiteral("length"), verdict(values, "$OkL$")},
                     {QStringLiteral("width"), verdict(values, "$OkW$")},
                     {QStringLiteral("height"), verdict(values, "$OkH$")}}},
        {QStringLiteral("uploaded"), r.isUpload == QStringLiteral("是")},
    };
}

// Reads back the verdicts that summary stored, so the keys must stay the same in both. A missing
// key would give an empty string, which matches neither verdict.
QStringList verdictsOf(const QJsonObject& summary) {
    const QJsonObject v = summary.value(QStringLiteral("verdicts")).toObject();
    return {v.value(QStringLiteral("length")).toString(), v.value(QStringLiteral("width")).toString(),
            v.value(QStringLiteral("height")).toString()};
}

// The registered value comes first and the measured one second; the pages receive them by
// position, without names.
QJsonArray pair(const QString& registered, const QString& measured) {
    return {registered, measured};
}

bool safeSegment(const QString& s) {
    // Serial numbers, page and picture names: letters, digits and a few marks, nothing that
    // could step out of a folder or into a header.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_.-]{1,40}$"));
    // The dot is allowed for names like "report.pdf", so "." and ".." match the pattern too and
    // need their own tests.
    return allowed.match(s).hasMatch() && s != QLatin1String(".") && s != QLatin1String("..");
}

} // namespace

// The clock is handed in, so session times and the default search day both follow whatever time
// the caller supplies.
OfficeService::OfficeService(OfficeConfig config, ServedFiles files,
                             std::function<QDateTime()> clock)
    : config_(std::move(config)), files_(std::move(files)), clock_(std::move(clock)) {
    initOfficeResources();
}

HttpResponse OfficeService::handle(const HttpRequest& request) {
    // Nothing the office serves is named by a path with a parent step in it.
    if (request.path.contains(QLatin1String("..")) || request.path.contains(QLatin1Char('\\')))
        return HttpResponse::text(400, QStringLiteral("refused path"));
    // Login and static files come before the session check: a visitor without a session needs
    // them, and a login page behind the check would redirect to itself forever.
    if (request.path == QLatin1String("/login"))
        return login(request);
    if (request.path.startsWith(QLatin1String("/static/")) && request.method == "GET") {
        // 8 is the length of "/static/", so "/static/office.css" leaves "office.css".
        const QString name = request.path.mid(8);
        if (name == QLatin1String("office.css"))
            return resource(name, "text/css; charset=utf-8");
        if (name == QLatin1String("office.js"))
            return resource(name, "text/javascript; charset=utf-8");
        return HttpResponse::text(404, QStringLiteral("not found"));
    }
    // The station may create its database after the office started, and a server may come
    // back after a restart: a closed connection is opened again when a page needs it.
    QSqlDatabase db = QSqlDatabase::database(config_.connection, false);
    if (db.isValid() && !db.isOpen())
        db.open();
    QString user = QStringLiteral("local");
    if (config_.requireLogin) {
        const std::optional<QString> who =
            sessions_.user(request.cookie(QString::fromLatin1(kSessionCookie)), clock_());
        if (!who) {
            // A script calling the API gets a plain 401, because it would follow a redirect and
            // receive the login page's HTML in place of JSON.
            if (request.path.startsWith(QLatin1String("/api/")))
                return HttpResponse::text(401, QStringLiteral("log in first"));
            return HttpResponse::redirect(QStringLiteral("/login"));
        }
        user = *who;
    }
    // Login has handled its own POST by now, so everything that remains is read with GET.
    if (request.method != "GET")
        return HttpResponse::text(405, QStringLiteral("read only"));
    return route(request, user);
}

HttpResponse OfficeService::route(const HttpRequest& request, const QString&) {
    // Empty parts are dropped, so "/" gives none and leads to the index page, and "/api//records/"
    // is the same as "/api/records".
    const QStringList parts = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return resource(QStringLiteral("index.html"), "text/html; charset=utf-8");
    // The handlers take their ids from these parts without checking them again, so a new route
    // belongs after this loop.
    for (const QString& p : parts)
        if (!safeSegment(p))
            return HttpResponse::text(400, QStringLiteral("refused path"));
    // The same page is returned for every id, known or not; the data itself comes from
    // "/api/records/ID".
    if (parts.size() == 2 && parts[0] == QLatin1String("record"))
        return resource(QStringLiteral("record.html"), "text/html; charset=utf-8");
    if (parts.size() == 2 && parts[0] == QLatin1String("api") &&
        parts[1] == QLatin1String("records"))
        return records(request);
    if (parts.size() == 3 && parts[0] == QLatin1String("api") &&
        parts[1] == QLatin1String("records"))
        return record(parts[2]);
    if (parts.size() == 3 && parts[0] == QLatin1String("pictures")) {
        bool ok = false;
        const int n = parts[2].toInt(&ok);
        // picture uses the number minus one as an array index, so this range is its precondition.
        // Any other number falls through to the 404 at the end.
        if (ok && n >= 1 && n <= 4)
            return picture(parts[1], n);
    }
    if (parts.size() == 2 && parts[0] == QLatin1String("report") &&
        parts[1].endsWith(QLatin1String(".pdf")))
        return report(parts[1].chopped(4));
    // Also reached when a path has a known first segment but the wrong number of parts or a wrong
    // ending.
    return HttpResponse::text(404, QStringLiteral("not found"));
}

HttpResponse OfficeService::login(const HttpRequest& request) {
    if (request.method == "GET")
        return resource(QStringLiteral("login.html"), "text/html; charset=utf-8");
    if (request.method != "POST")
        return HttpResponse::text(405, QStringLiteral("GET or POST"));
    const QUrlQuery form = request.form();
    const QString name = form.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
    const QString password = form.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded);
    // A refused login goes back to the form with a mark in the query. As both outcomes are
    // redirects, reloading the next page does not send the password again.
    if (!accountAccepts(config_.connection, name, password))
        return HttpResponse::redirect(QStringLiteral("/login?failed=1"));
    HttpResponse r = HttpResponse::redirect(QStringLiteral("/"));
    // The session starts only after the account has been accepted. handle later looks it up by the
    // cookie, with the same clock.
    r.headers.append({"Set-Cookie", Sessions::setCookie(sessions_.open(name, clock_()))});
    return r;
}

HttpResponse OfficeService::records(const HttpRequest& request) {
    const records::RecordStore store(config_.connection);
    const OfficeFilter filter = filterFromQuery(request.query, clock_().date());
    const records::BoundQuery bound =
        officeQuery(filter, records::engineOf(store.database()), records::fragmentIndexOf(store.database()));
    QSqlQuery q(store.database());
    // Must be set before the query runs. It spares the driver from keeping rows already read,
    // which matters with a verdict filter, where the whole date range is read.
    q.setForwardOnly(true);
    // Values are bound by position, in the order officeQuery appended them. A failed prepare
    // carries through ok, so exec is then not tried.
    bool ok = q.prepare(bound.sql);
    for (const QVariant& v : bound.values)
        q.addBindValue(v);
    ok = ok && q.exec();
    if (!ok)
        return HttpResponse::text(503, QStringLiteral("the records cannot be read"));
    const QString dept = store.reportDepartment();
    QJsonArray list;
    bool more = false;
    // Without a verdict filter the statement brings the page itself; with one, the records
    // of earlier pages that match are passed over here.
    int toSkip = filter.verdict == VerdictFilter::Any ? 0 : filter.page * kPageSize;
    while (q.next()) {
        const QJsonObject record = summary(records::storedRecord(q.record()), config_.options, dept);
        // This test has to come before the skipping, because toSkip counts matching records, not
        // rows. For page 2 with a filter, matches 1 to 100 are passed over and 101 to 150 listed.
        if (!verdictMatches(filter.verdict, verdictsOf(record)))
            continue;
        if (toSkip > 0) {
            --toSkip;
            continue;
        }
        // Tested before appending, so a 51st match is never listed but proves that another page
        // follows. With exactly 50 matches left the loop ends by itself and more stays false.
        if (list.size() == kPageSize) {
            more = true;
            break;
        }
        list.append(record);
    }
    // The page and days are sent back as they were applied, so the caller also sees the defaults
    // that replaced unreadable input.
    const QJsonObject doc{{QStringLiteral("page"), filter.page},
                          {QStringLiteral("pageSize"), kPageSize},
                          {QStringLiteral("more"), more},
                          {QStringLiteral("from"), filter.from.toString(Qt::ISODate)},
                          {QStringLiteral("to"), filter.to.toString(Qt::ISODate)},
                          {QStringLiteral("records"), list}};
    return HttpResponse::json(QJsonDocument(doc).toJson(QJsonDocument::Compact));
}

HttpResponse OfficeService::record(const QString& id) {
    const records::RecordStore store(config_.connection);
    const records::RecordStore::Found found = store.find(id);
    // Absent means the lookup worked and found nothing, hence 404; any other failure means the
    // database could not be read and gives 503.
    if (found.status == records::RecordStore::Lookup::Absent)
        return HttpResponse::text(404, QStringLiteral("no such record"));
    if (found.status != records::RecordStore::Lookup::Found)
        return HttpResponse::text(503, QStringLiteral("the records cannot be read"));
    const records::StoredRecord& r = found.record;
    const records::FieldTexts& f = r.fields;
    // Starting from the list's summary gives the record page the same fields and verdicts as the
    // list, with the details added to them.
    QJsonObject doc = summary(r, config_.options, store.reportDepartment());
    doc.insert(QStringLiteral("vin"), f.vin);
    doc.insert(QStringLiteral("owner"), f.owner);
    doc.insert(QStringLiteral("worker"), r.worker);
    doc.insert(QStringLiteral("values"),
               QJsonObject{{QStringLiteral("length"), pair(f.length, f.lengthM)},
                           {QStringLiteral("width"), pair(f.width, f.widthM)},
                           {QStringLiteral("height"), pair(f.height, f.heightM)},
                           {QStringLiteral("leftFender"), pair(f.leftFender, f.leftFenderM)},
                           {QStringLiteral("rightFender"), pair(f.rightFender, f.rightFenderM)},
                           {QStringLiteral("cargoLength"), pair(f.cargoLength, f.cargoLengthM)},
                           {QStringLiteral("cargoWidth"), pair(f.cargoWidth, f.cargoWidthM)},
                           {QStringLiteral("weight"), pair(f.totalWeight, f.totalWeightM)}});
    // There are always four entries, with null where resolve yields no file, so a picture keeps
    // its position. Links count from 1: index 0 becomes "/pictures/ID/1".
    QJsonArray pictures;
    for (int i = 0; i < 4; ++i)
        pictures.append(files_.resolve(r.pictures[size_t(i)])
                            ? QJsonValue(QStringLiteral("/pictures/%1/%2").arg(id).arg(i + 1))
                            : QJsonValue(QJsonValue::Null));
    doc.insert(QStringLiteral("pictures"), pictures);
    doc.insert(QStringLiteral("report"), QStringLiteral("/report/%1.pdf").arg(id));
    return HttpResponse::json(QJsonDocument(doc).toJson(QJsonDocument::Compact));
}

HttpResponse OfficeService::picture(const QString& id, int number) {
    const records::RecordStore::Found found = records::RecordStore(config_.connection).find(id);
    if (found.status != records::RecordStore::Lookup::Found)
        return HttpResponse::text(404, QStringLiteral("no such record"));
    // Expects a number from 1 to 4, as route ensures. The stored path is used only through
    // resolve, never opened directly.
    const std::optional<QString> file = files_.resolve(found.record.pictures[size_t(number - 1)]);
    if (!file)
        return HttpResponse::text(404, QStringLiteral("no such picture"));
    QFile f(*file);
    if (!f.open(QIODevice::ReadOnly))
        return HttpResponse::text(404, QStringLiteral("no such picture"));
    // OfficeServer sends "nosniff" with every answer, so the browser relies on the type given here
    // instead of guessing it from the bytes.
    return {200, QMimeDatabase().mimeTypeForFile(*file).name().toLatin1(), f.readAll(), {}};
}

HttpResponse OfficeService::report(const QString& id) {
    const records::RecordStore store(config_.connection);
    // Not const, because the picture paths in this copy are replaced below before the report is
    // filled in.
    records::RecordStore::Found found = store.find(id);
    if (found.status != records::RecordStore::Lookup::Found)
        return HttpResponse::text(404, QStringLiteral("no such record"));
    // Only pictures inside the served folders reach the page; any other stored path is left
    // out, so the report cannot be used to read a file elsewhere.
    for (QString& p : found.record.pictures)
        p = files_.resolve(p).value_or(QString());
    const std::optional<QString> templateText = records::readReportTemplate(config_.templatePath);
    if (!templateText)
        return HttpResponse::text(503, QStringLiteral("the report template cannot be read"));
    // Has to follow the loop over the pictures, since the report values are built from the record
    // as it now stands.
    const QString html = records::fillReportTemplate(
        *templateText, records::reportValues(records::storedRecordReport(
                           found.record, store.reportDepartment(), config_.options)));
    // Each request gets its own folder, so reports made at the same time do not overwrite each
    // other. It is deleted on return, and the PDF has been read into memory by then.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    QString error;
    // isValid is tested first, so nothing is rendered when the folder could not be created.
    if (!dir.isValid() || !records::report::renderHtmlToPdf(html, pdf, &error))
        return HttpResponse::text(503, QStringLiteral("the report cannot be made"));
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        return HttpResponse::text(503, QStringLiteral("the report cannot be made"));
    HttpResponse r{200, "application/pdf", f.readAll(), {}};
    // "inline" lets the browser show the PDF in place, and the name is what it suggests for
    // saving: record 0120261214001 becomes "0120261214001.pdf".
    r.headers.append({"Content-Disposition", "inline; filename=\"" + id.toLatin1() + ".pdf\""});
    return r;
}

} // namespace office
