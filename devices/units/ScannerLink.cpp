/*
 * Builds the serial or TCP connection, binds the ASCII protocol to it and runs the commands that
 * set a scanner measuring. connect() has to succeed before startSequence(), because the protocol
 * sends through the raw pointer connect() hands it. The caller's `running` flag cuts the start
 * sequence short at its next check.
 */
#include "devices/units/ScannerLink.h"

#include "devices/rod4/SerialCom.h"
#include "devices/rod4/TcpSocket.h"
#include "platform/Logging.h"

#include <chrono>
#include <thread>

namespace devices {

std::unique_ptr<Leuze::Connection> openConnection(const LinkSettings& settings) {
    if (settings.serial) {
        auto serial = std::make_unique<Leuze::SerialCom>();
        serial->setPortName(settings.serialPort);
        serial->setBaudRate(settings.baudRate);
        return serial;
    }
    auto tcp = std::make_unique<Leuze::TcpSocket>();
    tcp->setAddress(settings.address);
    tcp->setPort(settings.port);
    return tcp;
}

bool ScannerLink::connect(const LinkSettings& settings) {
    // The old link goes first, so a failed reconnect leaves no connection rather than the previous
    // one.
    disconnect();
    auto connection = factory_(settings);
    if (connection)
        connection->open();
    if (!connection || !connection->isOpen()) {
        error_ = settings.name + ": " + (connection ? connection->lastError() : std::string("no connection"));
        qCWarning(lcRod4).noquote() << QString::fromStdString(error_);
        return false;
    }
    connection_ = std::move(connection);
    // A new protocol object keeps state from the last connection out of this one.
    protocol_ = Leuze::ROD4::AsciiRemoteProtocol();
    protocol_.setConnection(connection_.get());
    error_.clear();
    return true;
}

void ScannerLink::disconnect() {
    if (connection_ && connection_->isOpen()) {
        protocol_.sendMeasurement(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        connection_->close();
    }
    // The protocol holds only a raw pointer, so it is unbound before reset() destroys the
    // connection.
    protocol_.setConnection(nullptr);
    connection_.reset();
}

bool pauseWhileRunning(int milliseconds, const std::atomic<bool>& running) {
    using namespace std::chrono;
    const auto until = steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Slices of at most 10 ms bound the delay after `running` is cleared; the minimum trims the
    // last slice to the time left.
    while (running && steady_clock::now() < until)
        std::this_thread::sleep_for(std::min<steady_clock::duration>(std::chrono::milliseconds(10),
                                                                    until - steady_clock::now()));
    return running;
}

bool ScannerLink::startSequence(int first, int last, int firstPauseMs, const std::atomic<bool>& running) {
    if (!protocol_.sendMeasurement(false) || !pauseWhileRunning(firstPauseMs, running))
        return false;
    // The twelve pauses alone take 2.4 s. Stopping midway leaves some segments uncleared and M+
    // unsent.
    for (int segment = 1; segment <= 12; ++segment)
        if (!protocol_.clearSegment(segment) || !pauseWhileRunning(200, running))
            return false;
    return protocol_.defineSegment(1, first, last, 0, 0) && pauseWhileRunning(200, running) &&
           protocol_.sendMeasurement(true);
}

} // namespace devices
