#include "devices/instruments/WeightPoll.h"

#include "devices/instruments/WeightFrame.h"
#include "platform/Logging.h"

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
        port_ = std::make_unique<link::cnComm>(true, paths_);
    if (port_->open(portNumber, baudRate))
        return true;
    qCWarning(lcLink) << "weighing indicator: port" << portNumber << "did not open";
    return false;
}

void WeightPoll::start() {
    timer_.start();
}

void WeightPoll::stop() {
    timer_.stop();
}

void WeightPoll::poll() {
    if (!port_)
        return;
    std::array<char, kReadBytes> buffer{};
    const int n = port_->read(buffer.data(), kReadBytes, kReadWaitMs);
    if (n <= 0)
        return;
    const WeightDecoding decoded =
        decodeWeightFrame(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    if (!decoded.weight)
        return; // not a frame's start, or a frame refused: dropped with the rest of the poll
    weight_ = decoded.weight;
    emit weighed(*decoded.weight);
}

} // namespace devices::instruments
