#pragma once

#include "tools/lanesim/PtyLine.h"
#include "tools/lanesim/ScannerPort.h"

#include <string>

namespace lanesim {

// A scanner on a serial line, simulated by a pseudo-terminal: the station opens the slave side
// (its path is where()) as it opens a COM port. A serial line has no connection, so the session
// lasts as long as the port; the station's start sequence resets whatever an earlier run left.
class PtyScannerPort : public ScannerPort {
    Q_OBJECT
public:
    PtyScannerPort(ScannerId id, TelegramFormat format, QObject* parent = nullptr);
    ~PtyScannerPort() override;

    bool open(QString* error);
    void close();
    QString where() const override { return line_.path(); }

protected:
    bool send(const std::string& bytes) override;

private:
    // Output the station has not read; beyond it a scan's telegram is dropped (see
    // TcpScannerPort).
    static constexpr std::size_t kMaxPending = 64 * 1024; // bytes
    PtyLine line_;
};

} // namespace lanesim
