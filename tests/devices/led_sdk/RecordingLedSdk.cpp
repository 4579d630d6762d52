// A stand-in for the LED board maker's library: exports the five User_* calls with the C ABI
// the station's loader declares (devices/led/LibraryLedSdk.h), notes every call with the values
// it was given, and answers as the test tells it. Built as a shared library only for the tests.

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

namespace {

struct TextRecord {
    const char* text;
    std::int32_t values1to7[7];
    const char* secondText;
    std::int32_t values9to23[15];
};

std::string calls;
std::map<std::string, int> results;
int nextProgram = 7;

int answer(const char* call, int otherwise) {
    const auto found = results.find(call);
    return found == results.end() ? otherwise : found->second;
}

void note(const std::string& call) {
    calls += call + "\n";
}

} // namespace

extern "C" {

// ---- what the maker's library has ----

__attribute__((visibility("default"))) int User_CloseScreen(int screen) {
    note("CloseScreen(" + std::to_string(screen) + ")");
    return 1;
}

__attribute__((visibility("default"))) int User_DelAllProgram(int screen) {
    note("DelAllProgram(" + std::to_string(screen) + ")");
    return answer("DelAllProgram", 1);
}

__attribute__((visibility("default"))) int User_AddProgram(int screen, int a, int b) {
    note("AddProgram(" + std::to_string(screen) + "," + std::to_string(a) + "," +
         std::to_string(b) + ")");
    return nextProgram++;
}

__attribute__((visibility("default"))) int User_AddText(int screen, const TextRecord* record,
                                                        int program) {
    std::string values;
    for (std::int32_t v : record->values1to7)
        values += "," + std::to_string(v);
    values += std::string(",[") + (record->secondText ? record->secondText : "null") + "]";
    for (std::int32_t v : record->values9to23)
        values += "," + std::to_string(v);
    note("AddText(" + std::to_string(screen) + "," + std::to_string(program) + "," +
         (record->text ? record->text : "null") + values + ")");
    return answer("AddText", 0);
}

#ifndef LEAVE_OUT_SEND_TO_SCREEN
__attribute__((visibility("default"))) int User_SendToScreen(int screen) {
    note("SendToScreen(" + std::to_string(screen) + ")");
    return answer("SendToScreen", 1);
}
#endif

// ---- for the tests ----

__attribute__((visibility("default"))) const char* Recorder_Calls() {
    return calls.c_str();
}

__attribute__((visibility("default"))) void Recorder_Reset() {
    calls.clear();
    results.clear();
    nextProgram = 7;
}

__attribute__((visibility("default"))) void Recorder_SetResult(const char* call, int value) {
    results[call] = value;
}

} // extern "C"
