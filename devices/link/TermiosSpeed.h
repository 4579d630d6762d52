#pragma once

#include <termios.h>

namespace devices::link {

// The termios speed constant of a baud rate; B0 (hang up) stands for "not supported".
inline speed_t termiosSpeed(int baud) {
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 500000: return B500000;
    case 576000: return B576000;
    case 921600: return B921600;
    default: return B0;
    }
}

} // namespace devices::link
