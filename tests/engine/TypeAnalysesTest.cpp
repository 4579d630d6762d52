// The type analyses on small hand-made profile sets, at their worked limits: the profile count
// the board analysis needs, its 0.2 slope, a cargo floor at one height, where a trailer body
// may begin, the flatbed deck's 0.1 slope, the stake trailer floor's 0.5 slope, and
// the pin search's frame count and its 70 / 85 thresholds.

#include "engine/CargoAnalysis.h"
#include "engine/PinSearch.h"
#include "engine/TrailerAnalysis.h"

#include "ProfileFixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

using namespace engine;

namespace {

// count profiles 40 mm apart from 20000 towards the front scanner; profile i has the mean
// height meanHeight(i) and a top 500 mm above it.
template <typename MeanHeight>
ProfileList side(bool isLeft, int count, MeanHeight meanHeight) {
    ProfileList list;
    for (int i = 0; i < count; ++i) {
        const int h = meanHeight(i);
        list.push_back(fixture::profile(isLeft, 20000 - 40 * i, {{isLeft ? 1000 : -1000, h - 500},
                                                                 {isLeft ? 1000 : -1000, h + 500}}));
    }
    return list;
}

TEST(SideBoards, profileCountAndSlopeLimit) {
    // Over a steady fall of r mm per profile the smoothed slope is r * 20 / 800: 0.2 for 8 mm
    // (still a board), 0.225 for 9 mm (too steep). Valid by travel are profiles 38 to 186; the
    // slope samples of 160..179 reach past the last smoothed height (which stays 0) and are
    // steep, 180..186 have none.
    //  r = 8: 38..159 and 180..186 remain, mean height 1175; 104..159 and 180..186 lie at or
    //         below it, and their tops average 1402.
    //  r = 9: only 180..186 remain; 183..186 lie at or below their mean, tops average 839.
    struct Case {
        int profiles;
        int fallPerProfile;
        bool found;
        int guard;
    } cases[] = {{199, 8, false, 0}, {200, 8, true, 1402}, {200, 9, true, 839}};
    for (const auto& c : cases) {
        PassageData p;
        auto height = [&](int i) { return 2000 - c.fallPerProfile * i; };
        p.leftProfiles = side(true, c.profiles, height);
        p.rightProfiles = side(false, c.profiles, height);
        EXPECT_EQ(analyseSideBoards(p), c.found) << c.profiles << " profiles, " << c.fallPerProfile << " mm";
        EXPECT_EQ(p.leftFender, c.guard) << c.profiles << " profiles, " << c.fallPerProfile << " mm";
        EXPECT_EQ(p.rightFender, c.guard);
    }
}

TEST(CargoFloor, aFloorAtOneHeightHasNothingAboveItsMean) {
    struct Case {
        int evenY, oddY;
        bool found;
        int floor, width;
    } cases[] = {{800, 800, false, 0, 0}, {700, 900, true, 900, 2400}};
    for (const auto& c : cases) {
        PassageData p;
        for (int i = 0; i < 50; ++i) {
            // Walls at +-1200; floor points between them, off the walls by more than 200 mm.
            auto points = fixture::wall(1200);
            for (int x = -800; x <= 800; x += 100)
                points.push_back({x, (x / 100) % 2 == 0 ? c.evenY : c.oddY});
            p.leftProfiles.push_back(fixture::profile(true, 20000 - 40 * i, points));
            p.rightProfiles.push_back(fixture::profile(false, 20000 - 40 * i, fixture::wall(-1200)));
        }
        EXPECT_EQ(analyseCargoFloor(p), c.found) << c.evenY << "/" << c.oddY;
        EXPECT_EQ(p.floorHeight, c.floor);
        EXPECT_EQ(p.cargoBoxWidth, c.width);
    }
}

TEST(CargoLength, theSameBoxAtEverySpeed) {
    // A truck seen between the walls (x 0), by its travel u from the first profile: the cab roof
    // at 3000 mm, the chassis at 1150 mm in the 300 mm gap before the box, the headboard (60 mm)
    // and the tailgate (60 mm) at 2850 mm, the floor at 1450 mm between them. The same truck at
    // 0.5, 1.0 and 1.39 m/s (20, 40 and 56 mm of travel per scan) gives the same box length,
    // up to a scan's travel at each end.
    auto inner = [](int u) {
        if (u < 2000)
            return 3000;
        if (u < 2300)
            return 1150;
        if (u < 2360 || (u >= 6000 && u < 6060))
            return 2850;
        return 1450;
    };
    std::vector<int> lengths;
    for (int step : {20, 40, 56}) {
        PassageData p;
        for (int u = 0; u < 6060; u += step)
            p.leftProfiles.push_back(fixture::profile(true, 20000 - u, {{0, inner(u)}}));
        ASSERT_TRUE(analyseCargoLength(p, -1200, 1200)) << step;
        lengths.push_back(p.cargoBoxLength);
    }
    for (size_t i = 1; i < lengths.size(); ++i)
        EXPECT_NEAR(lengths[i], lengths[0], 2 * 56) << "20 mm per scan: " << lengths[0] << ", " << (i == 1 ? 40 : 56)
                                                    << " mm: " << lengths[i];
}

TEST(BoxTrailer, theBodyBeginsOnlyWhereABodyMayBegin) {
    // 200 profiles per side from 20000 to 12040 mm, length 7960: a body may begin where the
    // lane position is at most 18500 (1.5 m of travel in) and at least 16020 (the front half),
    // profiles 38 to 99. The mean height rises by 600 mm after profile `rise`.
    struct Case {
        int rise;
        int start;
    } cases[] = {{60, 61}, {38, 39}, {30, 0}, {120, 0}};
    // On a clean step the design's rule and the confirmed one agree.
    for (const OutlineExtreme extreme : {OutlineExtreme::Highest, OutlineExtreme::BandOfPoints})
        for (const auto& c : cases) {
            PassageData p;
            auto height = [&](int i) { return i <= c.rise ? 1000 : 1600; };
            p.leftProfiles = side(true, 200, height);
            p.rightProfiles = side(false, 200, height);
            p.length = 7960;
            ASSERT_TRUE(analyseBoxTrailer(p, 20, extreme)) << c.rise;
            // Each end half a scan (20 mm) beyond its outer profile, where the body crossed the
            // side plane; a body found at the first profile has no profile before it.
            EXPECT_EQ(p.cargoBoxLength, (20000 - 40 * c.start) - 12040 + (c.start > 0 ? 40 : 20))
                << "rise after " << c.rise << ", extreme " << static_cast<int>(extreme);
            // The profiles before the body take no part in its height and width.
            if (c.start > 0) {
                EXPECT_FALSE(p.leftProfiles[c.start - 1].valid);
            }
            EXPECT_TRUE(p.leftProfiles[c.start].valid);
        }
}

TEST(BoxTrailer, oneLanePositionsNoiseDoesNotMakeTheBodyBegin) {
    // The body of the case above rises from 1000 to 1600 mm after profile 60; one profile's lane
    // position is off by noise, on both sides, as the front scanner's is at a low speed. The
    // design's rule (Highest) divides each rise by the two profiles' own lane positions: a
    // profile 1 mm of travel after its neighbour (30 mm of height noise over 1 mm) or the front's
    // two profiles in reverse order (its rise then reads as a fall) make the body begin 800 mm
    // late or at the tractor's first profile. Over the fitted travel the front is found each time.
    // A stake body's headboard, a single profile higher than the floor behind it, is its front
    // by either rule: the heights are the profiles' own.
    const auto step = [](int i) { return i <= 60 ? 1000 : 1600; };
    const auto headboard = [](int i) { return i <= 60 ? 1000 : i == 61 ? 1600 : i < 100 ? 1300 : 1650; };
    struct Case {
        const char* what;
        std::function<int(int)> height;
        std::function<void(ProfileList&)> noise;
        int designStart;
    } cases[] = {
        {"a profile 1 mm on", step,
         [](ProfileList& l) {
             l[80].distance = l[79].distance - 1;
             l[80].meanHeight = 1630;
         },
         80},
        {"the front's profiles reversed", step, [](ProfileList& l) { l[61].distance = l[60].distance + 9; }, 0},
        {"a headboard one profile thick", headboard, [](ProfileList&) {}, 61},
    };
    auto firstValid = [](const ProfileList& list) {
        return static_cast<int>(std::find_if(list.begin(), list.end(), [](const SideProfile& p) { return p.valid; }) -
                                list.begin());
    };
    for (const auto& c : cases)
        for (const OutlineExtreme extreme : {OutlineExtreme::Highest, OutlineExtreme::ConfirmedByNeighbours,
                                             OutlineExtreme::BandOfPoints}) {
            PassageData p;
            p.leftProfiles = side(true, 200, c.height);
            p.rightProfiles = side(false, 200, c.height);
            c.noise(p.leftProfiles);
            c.noise(p.rightProfiles);
            p.length = 7960;
            ASSERT_TRUE(analyseBoxTrailer(p, 20, extreme)) << c.what;
            const int start = extreme == OutlineExtreme::Highest ? c.designStart : 61;
            EXPECT_EQ(firstValid(p.leftProfiles), start) << c.what << ", extreme " << static_cast<int>(extreme);
            EXPECT_EQ(firstValid(p.rightProfiles), start) << c.what << ", extreme " << static_cast<int>(extreme);
        }
}

TEST(TrailerBody, heightAndWidthFromTheBandOfPointsLikeTheOutline) {
    // A box trailer body 2500 mm wide and 4000 mm high behind a 1000 mm high tractor: every
    // profile sees its flank and roof as points scattered by up to +-15 mm of noise. The design's
    // figures take the single highest and outermost point, 15 mm out on each; the band of points
    // takes the surfaces (within a few millimetres: the densest 20 mm of an even +-15 mm scatter
    // and the largest over the profiles). A part 100 mm out (a marker light) seen in three scans
    // stays.
    auto trailer = [](bool isLeft, int lightFrom) {
        ProfileList list;
        const int sign = isLeft ? 1 : -1;
        for (int i = 0; i < 200; ++i) {
            std::vector<std::pair<int, int>> xy;
            const int top = i < 60 ? 1000 : 4000;
            for (int k = 0; k < 30; ++k) {
                const int noise = (k * 7 + i) % 31 - 15; // -15..15
                xy.push_back({sign * (1250 + noise), 1200 + k * 90});
                xy.push_back({sign * 400 + sign * k * 20, top + noise});
            }
            if (i >= lightFrom && i < lightFrom + 3)
                xy.push_back({sign * 1350, 3000});
            list.push_back(fixture::profile(isLeft, 20000 - 40 * i, xy));
        }
        return list;
    };
    const struct {
        OutlineExtreme extreme;
        int lightFrom; // no light: past the list
        int height, width, tolerance;
    } cases[] = {
        {OutlineExtreme::Highest, 500, 4015, 2 * 1265, 0},
        {OutlineExtreme::BandOfPoints, 500, 4000, 2 * 1250, 12},
        {OutlineExtreme::BandOfPoints, 120, 4000, 1350 + 1250, 12},
    };
    for (const auto& c : cases) {
        PassageData p;
        p.leftProfiles = trailer(true, c.lightFrom);
        p.rightProfiles = trailer(false, 500);
        p.length = 7960;
        ASSERT_TRUE(analyseBoxTrailer(p, 20, c.extreme));
        EXPECT_NEAR(p.leftFender, c.height, c.tolerance) << static_cast<int>(c.extreme) << " light " << c.lightFrom;
        EXPECT_NEAR(p.rightFender, c.height, c.tolerance) << static_cast<int>(c.extreme);
        EXPECT_NEAR(p.cargoBoxWidth, c.width, c.tolerance) << static_cast<int>(c.extreme) << " light "
                                                            << c.lightFrom;
    }
}

TEST(Flatbed, aDeckIsFlatBelowASlopeOfOneTenth) {
    // The deck's top falls by r mm per profile (40 mm of travel). A slope sample spans the
    // first profile more than 300 mm on, 8 profiles or 320 mm: its slope is r / 40, so 3 mm
    // (0.075) is a flat deck and 4 mm (0.1, not below the limit) is not. The run must cover
    // more than 800 mm (flatbed) or 500 mm (container semitrailer) of eligible travel.
    const struct {
        int fall;
        int minimumRun;
        bool found;
    } cases[] = {{0, 800, true}, {3, 800, true}, {4, 800, false}, {3, 500, true}, {4, 500, false}};
    for (const auto& c : cases) {
        PassageData p;
        auto height = [&](int i) { return 3000 - c.fall * i; };
        p.leftProfiles = side(true, 200, height);
        p.rightProfiles = side(false, 200, height);
        p.length = 7960;
        EXPECT_EQ(analyseFlatbed(p, 20, c.minimumRun), c.found) << "fall " << c.fall << ", run " << c.minimumRun;
    }
}

TEST(StakeTrailer, theFloorRunsLevelBelowASlopeOfOneHalf) {
    // Walls at +-1000 mm, the floor seen between them at x 0. It rises by r mm per profile up to
    // profile 70 and is level at 1000 mm behind it. A slope sample spans 7 profiles (280 mm,
    // to the first profile beyond 250 mm), so its slope is r / 40: 19 mm (0.475) is still level
    // and the body begins at the first eligible profile (38); 20 mm (0.5) is not, and the body
    // begins at profile 64, whose sample reaches one profile into the level floor (6 x 20 mm
    // over 280 mm: 0.43).
    const struct {
        int rise;
        int start;
    } cases[] = {{0, 38}, {19, 38}, {20, 64}};
    for (const auto& c : cases) {
        PassageData p;
        for (int i = 0; i < 200; ++i) {
            const int floor = 1000 - c.rise * std::max(0, 70 - i);
            for (bool isLeft : {true, false}) {
                const int wall = isLeft ? 1000 : -1000;
                p.profiles(isLeft).push_back(fixture::profile(
                    isLeft, 20000 - 40 * i, {{wall, 500}, {wall, 2500}, {-300, floor}, {0, floor}, {300, floor}}));
            }
        }
        p.length = 7960;
        ASSERT_TRUE(analyseStakeTrailer(p)) << c.rise;
        // The rear half a scan (20 mm) beyond the last profile.
        EXPECT_EQ(p.cargoBoxLength, (20000 - 40 * c.start) - (12040 - 20) + 80) << "rise " << c.rise;
        EXPECT_TRUE(p.leftProfiles[c.start].valid) << "rise " << c.rise;
        EXPECT_FALSE(p.leftProfiles[c.start - 1].valid) << "rise " << c.rise;
    }
}

class PinSearchTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string path = dir.filePath("R$Pin.rec").toStdString();

    // One line per frame at position(k); zeros(k) interrupted beams of 96.
    void write(int frames, const std::function<int(int)>& zeros, const std::function<int(int)>& position) {
        std::ofstream out(path, std::ios::binary);
        for (int k = 0; k < frames; ++k) {
            const int z = zeros(k);
            out << 1.0 + 0.04 * k << "\t" << position(k) << "\t" << std::string(z, '0')
                << std::string(96 - z, '1') << "\r\n";
        }
    }
};

TEST_F(PinSearchTest, framesThresholdsAndTheRun) {
    // Frames 10..29 show the coupling (80 beams dark), 18..21 the pin itself (90); elsewhere
    // the body darkens 2 beams. Smoothed over five frames the run of 70 or more is 12..27:
    // 750 mm of travel, between the 300 and 1000 mm a coupling spans.
    auto coupling = [](int pin) {
        return [pin](int k) { return k >= 18 && k <= 21 ? pin : k >= 10 && k <= 29 ? 80 : 2; };
    };
    // Frames 50 mm apart from 20000 mm.
    auto driving = [](int k) { return 20000 - 50 * k; };
    // The run's first frames at the bottom of the int range, its last ones at the top: 600 mm
    // apart when the difference wraps around 32 bits.
    auto wrapping = [](int k) { return k <= 19 ? INT_MIN + 300 : INT_MAX - 299; };
    struct Case {
        const char* what;
        int frames;
        std::function<int(int)> zeros;
        bool found;
        int pin;
        std::function<int(int)> position;
        std::optional<int> curtainLength;
    } cases[] = {
        {"the pin's frames averaged", 40, coupling(90), true, 20000 - 50 * 39 / 2, driving, 50 * 38},
        {"85 dark beams still count as the pin", 40, coupling(85), true, 20000 - 50 * 39 / 2, driving, {}},
        {"no frame dark enough: the run's middle frame", 40, coupling(84), true, 20000 - 50 * 19, driving, {}},
        {"coupling too faint to smooth above 70", 40, [](int k) { return k >= 10 && k <= 29 ? 69 : 2; }, false, 0,
         driving, {}},
        {"a run longer than 1000 mm", 60, [](int k) { return k >= 5 && k <= 35 ? 90 : 2; }, false, 0, driving, {}},
        {"ten frames are too few", 10, [](int) { return 90; }, false, 0, driving, {}},
        {"positions at the ends of the int range", 40, coupling(90), false, 0, wrapping, INT_MIN},
    };
    for (const auto& c : cases) {
        write(c.frames, c.zeros, c.position);
        PassageData p;
        EXPECT_EQ(searchPin(path, p), c.found) << c.what;
        EXPECT_EQ(p.pinPosition, c.pin) << c.what;
        if (c.curtainLength) {
            EXPECT_EQ(p.curtainLength, *c.curtainLength) << c.what;
        }
    }
}

} // namespace
