/*
 * Forces one fixed page setup onto a paged paint device, replacing the size, orientation, margins
 * and page range it held.
 */
#include "records/report/ReportLayout.h"

#include <QPageLayout>
#include <QPageRanges>
#include <QPageSize>
#include <QPagedPaintDevice>

namespace records::report {

void applyReportLayout(QPagedPaintDevice& device) {
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageOrientation(QPageLayout::Portrait);
    device.setPageMargins(kReportMarginsMm, QPageLayout::Millimeter);
    // An empty QPageRanges would mean all pages, so page 1 is added explicitly.
    QPageRanges pages;
    pages.addPage(1);
    device.setPageRanges(pages);
}

} // namespace records::report
