/*
 * Judges scanner links from times and samples the caller supplies, and puts the results into
 * words. A TelegramWatch expects connected() at each new connection, started() once the start
 * sequence is done and readable() for each readable scan; state() then derives its answer from
 * those times, with no clock or thread of its own.
 */
#include "engine/LinkState.h"

#include <algorithm>

namespace engine {

const char* linkStateName(LinkState state) {
    switch (state) {
    case LinkState::Down:
        return "down";
    case LinkState::Retrying:
        return "retrying";
    case LinkState::Connected:
        return "connected";
    case LinkState::Up:
        return "up";
    case LinkState::Unreadable:
        return "unreadable";
    }
    return "unknown";
}

int reconnectPauseMs(int attempt) {
    constexpr int kFirstMs = 1000;
    constexpr int kLongestMs = 10000;
    if (attempt <= 0)
        return kFirstMs;
    // Attempts 0 to 3 give 1000, 2000, 4000 and 8000 ms, and attempt 4 would already be 16000.
    // Returning here also keeps the shift from overflowing at large counts.
    if (attempt >= 4)
        return kLongestMs;
    return std::min(kLongestMs, kFirstMs << attempt);
}

void TelegramWatch::connected(double now) {
    connectedAt_ = now;
    // The times of the previous connection must go, or its last scan could have a fresh link
    // judged Unreadable at once.
    startedAt_.reset();
    lastReadable_.reset();
}

void TelegramWatch::started(double now) { startedAt_ = now; }

void TelegramWatch::readable(double now) { lastReadable_ = now; }

LinkState TelegramWatch::state(double now) const {
    if (lastReadable_)
        return now - *lastReadable_ <= kSilenceSeconds ? LinkState::Up : LinkState::Unreadable;
    if (!startedAt_)
        return LinkState::Connected;
    // Connected at 10.0 and started at 12.8, the link is judged from max(13.0, 13.3) = 13.3 s; a
    // start at 11.0 would give 13.0.
    const double judgedFrom = std::max(connectedAt_ + kSilenceSeconds, *startedAt_ + kFirstScanSeconds);
    return now < judgedFrom ? LinkState::Connected : LinkState::Unreadable;
}

std::optional<LaneScanner> scannerNotUpThroughout(const LaneLinks& atStart, const LaneLinks& atEnd,
                                                  const NeededScanners& needed) {
    for (std::size_t i = 0; i < needed.size(); ++i) {
        if (!needed[i])
            continue;
        // Being up at both ends is not enough: drops going from 2 to 3 shows a loss and a recovery
        // in between.
        if (!atStart[i].up || !atEnd[i].up || atStart[i].drops != atEnd[i].drops)
            return static_cast<LaneScanner>(i);
    }
    return std::nullopt;
}

const char* scannerTitle(LaneScanner scanner) {
    switch (scanner) {
    case LaneScanner::Left:
        return "左侧雷达";
    case LaneScanner::Right:
        return "右侧雷达";
    case LaneScanner::Front:
        return "前方雷达";
    }
    return "雷达";
}

const char* scannerLostText(LaneScanner scanner) {
    switch (scanner) {
    case LaneScanner::Left:
        return "测量未完成（左侧雷达连接中断），请等待左侧雷达恢复后重新测量";
    case LaneScanner::Right:
        return "测量未完成（右侧雷达连接中断），请等待右侧雷达恢复后重新测量";
    case LaneScanner::Front:
        return "测量未完成（前方雷达连接中断），请等待前方雷达恢复后重新测量";
    }
    return "测量未完成（雷达连接中断），请重新测量";
}

const char* scannerUnreadableText(LaneScanner scanner) {
    switch (scanner) {
    case LaneScanner::Left:
        return "左侧雷达无有效数据，请检查雷达的通讯协议设置！";
    case LaneScanner::Right:
        return "右侧雷达无有效数据，请检查雷达的通讯协议设置！";
    case LaneScanner::Front:
        return "前方雷达无有效数据，请检查雷达的通讯协议设置！";
    }
    return "雷达无有效数据，请检查雷达的通讯协议设置！";
}

} // namespace engine
