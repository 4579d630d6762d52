#pragma once

#include "engine/PassageData.h"

#include <functional>
#include <optional>
#include <vector>

namespace engine {

enum class DimensionVariant {
    Standard,
    RearHalf, // measure type 8: width only from the rear half of each side's travel
};

// How the width and height are taken from the profiles' extremes.
enum class OutlineExtreme {
    // The outermost and highest point of any profile (the station's figures).
    Highest,
    // Each profile's extreme as its neighbours along the travel confirm it (the middle of the
    // profile's own and its two neighbours' extremes), then the largest of those: a lone noisy
    // point of one scan is dropped, a part seen in two scans or more (a mirror, a rail, a roof
    // antenna a few centimetres thick) stays.
    ConfirmedByNeighbours,
    // Each profile's extreme from the points that form it rather than its single outermost one:
    // the mean of the band of points within kExtremeBand of the outermost (the outer band of a
    // side, the top band of a roof), which averages the scanner's noise out; then the largest of
    // those as the neighbouring profiles confirm it (ConfirmedByNeighbours), so a real thin part
    // seen in two scans or more stays.
    BandOfPoints,
};

// Where the ends of the length are taken.
enum class LengthEnds {
    // The lane positions of the first and the last profile (the station's plain figure). The
    // first scan that sees the vehicle comes up to one scan's travel after the front crossed the
    // scan plane, the last one up to one scan's travel before the rear leaves it: the length
    // reads short by one scan's travel on average (40 mm at 1 m/s), by up to two.
    OuterProfiles,
    // Half a scan's travel beyond the first and the last profile, where the crossings lie on
    // average, each on a robust line through the lane positions of the profiles nearest that
    // end, so that their noise averages out and a stray position does not count. Unbiased; each
    // end is off by at most half a scan's travel either way. Front2Start could place one end
    // better, but only as well as the lane positions' timing against the side scans, which is
    // worse live; a difference of lane positions does not depend on either.
    FittedEdges,
    // Each crossing from both side scanners at once. Each side brackets a crossing between its
    // scan before the first (after the last) profile and that profile; on a lane the two
    // scanners' scans are out of phase, so the two brackets overlap only in part and the crossing
    // lies in their overlap. Each end is placed in the middle of the overlap, in time, and read
    // off a robust line through the lane positions of both sides' profiles near that end, each
    // at its own time stamp. A side without usable profiles or time stamps leaves the other
    // side's bracket; with neither, FittedEdges on the left profiles.
    BracketedCrossings,
};

// The options as the ini keys Calibration/RobustOutline and LengthEdgeFit number them.
OutlineExtreme outlineExtremeOption(int robustOutline);
LengthEnds lengthEndsOption(int lengthEdgeFit);

// Called between the dimension formulas and the closing diagnostics; renders the pictures.
using PictureStep = std::function<void(const PassageData&)>;

// Width, height, length, diagnosticLength, absoluteLength and a new imageName. The ends apply to
// length and absoluteLength; diagnosticLength stays the plain span of the left profiles.
void computeDimensions(PassageData& passage, int front2Start, DimensionVariant variant,
                       const PictureStep& pictures = {},
                       OutlineExtreme extreme = OutlineExtreme::Highest,
                       LengthEnds ends = LengthEnds::OuterProfiles);

// The lane position of one end of a profile list as LengthEnds::FittedEdges takes it: front is
// the list's first profile, otherwise its last. The list must not be empty.
double fittedEdgePosition(const ProfileList& list, bool front);

// The change of lane position from one scan to the next over the profiles first ..
// first + count - 1 (inside the list), on a robust line through their lane positions (mm per
// scan, negative while the vehicle drives towards the front scanner); 0 for fewer than two.
// Scans come at the scanner's own fixed pace, so a profile's place in the list is its time; the
// time stamps are arrival times and jitter with the network.
double travelPerScan(const ProfileList& list, int first, int count);

// The lane positions of the front face when the vehicle's front and its rear crossed the side
// plane, as LengthEnds::BracketedCrossings takes them; nothing when neither list has two profiles
// with increasing time stamps.
struct CrossingPositions {
    double front = 0; // mm
    double rear = 0;  // mm
};
std::optional<CrossingPositions> bracketedCrossings(const ProfileList& left,
                                                    const ProfileList& right);

// The largest of the values each confirmed by its neighbours (the middle of three; the smaller
// of two at the ends); 0 for none.
int confirmedMaximum(const std::vector<int>& values);

// The width of a profile on its side: largest x (left) or |smallest x| (right), from 0.
int profileWidth(const SideProfile& profile);

// A profile's width on its side and its height from the points that form them, as
// OutlineExtreme::BandOfPoints takes each profile's extreme (0 for a profile without points).
int profileBandWidth(const SideProfile& profile);
int profileBandHeight(const SideProfile& profile);

} // namespace engine
