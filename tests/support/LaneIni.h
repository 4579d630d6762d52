#pragma once

// The simulator's shipped lane ini, rewritten for a test: the scanners on ports of the test's
// own and the chosen front model (an RSL 430 also gets its longer beam window).

#include "tools/lanesim/Catalogue.h"

#include <fstream>
#include <string>

namespace fixture {

inline void writeLaneIni(const std::string& path, int sidePort, int frontPort, int frontModel = 0) {
    std::ifstream in(lanesim::defaultLaneIniPath());
    std::ofstream out(path);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Port=", 0) == 0)
            line = "Port=" + std::to_string(sidePort);
        else if (line.rfind("FrontPort=", 0) == 0)
            line = "FrontPort=" + std::to_string(frontPort);
        else if (line.rfind("Front=", 0) == 0)
            line = "Front=" + std::to_string(frontModel);
        else if (frontModel == 3 && line.rfind("FrontEnd=", 0) == 0)
            line = "FrontEnd=885";
        out << line << "\n";
    }
}

} // namespace fixture
