#pragma once

// The station's serial port (termios): the lane's instruments (light curtain, pin sensor,
// axle-distance instrument, weighing indicator, serial LED board) open it by number with a mode
// text, the scanners' serial lines by device name at a baud rate, raw 8N1 (SerialConnection puts
// it behind their byte-link interface). Reading takes what the line has buffered and never waits
// for more, writing never waits for the line. A line error (framing, parity, overrun, break)
// discards what was received with it; a line that hangs up (adapter removed, pseudo-terminal
// closed) or fails is closed, and lastError says why.
//
// One thread reads and writes a port; the monitor thread only watches it.

#include "devices/link/SerialDevicePaths.h"
#include "devices/link/SerialMode.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace devices::link {

class SerialPort {
public:
    static constexpr int kLowestPort = 1;
    static constexpr int kHighestPort = 1024;

    // autoMonitor: start the monitor thread whenever the port opens.
    explicit SerialPort(bool autoMonitor = false, PortPathResolver paths = {});
    virtual ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Port number 1..1024 and a mode text ("9600,8,n,1") or a baud rate with 8N1. True only
    // when the device opened and took the settings; otherwise the port stays closed.
    bool open(int portNumber, const std::string& mode);
    bool open(int portNumber, int baudRate);
    // A port by device path, or "COMn" for /dev/ttyS(n-1), raw 8N1 at baudRate (the scanners'
    // serial lines). False, with lastError set, when it does not open.
    bool openDevice(const std::string& portName, int baudRate);
    static std::string devicePath(const std::string& portName);

    virtual bool openPort();
    virtual bool setupPort();
    bool setState(const std::string& mode);
    bool setState(int baudRate, int dataBits, Parity parity, StopBits stopBits);
    bool setState(const SerialLineSettings& settings);
    // The kernel's tty queues have a fixed size; the sizes are accepted so that callers read
    // as they were written. False when closed.
    bool setBufferSize(int inputQueue, int outputQueue);

    // At most size - 1 bytes of what is waiting, followed by a zero byte; 0 when nothing is
    // waiting, after a line error (the input is discarded) or when closed (buffer untouched).
    // waitMs bounds a read in progress; a read never waits for bytes that have not arrived.
    int read(char* buffer, int size, int waitMs);
    // At most capacity bytes of what is waiting, without a terminator: 0 when nothing is
    // waiting, after a line error or when closed.
    int readSome(char* buffer, int capacity);
    // Bytes the line took at once; 0 when closed or the line takes nothing now.
    int write(const char* bytes, int length);
    // Waits at most waitMs for bytes to arrive (for reader threads, which would otherwise poll
    // an empty line without pause). True when bytes are waiting, or when the line hung up or
    // failed, which the next read finds out and closes.
    bool waitForData(int waitMs) const;

    bool isOpen() const { return fd_.load() >= 0; }
    virtual void close();
    int portNumber() const { return portNumber_; }
    const std::string& portName() const { return portName_; }
    // Why the port did not open or was closed, for the log ("could not open /dev/ttyS4: ...").
    std::string lastError() const;

    // Called from the monitor thread when more than `threshold` bytes wait.
    void setNotify(std::function<void(int portNumber)> notify, int threshold = 0);

protected:
    // The monitor thread calls these hooks; a class that overrides them closes the port in its
    // own destructor, so the thread has stopped before the override is gone.
    virtual void onReceive();
    // Whether the line reported an error since the last call (and forgets it). The kernel's
    // error counters where the driver keeps them; pseudo-terminals have none.
    virtual bool takeLineError();

private:
    void startMonitor();
    void stopMonitor(int waitMs);
    void monitorLoop();
    bool lineErrorCountersChanged();
    int bytesWaiting() const;
    // Closes the port for a line that went away; `what` says why, with the device's name.
    void hangUp(const std::string& what);
    void fail(std::string what);
    // The port's name in log lines: its number and device, or the device alone.
    std::string where() const;

    PortPathResolver paths_;
    bool autoMonitor_;
    int portNumber_ = 0;
    std::string portName_;
    std::atomic<int> fd_{-1};
    SerialLineSettings line_;
    mutable std::mutex errorMutex_;
    std::string error_;

    std::atomic<bool> errorLatched_{false};
    std::mutex countersMutex_;
    long long errorCount_ = -1; // sum of the driver's error counters; -1 unknown

    int wakeFd_ = -1; // eventfd that ends the monitor's wait
    std::atomic<bool> monitorRunning_{false};
    std::thread monitor_;
    std::function<void(int)> notify_;
    int notifyThreshold_ = 0;
};

} // namespace devices::link
