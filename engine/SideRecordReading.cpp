#include "engine/SideRecordReading.h"

#include "engine/ObjectTest.h"
#include "engine/PassageSpeed.h"
#include "engine/RecordFiles.h"
#include "platform/Logging.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

void resetTypeSpecificResults(PassageData& passage) {
    passage.leftFender = passage.rightFender = passage.floorHeight = 0;
    passage.cargoBoxWidth = passage.cargoBoxLength = 0;
}

} // namespace

bool readSideRecord(const std::string& path, PassageData& passage, SideScannerSetup& left,
                    SideScannerSetup& right) {
    resetTypeSpecificResults(passage);

    RecordReader in(path);
    if (in.status() == RecordReader::Status::CannotOpen) {
        qCWarning(lcEngine).noquote() << "can not open the file" << QString::fromStdString(path);
        return false;
    }
    if (in.status() == RecordReader::Status::TooLarge) {
        qCWarning(lcEngine).noquote() << "record file too large, refused:" << QString::fromStdString(path);
        return false;
    }

    std::string line;
    const auto header = in.nextLine(line) ? parseSideHeader(line) : std::nullopt;
    if (!header) {
        qCWarning(lcEngine).noquote() << "record file without a usable header line, refused:"
                                      << QString::fromStdString(path);
        return false;
    }

    // The recording's geometry and background replace the unit's, so a replay measures with
    // the values the passage was recorded with.
    const bool isLeft = header->isLeft;
    SideScannerSetup& setup = isLeft ? left : right;
    setup.calibration.offset = header->offset;
    setup.calibration.height = header->height;
    setup.calibration.end = header->end;
    setup.calibration.setStart(header->start);
    setup.calibration.setRotate(header->rotate);
    setup.background = parseValueList(in.nextLine(line) ? line : "", setup.calibration.count);
    setup.backgroundReady = true;

    ProfileList& profiles = passage.profiles(isLeft);
    profiles.clear();
    float& speed = isLeft ? passage.leftSpeed : passage.rightSpeed;
    speed = 0;

    passage.minDistance = 25000;
    passage.maxDistance = 0;
    std::vector<PositionSample> positions;
    long long extremeSum = 0;
    std::vector<ScanPoint> points;
    SideScanLine parsed;

    while (in.nextLine(line)) {
        if (!parseSideScanLine(line, parsed))
            continue;
        // Surplus ranges beyond the window have no background and no beam: they are ignored.
        const size_t beams = std::min(parsed.ranges.size(), setup.background.size());
        points.assign(beams, ScanPoint{});
        for (size_t i = 0; i < beams; ++i)
            points[i].range = parsed.ranges[i];
        sideObjectTest(points, ObjectTestVariant::Record, 0, isLeft, setup.calibration,
                       setup.background);

        SideProfile profile = profileFromObjectBeams(points, isLeft);
        profile.timeStamp = parsed.timeStamp;
        profile.distance = parsed.distance;
        passage.minDistance = std::min(passage.minDistance, profile.distance);
        passage.maxDistance = std::max(passage.maxDistance, profile.distance);
        extremeSum += profile.extremeX;
        profiles.push_back(std::move(profile));

        // A lane position of 0 means the position source had no vehicle yet; it takes no
        // part in the speed.
        if (profiles.back().distance != 0)
            positions.push_back({profiles.back().timeStamp, profiles.back().distance});
    }
    speed = highestSpeed(positions);

    if (!profiles.empty()) {
        const int mean = static_cast<int>(extremeSum / static_cast<long long>(profiles.size()));
        (isLeft ? passage.leftMeanExtreme : passage.rightMeanExtreme) = mean;
    }
    // Without a scan line the distances keep their start values (25000 and 0); a record
    // without a vehicle has no length rather than 25 m.
    passage.length = profiles.empty()
                         ? 0.0f
                         : static_cast<float>(std::abs(passage.maxDistance - passage.minDistance));
    return true;
}

namespace {

void fillList(ProfileList& profiles) {
    auto firstNonZero = std::find_if(profiles.begin(), profiles.end(),
                                     [](const SideProfile& p) { return p.distance != 0; });
    if (firstNonZero == profiles.end())
        return;
    for (auto it = profiles.begin(); it != firstNonZero; ++it)
        it->distance = firstNonZero->distance;
    auto lastNonZero = std::find_if(profiles.rbegin(), profiles.rend(),
                                    [](const SideProfile& p) { return p.distance != 0; });
    for (auto it = profiles.rbegin(); it != lastNonZero; ++it)
        it->distance = lastNonZero->distance;
}

} // namespace

void fillMissingDistances(PassageData& passage) {
    fillList(passage.leftProfiles);
    fillList(passage.rightProfiles);
}

} // namespace engine
