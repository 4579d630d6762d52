/*
 * Binds five C functions from a shared library at run time and forwards the screen calls to them.
 * open returns an object only when all five are resolved, so the forwarding methods need no null
 * checks. The object owns the library handle and unloads it on destruction.
 */
#include "devices/led/LibraryLedSdk.h"

#include <QFile>

#include <dlfcn.h>

namespace devices::led {

LedSdkTextRecord sdkTextRecord(const LedTextArea& area) {
    LedSdkTextRecord r{};
    r.text = area.text.constData();
    // The values are copied in two runs around the pointer slots 0 and 8: values[1..7] here and
    // values[9..23] below, which puts the size from slot 9 at values9to23[0].
    for (std::size_t i = 0; i < 7; ++i)
        r.values1to7[i] = area.values[1 + i];
    r.secondText = area.secondText.constData();
    for (std::size_t i = 0; i < 15; ++i)
        r.values9to23[i] = area.values[LedTextArea::kSecondTextSlot + 1 + i];
    return r;
}

std::unique_ptr<LibraryLedSdk> LibraryLedSdk::open(const QString& path, QString* why) {
    const auto fail = [why](const QString& text) {
        if (why)
            *why = text;
        return nullptr;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("no library configured"));
    // RTLD_LOCAL: the maker's symbols stay out of the station's own namespace.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return fail(QString::fromLocal8Bit(dlerror()));
    std::unique_ptr<LibraryLedSdk> sdk(new LibraryLedSdk);
    // The object takes the handle before the lookups, so an early return closes the library
    // through the destructor.
    sdk->handle_ = handle;
    void* found[5] = {};
    for (int i = 0; i < 5; ++i) {
        // found follows the order of kCalls, and the casts below rely on it; reordering the names
        // would bind the wrong functions.
        found[i] = dlsym(handle, kCalls[i]);
        if (found[i] == nullptr)
            return fail(path + QStringLiteral(" lacks ") + QLatin1String(kCalls[i]));
    }
    // The library's exports have the signatures this layer declares (see the header).
    sdk->closeScreen_ = reinterpret_cast<ScreenCall>(found[0]);
    sdk->delAllProgram_ = reinterpret_cast<ScreenCall>(found[1]);
    sdk->addProgram_ = reinterpret_cast<AddProgramCall>(found[2]);
    sdk->addText_ = reinterpret_cast<AddTextCall>(found[3]);
    sdk->sendToScreen_ = reinterpret_cast<ScreenCall>(found[4]);
    return sdk;
}

LibraryLedSdk::~LibraryLedSdk() {
    if (handle_)
        dlclose(handle_);
}

void LibraryLedSdk::closeScreen(int screen) {
    closeScreen_(screen);
}

int LibraryLedSdk::delAllProgram(int screen) {
    return delAllProgram_(screen);
}

int LibraryLedSdk::addProgram(int screen, int a, int b) {
    return addProgram_(screen, a, b);
}

int LibraryLedSdk::addText(int screen, const LedTextArea& area, int program) {
    const LedSdkTextRecord record = sdkTextRecord(area);
    return addText_(screen, &record, program);
}

int LibraryLedSdk::sendToScreen(int screen) {
    return sendToScreen_(screen);
}

} // namespace devices::led
