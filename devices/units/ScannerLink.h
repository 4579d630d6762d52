#pragma once

// The link of one scanner unit: its connection, the ASCII protocol bound to it, and the start
// sequence every ROD4 unit runs before it reads scans.

#include "devices/rod4/AsciiRemoteProtocol.h"
#include "devices/rod4/Connection.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace devices {

struct LinkSettings {
    bool serial = false;     // section Connection, Type "SERIAL"
    std::string address;     // TCP
    std::uint16_t port = 9008;
    std::string serialPort;  // "COMn" or a device path
    int baudRate = 57600;
    std::string name;        // "left scanner", for the log
};

using ConnectionFactory = std::function<std::unique_ptr<Leuze::Connection>(const LinkSettings&)>;
// TcpSocket or SerialCom as the settings say.
std::unique_ptr<Leuze::Connection> openConnection(const LinkSettings& settings);

class ScannerLink {
public:
    explicit ScannerLink(ConnectionFactory factory = openConnection) : factory_(std::move(factory)) {}

    // Opens the connection; false (and nothing kept) when it does not open.
    bool connect(const LinkSettings& settings);
    // "M-", a pause and closing, when connected.
    void disconnect();
    bool isConnected() const { return connection_ && connection_->isOpen(); }
    const std::string& lastError() const { return error_; }

    // M-, pause, DS 1..12 each followed by 200 ms, CS 1 first last 0 0, 200 ms, M+. False as soon
    // as a command cannot be sent or `running` is cleared.
    bool startSequence(int first, int last, int firstPauseMs, const std::atomic<bool>& running);

    Leuze::ROD4::AsciiRemoteProtocol& protocol() { return protocol_; }
    Leuze::Connection* connection() { return connection_.get(); }

private:
    ConnectionFactory factory_;
    std::unique_ptr<Leuze::Connection> connection_;
    Leuze::ROD4::AsciiRemoteProtocol protocol_;
    std::string error_;
};

// Sleeps up to milliseconds, waking early when `running` is cleared; returns running.
bool pauseWhileRunning(int milliseconds, const std::atomic<bool>& running);

} // namespace devices
