/*
 * Fills a lane's calibration from declared defaults, from the ini settings or one value at a time.
 * All three ways run through one table that pairs a setting with the function storing it, so a new
 * entry reaches each of them. The measure start and the two evaluation choices are outside the
 * table and are handled separately.
 */
#include "engine/Calibration.h"

#include "settings/IniSettings.h"

namespace engine {
namespace {

using settings::SettingId;

// Where each calibration value of the ini file goes in the lane's calibration. The windows keep
// their counts in step through their setters.
struct Value {
    SettingId id;
    void (*set)(LaneCalibration&, int);
};

// Entries are applied from top to bottom, so a window gets its end before its start and its
// rotation last. Each id may appear once, because set() stops at the first match.
constexpr Value kValues[] = {
    {SettingId::HeightLeft, [](LaneCalibration& l, int v) { l.left.height = v; }},
    {SettingId::OffsetLeft, [](LaneCalibration& l, int v) { l.left.offset = v; }},
    {SettingId::LeftEnd, [](LaneCalibration& l, int v) { l.left.setEnd(v); }},
    {SettingId::LeftStart, [](LaneCalibration& l, int v) { l.left.setStart(v); }},
    {SettingId::LeftRotate, [](LaneCalibration& l, int v) { l.left.setRotate(v); }},
    {SettingId::HeightRight, [](LaneCalibration& l, int v) { l.right.height = v; }},
    {SettingId::OffsetRight, [](LaneCalibration& l, int v) { l.right.offset = v; }},
    {SettingId::RightEnd, [](LaneCalibration& l, int v) { l.right.setEnd(v); }},
    {SettingId::RightStart, [](LaneCalibration& l, int v) { l.right.setStart(v); }},
    {SettingId::RightRotate, [](LaneCalibration& l, int v) { l.right.setRotate(v); }},
    {SettingId::HeightFront, [](LaneCalibration& l, int v) { l.front.height = v; }},
    {SettingId::FrontEnd, [](LaneCalibration& l, int v) { l.front.setEnd(v); }},
    {SettingId::FrontStart, [](LaneCalibration& l, int v) { l.front.setStart(v); }},
    {SettingId::FrontRotate, [](LaneCalibration& l, int v) { l.front.setRotate(v); }},
    {SettingId::FrontX, [](LaneCalibration& l, int v) { l.front.depthX = v; }},
    {SettingId::FrontY, [](LaneCalibration& l, int v) { l.front.depthY = v; }},
    {SettingId::Front2Start, [](LaneCalibration& l, int v) { l.front.front2Start = v; }},
    {SettingId::FrontFilterNum, [](LaneCalibration& l, int v) { l.front.filterNum = v; }},
};

// The two evaluation choices take 0 to 2; anything else is their default.
int option(const settings::IniSettings& ini, SettingId id) {
    const int value = ini.number(id);
    return value >= 0 && value <= 2 ? value : settings::defaultNumber(id);
}

} // namespace

// The two evaluation choices are not assigned here; their member initialisers already hold the
// defaults.
LaneCalibration LaneCalibration::defaults() {
    LaneCalibration lane;
    for (const Value& v : kValues)
        v.set(lane, settings::defaultNumber(v.id));
    lane.measureStart = settings::defaultNumber(SettingId::MeasureStart);
    return lane;
}

// Only the two evaluation choices are range-checked here; the other numbers are passed on as the
// settings return them.
LaneCalibration LaneCalibration::load(const settings::IniSettings& ini) {
    LaneCalibration lane;
    for (const Value& v : kValues)
        v.set(lane, ini.number(v.id));
    lane.measureStart = ini.number(SettingId::MeasureStart);
    lane.robustOutline = option(ini, SettingId::RobustOutline);
    lane.lengthEdgeFit = option(ini, SettingId::LengthEdgeFit);
    return lane;
}

// Changes this object only and leaves the ini settings alone. MeasureStart, RobustOutline and
// LengthEdgeFit are not in the table, so they return false and change nothing.
bool LaneCalibration::set(SettingId id, int value) {
    for (const Value& v : kValues) {
        if (v.id == id) {
            v.set(*this, value);
            return true;
        }
    }
    return false;
}

} // namespace engine
