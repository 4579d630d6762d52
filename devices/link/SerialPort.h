#pragma once

#include "devices/link/Connection.h"

namespace devices::link {

// A serial line (termios): 8 data bits, no parity, one stop bit, no flow control, raw bytes.
// The port name is a device path ("/dev/ttyUSB0", a pseudo-terminal) or "COMn", which maps to
// /dev/ttyS(n-1).
class SerialPort : public Connection {
public:
    SerialPort() = default;
    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    void setPortName(const std::string& name);
    void setBaudRate(int baud) { baud_ = baud; }
    static std::string devicePath(const std::string& portName);

    void open() override;
    bool isOpen() const override { return fd_ >= 0; }
    void close() override;
    int write(const char* bytes, int length) override;
    int read(char* buffer, int capacity) override;
    bool waitForData(int timeoutMs) override;
    std::string lastError() const override { return error_; }

private:
    int fd_ = -1;
    std::string portName_;
    int baud_ = 115200;
    std::string error_;
};

} // namespace devices::link
