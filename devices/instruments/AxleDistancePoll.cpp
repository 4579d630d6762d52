/*
 * Collects axle events during a measurement: a timer drains the serial port, the event letters are
 * picked out of the bytes, and each is stored with the lane position read at that moment. open()
 * has to come first, since start() and poll() return at once without a port object. Each poll
 * first gives the line keeper its turn, which may report the line as lost or back, and reads only
 * when that turn says the line is readable.
 */
#include "devices/instruments/AxleDistancePoll.h"

#include "devices/instruments/AxleLetters.h"
#include "platform/Logging.h"
#include "platform/ProcessClock.h"

#include <array>

namespace devices::instruments {
namespace {

constexpr int kPollMs = 20;
constexpr int kReadWaitMs = 20;
constexpr int kDiscardBytes = 512; // what start() drops at most (511 and the zero byte)
// A poll takes more than the design's two bytes: an axle's three letters come a few
// milliseconds apart and one poll may find all of them.
constexpr int kPollBytes = 64;

} // namespace

AxleDistancePoll::AxleDistancePoll(link::PortPathResolver paths, LanePosition position,
                                   QObject* parent)
    : QObject(parent), paths_(std::move(paths)), position_(std::move(position)) {
    timer_.setInterval(kPollMs);
    connect(&timer_, &QTimer::timeout, this, &AxleDistancePoll::poll);
}

AxleDistancePoll::~AxleDistancePoll() = default;

// The number and rate are kept even when opening fails, because every poll passes them to the line
// keeper. A failed open still leaves a port object, so start() runs the timer all the same.
bool AxleDistancePoll::open(int portNumber, int baudRate) {
    port_ = std::make_unique<link::SerialPort>(true, paths_);
    portNumber_ = portNumber;
    baudRate_ = baudRate;
    if (port_->open(portNumber, baudRate)) {
        keeper_.opened(platform::processSeconds());
        return true;
    }
    keeper_.closed();
    qCWarning(lcLink) << "axle-distance instrument: port" << portNumber << "did not open";
    return false;
}

void AxleDistancePoll::start() {
    if (!port_)
        return;
    // Without this read, letters left from before the measurement would be stored as events with
    // the new measurement's positions.
    std::array<char, kDiscardBytes> discard{};
    port_->read(discard.data(), kDiscardBytes, kReadWaitMs);
    timer_.start();
}

void AxleDistancePoll::stop() {
    timer_.stop();
}

void AxleDistancePoll::poll() {
    if (!port_)
        return;
    const link::LineTurn turn =
        link::keepLine(keeper_, *port_, portNumber_, baudRate_, platform::processSeconds());
    if (turn.event == link::LineTurn::Event::Lost) {
        const QString text = link::lineLostText(QString::fromUtf8(kDeviceName));
        qCWarning(lcLink).noquote() << "axle-distance instrument: port" << portNumber_ << "vanished:" << text;
        emit lineLost(text);
    } else if (turn.event == link::LineTurn::Event::Back) {
        qCInfo(lcLink) << "axle-distance instrument: port" << portNumber_ << "open again";
        emit lineBack(link::lineBackText(QString::fromUtf8(kDeviceName)));
    }
    if (!turn.readable)
        return;
    std::array<char, kPollBytes> buffer{};
    const int n = port_->read(buffer.data(), kPollBytes, kReadWaitMs);
    // This also keeps a negative result from becoming a huge length in the cast below.
    if (n <= 0)
        return;
    // The position is asked for once per letter while this loop runs, so "BCA" found in one poll
    // gives three events with nearly the same position. Without a position function it is 0.
    for (char letter : axleLetters(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
        const engine::AxleEvent event{position_ ? position_() : 0, letter};
        // Stored before the signal goes out, so a directly connected slot already finds the event
        // in events().
        events_.push_back(event);
        qCDebug(lcLink) << "串口数据" << QChar::fromLatin1(letter) << event.position;
        emit eventAdded(event);
    }
}

} // namespace devices::instruments
