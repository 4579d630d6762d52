#include "records/report/ReportRendering.h"

#include "records/report/ReportLayout.h"

#include "platform/Logging.h"

#include <QFile>
#include <QPdfWriter>
#include <QTextDocument>

namespace records::report {

namespace {
// The dialog's printer runs at screen resolution; the PDF uses the same so both lay the page
// out alike.
constexpr int kScreenDpi = 96;
} // namespace

bool printToPdf(const QTextDocument& document, const QString& file, QString* error) {
    // QPdfWriter reports nothing when it cannot write; find out first.
    QFile probe(file);
    if (!probe.open(QIODevice::WriteOnly)) {
        if (error)
            *error = probe.errorString();
        qCWarning(lcRecords) << "cannot write the report to" << file << probe.errorString();
        return false;
    }
    probe.close();

    QPdfWriter writer(file);
    writer.setResolution(kScreenDpi);
    writer.setCreator(QStringLiteral("Profilon"));
    writer.setTitle(QStringLiteral("测量结果"));
    applyReportLayout(writer);
    document.print(&writer);
    return true;
}

} // namespace records::report

namespace records::report {

bool renderHtmlToPdf(const QString& html, const QString& file, QString* error) {
    QTextDocument document;
    document.setHtml(html);
    return printToPdf(document, file, error);
}

} // namespace records::report
