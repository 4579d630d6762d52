#include "devices/link/SerialConnection.h"

namespace devices::link {

int SerialConnection::write(const char* bytes, int length) {
    if (!port_.isOpen())
        return -1;
    if (length <= 0)
        return 0;
    const int written = port_.write(bytes, length);
    // A write that found the line gone has closed it.
    return written == 0 && !port_.isOpen() ? -1 : written;
}

int SerialConnection::read(char* buffer, int capacity) {
    if (!port_.isOpen())
        return -1;
    return port_.readSome(buffer, capacity);
}

} // namespace devices::link
