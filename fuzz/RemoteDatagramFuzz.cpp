// The controlling host's datagrams: any bytes are read as a command and as a status datagram
// without reading past them, and a command the station accepts is sent again by the host's
// encoder as the same bytes.

#include "station/remote/RemoteDatagrams.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray datagram(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto command = station::remote::decodeCommand(datagram)) {
        const QByteArray again = station::remote::encodeCommand(static_cast<int>(command->code), command->vehicleCode,
                                                           command->checkTypeIndex,
                                                           command->startAxleIndex);
        // The host's encoder refuses vehicle codes that are not three single-byte characters;
        // whatever it does encode must be what the station read.
        if (!again.isEmpty() && !datagram.startsWith(again))
            __builtin_trap();
    }
    station::remote::decodeStatus(datagram);
    return 0;
}
