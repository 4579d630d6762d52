/*
 * Polls a weighing indicator from a timer and emits each weight it decodes. Every tick first lets
 * keepLine watch or reopen the port through keeper_, then reads a few bytes and decodes them if
 * the line is readable. open() has to come before polling has any effect, since a poll without a
 * port returns at once.
 */
#include "devices/instruments/WeightPoll.h"

#include "devices/instruments/WeightFrame.h"
#include "platform/Logging.h"
#include "platform/ProcessClock.h"

#include <array>

namespace devices::instruments {
namespace {

constexpr int kPollMs = 10;
constexpr int kReadWaitMs = 20;
constexpr int kReadBytes = 12; // at most 11 bytes and the zero byte

} // namespace

WeightPoll::WeightPoll(link::PortPathResolver paths, QObject* parent)
    : QObject(parent), paths_(std::move(paths)) {
    timer_.setInterval(kPollMs);
    connect(&timer_, &QTimer::timeout, this, &WeightPoll::poll);
}

WeightPoll::~WeightPoll() = default;

bool WeightPoll::open(int portNumber, int baudRate) {
    if (!port_)
        port_ = std::make_unique<link::SerialPort>(true, paths_);
    // Kept even if opening fails; poll() hands both values to keepLine for later reopenings.
    portNumber_ = portNumber;
    baudRate_ = baudRate;
    if (port_->open(portNumber, baudRate)) {
        keeper_.opened(platform::processSeconds());
        return true;
    }
    // An unwatched line yields no Lost or Reopen step, so polls do not retry this port; another
    // open() call is needed.
    keeper_.closed();
    qCWarning(lcLink) << "weighing indicator: port" << portNumber << "did not open";
    return false;
}

void WeightPoll::start() {
    keeper_.heard(platform::processSeconds()); // the silence is counted while polling only
    timer_.start();
}

void WeightPoll::stop() {
    timer_.stop();
}

void WeightPoll::poll() {
    if (!port_)
        return;
    const double now = platform::processSeconds();
    const link::LineTurn turn = link::keepLine(keeper_, *port_, portNumber_, baudRate_, now);
    if (turn.event == link::LineTurn::Event::Lost) {
        weight_.reset(); // a weight of a line that is gone is no live weight
        const QString text = link::lineLostText(QString::fromUtf8(kDeviceName));
        qCWarning(lcLink).noquote() << "weighing indicator: port" << portNumber_ << "vanished:" << text;
        emit lineLost(text);
    } else if (turn.event == link::LineTurn::Event::Back) {
        qCInfo(lcLink) << "weighing indicator: port" << portNumber_ << "open again";
        emit lineBack(link::lineBackText(QString::fromUtf8(kDeviceName)));
    }
    // False in the turn that loses the line and during the pause after it; a line just back is
    // read in the same turn.
    if (!turn.readable)
        return;
    std::array<char, kReadBytes> buffer{};
    const int n = port_->read(buffer.data(), kReadBytes, kReadWaitMs);
    if (n <= 0)
        return;
    // Any bytes count as a sign of life, even a refused frame, so garbled data does not trip the
    // silence bound and weight_ keeps its last value.
    keeper_.heard(now);
    const WeightDecoding decoded =
        decodeWeightFrame(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    if (!decoded.weight)
        return; // not a frame's start, or a frame refused: dropped with the rest of the poll
    weight_ = decoded.weight;
    emit weighed(*decoded.weight);
}

} // namespace devices::instruments
