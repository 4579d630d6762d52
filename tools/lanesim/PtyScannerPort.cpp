/*
 * Joins a PtyLine to the ScannerPort base: bytes from the line go to the base's received(), and
 * the base's output leaves through send().
 */
#include "tools/lanesim/PtyScannerPort.h"

namespace lanesim {

PtyScannerPort::PtyScannerPort(ScannerId id, TelegramFormat format, QObject* parent)
    : ScannerPort(id, format, parent),
      line_(QStringLiteral("%1 scanner").arg(QLatin1String(scannerName(id).data())), kMaxPending) {
    connect(&line_, &PtyLine::received, this,
            [this](const QByteArray& bytes) { received(std::string_view(bytes.data(), bytes.size())); });
}

PtyScannerPort::~PtyScannerPort() {
    blockSignals(true);
    close();
}

// The session begins only once the line is open, so a failed open starts none.
bool PtyScannerPort::open(QString* error) {
    if (!line_.open(error))
        return false;
    beginSession();
    return true;
}

void PtyScannerPort::close() {
    line_.close();
    endSession();
}

bool PtyScannerPort::send(const std::string& bytes) { return line_.send(bytes); }

} // namespace lanesim
