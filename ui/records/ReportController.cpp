/*
 * Fills the report template from the fields on the screen and sends the page to a printer or a PDF
 * file. Both print methods begin with buildReport, so the page is rebuilt from the current values
 * each time and a refusal there ends the job. The time comes from the RecordsController while it
 * shows a record, otherwise from the clock. That controller and the record store are held by
 * reference and must outlive this object.
 */
#include "ui/records/ReportController.h"

#include "records/RecordTime.h"
#include "records/ReportTemplate.h"
#include "records/ReportValues.h"
#include "records/report/ReportLayout.h"
#include "records/report/ReportRendering.h"
#include "station/StatusCodes.h"
#include "ui/records/RecordsController.h"

#include <QPrinter>
#include <QTextBrowser>
#include <QUrl>

namespace ui::records {

namespace rec = ::records;

ReportController::ReportController(QWidget* window, const ::records::RecordStore& store, RecordsContext context,
                                   const RecordsController& records, QObject* parent)
    : QObject(parent), context_(withDefaults(std::move(context), window)),
      fields_(MeasurementFields::find(window)), records_(records), store_(store) {}

// The status code is set in either mode; the warning is left out under remote control.
void ReportController::refuse(int statusCode, const QString& text) const {
    context_.setStatusCode(statusCode);
    if (!context_.remoteControlMode())
        context_.warn(QStringLiteral("打印"), text);
}

bool ReportController::buildReport() {
    rec::ReportInput input;
    input.fields = fields_.texts();
    if (!rec::hasRequiredFields(input.fields)) {
        refuse(station::status::kReportIncomplete, QStringLiteral("检测信息不全，请检查！"));
        return false;
    }
    // Read only after the field check, so with fields missing and the template unreadable, only
    // the incomplete code is set.
    const std::optional<QString> templateText = rec::readReportTemplate(context_.templatePath());
    if (!templateText) {
        refuse(station::status::kReportTemplateUnreadable, QStringLiteral("无法读取打印模板"));
        return false;
    }
    // One reading of the flag serves both the time and the picture choice, so the two cannot
    // disagree about which record is meant.
    const bool shown = records_.recordShown();
    input.timeText = shown ? records_.recordTime() : rec::shownTimeText(context_.now());
    input.dept = store_.reportDepartment();
    input.options.weighing = context_.weighingEnabled();
    input.options.axleDistances = context_.axleDistancesEnabled();
    input.options.fender = context_.fenderEnabled();
    input.options.cargoBox = context_.cargoBoxEnabled();
    const rec::PicturePaths pictures = rec::reportPictures(
        shown, records_.recordPictures(), context_.imageDir(), context_.pictureBaseName());
    for (std::size_t i = 0; i < pictures.size(); ++i)
        input.pictureRefs[i] = rec::imageReference(pictures[i]);

    const QString page = rec::fillReportTemplate(*templateText, rec::reportValues(input));
    if (fields_.report) {
        fields_.report->setSource(QUrl());
        fields_.report->setHtml(page);
    }
    // A window without the report widget still gets true here, which is why both print methods
    // test the widget themselves.
    return true;
}

void ReportController::printHtml() {
    if (!buildReport() || !fields_.report)
        return;
    QPrinter printer(QPrinter::ScreenResolution);
    if (!context_.confirmPrint(printer))
        return;
    // The report is one A4 page whatever the dialog chose.
    rec::report::applyReportLayout(printer);
    // A report that runs past the first page is cut off there.
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(1, 1);
    fields_.report->document()->print(&printer);
}

bool ReportController::printToPdf(const QString& file) {
    if (!buildReport() || !fields_.report)
        return false;
    return rec::report::printToPdf(*fields_.report->document(), file);
}

} // namespace ui::records
