/*
 * Rebuilds a finished passage from its record files into a fresh PassageData, filling position
 * gaps only once the profiles are read.
 */
#include "engine/StoredPassage.h"

#include "engine/EvaluationSteps.h"
#include "engine/RecordFiles.h"
#include "engine/SideRecordReading.h"

#include <filesystem>

namespace engine {

std::shared_ptr<const PassageData> loadStoredPassage(const std::string& recordFile) {
    // With an error_code a failed lookup does not throw and ends as null.
    std::error_code error;
    if (!std::filesystem::exists(recordFile, error))
        return nullptr;
    auto passage = std::make_shared<PassageData>();
    SideScannerSetup left, right;
    if (!readPassageRecords(baseNameFromRecordFile(recordFile), *passage, left, right))
        return nullptr;
    fillMissingDistances(*passage);
    return passage;
}

} // namespace engine
