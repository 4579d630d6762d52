/*
 * Collects the serial stream in buffer_ and turns each complete frame into a LedText. receive
 * aligns the buffer on the sync run, waits for the header and the end byte, and hands the frame to
 * decodeFrame, which reads the header fields, undoes the escaping and converts the text to UTF-8.
 * A frame split over several calls stays in buffer_ until its end arrives. A frame that fails its
 * checks is still returned, with consistent set to false.
 */
#include "tools/lanesim/LedFrameDecoder.h"

#include <iconv.h>

#include <cerrno>

namespace lanesim {
namespace {

const std::string kSync(8, static_cast<char>(0xA5));
constexpr char kEnd = 0x5A;

// Goes through uint8_t because char may be signed: 0xFF has to read as 255, not -1.
int at(const std::string& s, std::size_t i) {
    return static_cast<std::uint8_t>(s[i]);
}

// Undoes the escaping; false when an escape byte is not followed by 1 or 2.
bool unescape(std::string_view escaped, std::string& out) {
    bool complete = true;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(escaped[i]);
        // An escape byte in last place has no partner to look at, so it falls through and counts
        // as incomplete.
        if ((byte == 0xA6 || byte == 0x5B) && i + 1 < escaped.size()) {
            const auto next = static_cast<std::uint8_t>(escaped[i + 1]);
            if (next == 0x01 || next == 0x02) {
                // The second byte picks the value: A6 02 41 becomes A5 41, while A6 01 41 becomes
                // A6 41.
                const bool second = next == 0x02;
                out.push_back(static_cast<char>(byte == 0xA6 ? (second ? 0xA5 : 0xA6)
                                                             : (second ? 0x5A : 0x5B)));
                ++i;
                continue;
            }
        }
        if (byte == 0xA6 || byte == 0x5B)
            complete = false;
        out.push_back(static_cast<char>(byte));
    }
    return complete;
}

// Needs a frame of at least 70 bytes (67 header, 3 trailer), or the length below would wrap
// around; receive checks this before calling. Exactly 70 bytes means an empty text.
LedText decodeFrame(const std::string& frame) {
    // frame: header, escaped text, FF FF 5A.
    LedText text;
    const std::size_t escapedLength = frame.size() - LedFrameDecoder::kHeaderBytes - 3;
    // The header's length fields are single bytes, so they are compared modulo 256: with 230
    // escaped bytes, byte 20 must be 275 - 256 = 19 and byte 54 must be 239.
    const int n = static_cast<int>(escapedLength % 256);
    text.x = at(frame, 32);
    text.y = at(frame, 34);
    text.width = at(frame, 36);
    text.height = at(frame, 38);
    text.a = at(frame, 48);
    text.b = at(frame, 50);
    text.c = at(frame, 52);
    text.d = at(frame, 53);
    const int fontDigit = at(frame, 63) - '0';
    text.font = fontDigit >= 0 && fontDigit <= 9 ? fontDigit : 0;
    const bool lengthsAgree = at(frame, 20) == (n + 45) % 256 && at(frame, 25) == (n + 40) % 256 &&
                              at(frame, 29) == (n + 36) % 256 && at(frame, 54) == (n + 9) % 256;
    const bool trailerOk = at(frame, frame.size() - 3) == 0xFF && at(frame, frame.size() - 2) == 0xFF;
    const bool escapesOk = unescape(
        std::string_view(frame).substr(LedFrameDecoder::kHeaderBytes, escapedLength), text.raw);
    const auto utf8 = gbkToUtf8(text.raw);
    text.utf8 = utf8.value_or(std::string());
    text.consistent = lengthsAgree && trailerOk && escapesOk && utf8.has_value();
    return text;
}

} // namespace

std::optional<std::string> gbkToUtf8(std::string_view gbk) {
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    // Room for the worst case, so that iconv does not run out of output space: a two-byte GBK
    // character takes at most three bytes in UTF-8.
    std::string out(gbk.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(gbk.data());
    std::size_t inLeft = gbk.size();
    char* dst = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    // iconv also fails on a character cut off at the end of the input, so half a character makes
    // the whole text invalid.
    if (result == static_cast<std::size_t>(-1) || inLeft != 0)
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

std::vector<LedText> LedFrameDecoder::receive(std::string_view bytes) {
    buffer_.append(bytes);
    std::vector<LedText> texts;
    for (;;) {
        const std::size_t start = buffer_.find(kSync);
        if (start == std::string::npos) {
            // Keep a tail that may be the beginning of a sync run.
            const std::size_t keep = std::min(buffer_.size(), kSync.size() - 1);
            dropped_ += static_cast<int>(buffer_.size() - keep);
            buffer_.erase(0, buffer_.size() - keep);
            break;
        }
        // A longer run of 0xA5 (line noise before the frame): the frame starts with its last
        // eight.
        std::size_t begin = start;
        while (begin + kSync.size() < buffer_.size() &&
               static_cast<std::uint8_t>(buffer_[begin + kSync.size()]) == 0xA5)
            ++begin;
        dropped_ += static_cast<int>(begin);
        buffer_.erase(0, begin);
        if (buffer_.size() < kHeaderBytes)
            break;
        // The text is escaped, so its first 0x5A after the header ends the frame.
        const std::size_t end = buffer_.find(kEnd, kHeaderBytes);
        if (end == std::string::npos) {
            if (buffer_.size() > kMaxBuffered) {
                dropped_ += static_cast<int>(buffer_.size());
                buffer_.clear();
            }
            break;
        }
        if (end < kHeaderBytes + 2) { // no room for the two check bytes: not a frame
            dropped_ += static_cast<int>(end + 1);
            buffer_.erase(0, end + 1);
            continue;
        }
        texts.push_back(decodeFrame(buffer_.substr(0, end + 1)));
        buffer_.erase(0, end + 1);
    }
    return texts;
}

} // namespace lanesim
