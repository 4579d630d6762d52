#pragma once

#include <QMarginsF>

class QPagedPaintDevice;

namespace records::report {

// Left, top, right, bottom in millimetres.
inline const QMarginsF kReportMarginsMm{20, 13, 20, 13};

// A4, the report's margins and only page 1: the report is one page whatever the printer
// dialog chose.
void applyReportLayout(QPagedPaintDevice& device);

} // namespace records::report
