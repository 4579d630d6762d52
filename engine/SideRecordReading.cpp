#include "engine/SideRecordReading.h"

#include "engine/ObjectDetection.h"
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

// The list's profile at index, as a new one but with the point storage it had; a new one at
// the end of the list.
SideProfile& reusedProfile(ProfileList& profiles, size_t index) {
    if (index == profiles.size())
        return profiles.emplace_back();
    SideProfile& profile = profiles[index];
    std::vector<OutlinePoint> storage = std::move(profile.points);
    profile = SideProfile{};
    profile.points = std::move(storage);
    return profile;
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

    std::string_view line;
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
    setup.background = parseValueList(in.nextLine(line) ? line : std::string_view(),
                                      setup.calibration.count);
    setup.backgroundReady = true;
    const SideWindowGeometry geometry(isLeft, setup.calibration,
                                      static_cast<int>(setup.background.size()));

    ProfileList& profiles = passage.profiles(isLeft);
    size_t profileCount = 0;
    float& speed = isLeft ? passage.leftSpeed : passage.rightSpeed;
    speed = 0;

    passage.minDistance = 25000;
    passage.maxDistance = 0;
    long long extremeSum = 0;
    // Working storage kept for the thread's next record: a passage's reading allocates nothing
    // once the first one has.
    thread_local std::vector<PositionSample> positions;
    thread_local std::vector<ScanPoint> points;
    thread_local SideScanLine parsed;
    positions.clear();

    while (in.nextLine(line)) {
        if (!parseSideScanLine(line, parsed))
            continue;
        // Surplus ranges beyond the window have no background and no beam: they are ignored.
        const size_t beams = std::min(parsed.ranges.size(), setup.background.size());
        points.resize(beams);
        for (size_t i = 0; i < beams; ++i)
            points[i].range = parsed.ranges[i];

        SideProfile& profile = reusedProfile(profiles, profileCount++);
        recordObjectProfile(points, geometry, isLeft, setup.calibration, setup.background,
                            profile);
        profile.timeStamp = parsed.timeStamp;
        profile.distance = parsed.distance;
        passage.minDistance = std::min(passage.minDistance, profile.distance);
        passage.maxDistance = std::max(passage.maxDistance, profile.distance);
        extremeSum += profile.extremeX;

        // A lane position of 0 means the position source had no vehicle yet; it takes no
        // part in the speed.
        if (profile.distance != 0)
            positions.push_back({profile.timeStamp, profile.distance});
    }
    // The profiles of a longer passage read before are dropped, with their storage.
    profiles.resize(profileCount);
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
