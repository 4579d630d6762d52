#pragma once

#include "devices/link/Connection.h"
#include "devices/link/SerialPort.h"

namespace devices::link {

// A scanner's serial line as a byte link: the station's serial port, opened by device name
// ("/dev/ttyUSB0", a pseudo-terminal, or "COMn" for /dev/ttyS(n-1)) raw 8N1 at the baud rate.
// Transfers on a closed line fail (-1); a line that hangs up or fails is closed, as a TCP peer
// that goes away.
class SerialConnection : public Connection {
public:
    void setPortName(const std::string& name) { portName_ = name; }
    void setBaudRate(int baud) { baud_ = baud; }

    void open() override { port_.openDevice(portName_, baud_); }
    bool isOpen() const override { return port_.isOpen(); }
    void close() override { port_.close(); }
    int write(const char* bytes, int length) override;
    int read(char* buffer, int capacity) override;
    bool waitForData(int timeoutMs) override { return port_.waitForData(timeoutMs); }
    std::string lastError() const override { return port_.lastError(); }

private:
    SerialPort port_;
    std::string portName_;
    int baud_ = 115200;
};

} // namespace devices::link
