#pragma once

#include "records/ReportValues.h"
#include "tools/office/HttpExchange.h"
#include "tools/office/ServedFiles.h"
#include "tools/office/Sessions.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace office {

struct OfficeConfig {
    QString connection;       // the record store's database connection
    QString templatePath;     // the report template, as profilon-report uses it
    records::MeasureOptions options;
    bool requireLogin = true; // false only when listening on a loopback address
};

// The office's pages and its JSON API as a function of the request: read-only, every value
// from the database bound, every file checked against the served folders. The HTTP server
// around it only moves bytes.
class OfficeService {
public:
    OfficeService(OfficeConfig config, ServedFiles files,
                  std::function<QDateTime()> clock = &QDateTime::currentDateTime);

    HttpResponse handle(const HttpRequest& request);

private:
    HttpResponse route(const HttpRequest& request, const QString& user);
    HttpResponse login(const HttpRequest& request);
    HttpResponse records(const HttpRequest& request);
    HttpResponse record(const QString& id);
    HttpResponse picture(const QString& id, int number);
    HttpResponse report(const QString& id);

    OfficeConfig config_;
    ServedFiles files_;
    std::function<QDateTime()> clock_;
    Sessions sessions_;
};

} // namespace office
