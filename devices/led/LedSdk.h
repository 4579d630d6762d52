#pragma once

// Our layer for the board maker's SDK (the EQ2008 library on the lane PC of the original
// installation): the five calls the window makes, with the values it passes. The SDK's inner
// working is the maker's; only the call order, the values and how results are used are ours.

#include <QByteArray>

#include <array>
#include <cstdint>

namespace devices::led {

// The SDK's text-area record: 24 32-bit values. Slot 0 points at the text and slot 8 at a
// (here always empty) second text; the pointers are carried as the texts themselves.
struct LedTextArea {
    static constexpr std::size_t kValues = 24;
    static constexpr std::size_t kTextSlot = 0;
    static constexpr std::size_t kSecondTextSlot = 8;
    static constexpr std::size_t kWidthSlot = 3;
    static constexpr std::size_t kHeightSlot = 4;
    static constexpr std::size_t kSizeSlot = 9;
    static constexpr std::size_t kStyleSlot = 17;

    QByteArray text;       // in the board's 8-bit code page
    QByteArray secondText; // always empty
    std::array<std::int32_t, kValues> values{}; // the pointer values hold 0

    // The record the window fills for a whole-board text of the given size and style.
    static LedTextArea forText(const QByteArray& text, int size, int style);
};

class LedSdk {
public:
    virtual ~LedSdk() = default;
    virtual void closeScreen(int screen) = 0;
    // 0 when the board refused.
    virtual int delAllProgram(int screen) = 0;
    // The new program's handle.
    virtual int addProgram(int screen, int a, int b) = 0;
    // -1 when the text was refused.
    virtual int addText(int screen, const LedTextArea& area, int program) = 0;
    // 0 when sending failed.
    virtual int sendToScreen(int screen) = 0;
};

} // namespace devices::led
