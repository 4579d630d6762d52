#pragma once

// The serial LED board's side of its line: it cuts the station's frames out of the byte
// stream, takes the text out of its escaping and decodes it from GBK. Frame: eight 0xA5, a
// 67-byte header in all, the escaped text, 0xFF 0xFF, 0x5A. Escapes: 0xA6 0x02 = 0xA5,
// 0xA6 0x01 = 0xA6, 0x5B 0x02 = 0x5A, 0x5B 0x01 = 0x5B.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lanesim {

struct LedText {
    int x = 0, y = 0, width = 0, height = 0; // the board's units, as sent
    int font = 0;                            // the font digit of the header's control text
    int a = 0, b = 0, c = 0, d = 0;          // display-mode bytes, as sent
    std::string raw;                         // the text's bytes after unescaping (GBK)
    std::string utf8;                        // the text as the board shows it
    // The header's length bytes agree with the escaped text and every escape is complete; a
    // frame that fails this is still shown (the board does its best) but reported.
    bool consistent = true;
};

class LedFrameDecoder {
public:
    static constexpr std::size_t kHeaderBytes = 67;
    static constexpr std::size_t kMaxBuffered = 4096; // bytes; a frame is at most 67 + 2*255 + 3

    // The frames the bytes completed. Bytes before a frame's start are dropped, and so is a
    // frame that outgrows the bound without its end.
    std::vector<LedText> receive(std::string_view bytes);
    int droppedBytes() const { return dropped_; }

private:
    std::string buffer_;
    int dropped_ = 0;
};

// GBK bytes as UTF-8; nullopt when they are not GBK.
std::optional<std::string> gbkToUtf8(std::string_view gbk);

} // namespace lanesim
