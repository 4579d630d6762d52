// The SICK's CoLa A byte stream: however it is cut or corrupted, the pending bytes stay bounded,
// every cut telegram is STX..ETX, and the scan parser never yields a channel longer than the
// telegram it came from could hold.

#include "devices/sick/CoLaTelegrams.h"
#include "devices/scanner/BeamWatch.h"
#include "devices/sick/ScanData.h"
#include "devices/sick/SickRecord.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    // First byte: how the stream is cut into reads.
    const std::size_t chunk = 1 + data[0] % 128;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string pending;
    constexpr int kRangeEnd = devices::scanner::frontModelParameters(engine::FrontModel::SickLms).defaultRangeEnd;
    static const std::vector<int> background(kRangeEnd, 5000);
    while (!bytes.empty()) {
        const auto part = bytes.substr(0, chunk);
        bytes.remove_prefix(part.size());
        const auto cut = devices::sick::cola::cutTelegrams(pending, part, 4096);
        if (pending.size() > 4096)
            __builtin_trap();
        for (const std::string& telegram : cut.telegrams) {
            if (telegram.front() != devices::sick::cola::kStx || telegram.back() != devices::sick::cola::kEtx)
                __builtin_trap();
            devices::sick::telegramKind(telegram);
            devices::sick::parseScanConfiguration(telegram);
            const auto r = devices::sick::parseScanData(telegram);
            if (!r.scan)
                continue;
            for (const auto& c : r.scan->channels)
                if (c.values.size() > telegram.size())
                    __builtin_trap();
            devices::sick::sickRecordBytes(*r.scan);
            if (const auto* d = r.scan->channel("DIST1"))
                devices::scanner::detectObject(devices::scanner::sickAngleTables(), {0, kRangeEnd, 0}, d->values,
                                               background, 2);
        }
    }
    return 0;
}
