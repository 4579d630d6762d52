#pragma once

#include "records/RecordStore.h"
#include "ui/records/MeasurementFields.h"
#include "ui/records/RecordsContext.h"

#include <QObject>
#include <QString>

class QWidget;

namespace ui::records {

class RecordsController;

// The report: the template filled with the fields on the screen (or the shown record's time
// and pictures) in webView4Print, printed on one A4 page.
class ReportController : public QObject {
    Q_OBJECT
public:
    // store: the station's records (the report's department line).
    ReportController(QWidget* window, const ::records::RecordStore& store, RecordsContext context,
                     const RecordsController& records, QObject* parent = nullptr);

    // Builds the page into webView4Print; false when it refused (status 5 or 6).
    bool buildReport();
    // Builds the page and prints it through the print dialog.
    void printHtml();
    // Builds the page and prints it to a PDF file without any dialog.
    bool printToPdf(const QString& file);

private:
    void refuse(int statusCode, const QString& text) const;

    RecordsContext context_;
    MeasurementFields fields_;
    const RecordsController& records_;
    const ::records::RecordStore& store_;
};

} // namespace ui::records
