#pragma once

#include <QString>

class QTextDocument;

namespace records::report {

// Prints the document onto a one-page A4 PDF (the report's layout) without any dialog.
// False, with the reason in error, when the file cannot be written.
bool printToPdf(const QTextDocument& document, const QString& file, QString* error = nullptr);

} // namespace records::report

namespace records::report {

// Lays the filled page out as the report view does and prints it to a PDF file.
bool renderHtmlToPdf(const QString& html, const QString& file, QString* error = nullptr);

} // namespace records::report
