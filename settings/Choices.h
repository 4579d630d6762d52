#pragma once

// The values of the settings that choose between ways of measuring, with the numbers the stores
// hold.
namespace settings {

// SettingId::MeasureMethod: where a vehicle's length comes from when the light curtain does not
// give it.
enum class MeasureMethod : int {
    Relative = 1, // the engine's length from the two side scanners
    Absolute = 2, // the start position minus the nearest lane position the front scanner saw
};

// SettingId::MeasureType: whether the light curtain gives the length.
enum class LengthSource : int {
    Scanners = 0,
    LightCurtain = 1, // the travel the light curtain saw the vehicle for
};

} // namespace settings
