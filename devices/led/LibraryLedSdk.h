#pragma once

// The board maker's own library, loaded at run time from the path in "LED/SdkLibrary": the five
// User_* calls are resolved by name, so a site that has the maker's Linux library drives its
// board in the designed call order without the station being built against it. A library that
// does not load, or lacks one of the five calls, is not used at all: no call goes anywhere and
// the caller learns why.
//
// The calling convention is C, each call takes and returns int, and the text-area record is
// passed by address with its two text slots as pointers to zero-terminated texts in the
// board's 8-bit code page (LedSdkTextRecord below); the other 22 slots are 32-bit values.

#include "devices/led/LedSdk.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace devices::led {

// The record as the library receives it: the design's 24 values in order.
struct LedSdkTextRecord {
    const char* text;
    std::int32_t values1to7[7];
    const char* secondText;
    std::int32_t values9to23[15];
};

// Fills the library's record from ours; the texts stay owned by area.
LedSdkTextRecord sdkTextRecord(const LedTextArea& area);

class LibraryLedSdk : public LedSdk {
public:
    // The five names the library must export.
    static constexpr const char* kCalls[5] = {"User_CloseScreen", "User_DelAllProgram",
                                              "User_AddProgram", "User_AddText",
                                              "User_SendToScreen"};

    // Null when the library does not load or lacks a call; why then says which.
    static std::unique_ptr<LibraryLedSdk> open(const QString& path, QString* why);
    ~LibraryLedSdk() override;

    void closeScreen(int screen) override;
    int delAllProgram(int screen) override;
    int addProgram(int screen, int a, int b) override;
    int addText(int screen, const LedTextArea& area, int program) override;
    int sendToScreen(int screen) override;

private:
    using ScreenCall = int (*)(int);
    using AddProgramCall = int (*)(int, int, int);
    using AddTextCall = int (*)(int, const LedSdkTextRecord*, int);

    LibraryLedSdk() = default;

    void* handle_ = nullptr;
    ScreenCall closeScreen_ = nullptr;
    ScreenCall delAllProgram_ = nullptr;
    AddProgramCall addProgram_ = nullptr;
    AddTextCall addText_ = nullptr;
    ScreenCall sendToScreen_ = nullptr;
};

} // namespace devices::led
