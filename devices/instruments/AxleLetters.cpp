/*
 * Keeps capital A, B and C in order, repeats included: "xAAbC" gives "AAC".
 */
#include "devices/instruments/AxleLetters.h"

namespace devices::instruments {

std::string axleLetters(std::string_view bytes) {
    std::string letters;
    for (char c : bytes)
        if (c == 'A' || c == 'B' || c == 'C')
            letters.push_back(c);
    return letters;
}

} // namespace devices::instruments
