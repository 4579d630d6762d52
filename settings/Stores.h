#pragma once

// Where the settings are kept. The station and the outside updater keep their per-user stores
// under one organisation name, so each finds the other's keys; the device and calibration file
// lies in the working directory under the name installed stations have always used.
namespace settings {

inline constexpr const char* kOrganisation = "Wexmoor";
inline constexpr const char* kStationApplication = "Profilon";
inline constexpr const char* kUpdaterApplication = "AutoUpdater";

inline constexpr const char* kStationIniFile = "RAZ4odevIzaruv.ini";

} // namespace settings
