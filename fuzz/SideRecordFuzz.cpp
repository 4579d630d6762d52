// Side record files come from disk: whatever they hold, reading and measuring them must neither
// crash nor read out of bounds.

#include "engine/Dimensions.h"
#include "engine/EvaluationSteps.h"
#include "engine/SideRecordReading.h"

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reader takes a path, so each input goes through a file of this process's own.
    static const std::string path = "/tmp/profilon-fuzz-" + std::to_string(::getpid()) + "$1.rec";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::PassageData passage;
    engine::SideScannerSetup left;
    engine::SideScannerSetup right;
    if (!engine::readSideRecord(path, passage, left, right))
        return 0;
    // The same file as the other side too, then the whole measurement.
    passage.rightProfiles = passage.leftProfiles;
    for (auto& p : passage.rightProfiles)
        p.isLeft = false;
    engine::fillMissingDistances(passage);
    for (int measureType : {0, 1, 8}) {
        engine::PassageData copy = passage;
        engine::filterMirrors(copy, measureType, false);
        engine::computeDimensions(copy, 30000, engine::dimensionVariantFor(measureType));
    }
    return 0;
}
