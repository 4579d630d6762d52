#pragma once

// The state of a scanner's link as the station follows it, and the small rules around it: how
// long to wait before trying a lost link again, when a connected scanner counts as delivering
// scans, and whether a passage had every scanner it needs for its whole length. Plain values
// and functions; the units' threads apply them.

#include "engine/LiveScans.h"

#include <QMetaType>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

namespace engine {

enum class LinkState : int {
    Down = 0,       // not connected (switched off, or never came up)
    Retrying = 1,   // the link was lost; the unit tries it again with a growing pause
    Connected = 2,  // the connection is open, no readable scan yet
    Up = 3,         // readable scans arrive
    Unreadable = 4, // connected, but nothing readable for TelegramWatch::kSilenceSeconds
};

// "down", "retrying", "connected", "up", "unreadable": for logs and the tools.
const char* linkStateName(LinkState state);

// The pause before reconnect attempt `attempt` (0 for the first after a loss): 1 s, doubling
// with every failed attempt, at most 10 s.
int reconnectPauseMs(int attempt);

// Whether a connected scanner delivers scans the station can read. Times are process-clock
// seconds. A scanner sends scans only after its start sequence, so a link is not judged before
// that sequence is done; from then on it is Up while readable scans come, and Unreadable once
// none came for kSilenceSeconds (counted from the connection, but never less than
// kFirstScanSeconds after the start sequence).
class TelegramWatch {
public:
    static constexpr double kSilenceSeconds = 3.0;
    static constexpr double kFirstScanSeconds = 0.5;

    void connected(double now);
    void started(double now);
    void readable(double now);
    LinkState state(double now) const;

private:
    double connectedAt_ = 0;
    std::optional<double> startedAt_;
    std::optional<double> lastReadable_;
};

// One scanner's link as the engine samples it: whether it is up, and how many times it has
// stopped being up since the unit was built (a loss between two samples shows as a change).
struct LinkSample {
    bool up = false;
    std::uint64_t drops = 0;
};
using LaneLinks = std::array<LinkSample, 3>; // index = LaneScanner
using NeededScanners = std::array<bool, 3>;  // index = LaneScanner

// A unit's link state, written by its thread and sampled by the engine from any thread.
class LinkTracker {
public:
    // Returns whether the state changed. Leaving Up counts a drop before the new state shows,
    // so a sample never sees the new state with the old count.
    bool set(LinkState state) {
        const LinkState old = state_.load();
        if (old == state)
            return false;
        if (old == LinkState::Up)
            ++drops_;
        state_ = state;
        return true;
    }
    LinkState state() const { return state_; }
    LinkSample sample() const {
        LinkSample s;
        s.up = state_ == LinkState::Up;
        s.drops = drops_;
        return s;
    }

private:
    std::atomic<LinkState> state_{LinkState::Down};
    std::atomic<std::uint64_t> drops_{0};
};

// The first needed scanner (left, right, front in that order) that was not up for the whole of
// a passage, given the samples taken as it began and as it ended; none when all were.
std::optional<LaneScanner> scannerNotUpThroughout(const LaneLinks& atStart, const LaneLinks& atEnd,
                                                  const NeededScanners& needed);

// The scanner's name in operator texts: "左侧雷达", "右侧雷达", "前方雷达".
const char* scannerTitle(LaneScanner scanner);
// A passage refused because this scanner's link was not up for all of it.
const char* scannerLostText(LaneScanner scanner);
// A scanner that is connected but sends nothing readable.
const char* scannerUnreadableText(LaneScanner scanner);

} // namespace engine

Q_DECLARE_METATYPE(engine::LinkState)
Q_DECLARE_METATYPE(engine::LaneScanner)
