/*
 * Cuts whole telegrams out of a byte stream and builds the command texts that go the other way.
 * The caller keeps the pending buffer and passes the same one on every call, which is how a
 * telegram split over several reads is joined. Commands stay plain text until frame() wraps them.
 */
#include "devices/sick/CoLaTelegrams.h"

namespace devices::sick::cola {

CutResult cutTelegrams(std::string& pending, std::string_view bytes, std::size_t maxPending) {
    CutResult result;
    pending.append(bytes.data(), bytes.size());
    std::size_t from = 0;
    for (;;) {
        const std::size_t stx = pending.find(kStx, from);
        if (stx == std::string::npos) {
            result.droppedBytes += pending.size() - from;
            from = pending.size();
            break;
        }
        result.droppedBytes += stx - from;
        const std::size_t etx = pending.find(kEtx, stx + 1);
        if (etx == std::string::npos) {
            // The unfinished telegram waits from its STX on: of x, STX, a, b the x is dropped and
            // three bytes stay for the next call.
            from = stx;
            break;
        }
        result.telegrams.emplace_back(pending, stx, etx - stx + 1);
        from = etx + 1;
    }
    pending.erase(0, from);
    if (pending.size() > maxPending) {
        // A telegram this long never ends well; the next STX starts afresh.
        result.droppedBytes += pending.size();
        pending.clear();
    }
    return result;
}

std::string frame(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 3);
    out += kStx;
    out += text;
    out += kEtx;
    out += '\n';
    return out;
}

std::string setAccessModeCommand(std::string_view password) {
    return "sMN SetAccessMode 03 " + std::string(password);
}

std::vector<std::string> startSequence(std::string_view password) {
    return {setAccessModeCommand(password), std::string(kOutputRangeCommand), std::string(kWriteAllCommand),
            std::string(kRunCommand), std::string(kSubscribeCommand)};
}

std::string loggable(std::string_view text) {
    constexpr std::string_view login = "sMN SetAccessMode ";
    if (text.substr(0, login.size()) != login)
        return std::string(text);
    // Keep the user level, hide what follows it.
    const std::size_t level = text.find(' ', login.size());
    // The search began after the blank behind the command name, so it finds the one after the
    // level: "sMN SetAccessMode 03 abc" is logged as "sMN SetAccessMode 03 ********".
    return std::string(text.substr(0, level == std::string_view::npos ? text.size() : level)) + " ********";
}

} // namespace devices::sick::cola
