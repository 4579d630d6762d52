#pragma once

#include "tools/lanesim/ScannerPort.h"

#include <QSocketNotifier>

#include <memory>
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
    QString where() const override { return slavePath_; }

protected:
    bool send(const std::string& bytes) override;

private:
    void readable();
    void flush();

    int master_ = -1;
    // Held open by the simulator itself: while any slave descriptor is open the master reads
    // no hang-up between two station runs, and the raw line settings made here stay in force.
    int slave_ = -1;
    QString slavePath_;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
    std::string pending_; // bytes the terminal could not take yet
};

} // namespace lanesim
