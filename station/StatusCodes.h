#pragma once

// The station's last status, which the UDP link reports to a controlling host: the outcome of
// the last operation or passage, in the numbers controlling hosts know.
namespace station::status {

inline constexpr int kRemoteWindowCreated = 1;
inline constexpr int kCamera1Failed = 2;
inline constexpr int kCamera2Failed = 3;
inline constexpr int kUsersSaveFailed = 4;
inline constexpr int kReportIncomplete = 5;
inline constexpr int kReportTemplateUnreadable = 6;
inline constexpr int kSaveIncomplete = 7;
inline constexpr int kSaveDuplicate = 8;
inline constexpr int kSaved = 9;
// The store or the picture archive refused a save; nothing was written.
inline constexpr int kSaveFailed = 10;
inline constexpr int kNoVehicleType = 11;
inline constexpr int kDevicesNotReady = 12;
inline constexpr int kNotStartedOrNoBackground = 13;
inline constexpr int kStillMeasuring = 14;
// A device reported a problem or a scanner stopped answering (the status line names it).
inline constexpr int kDeviceFault = 15;
// The vehicle drove through faster than the limit; it must drive through again.
inline constexpr int kOverSpeed = 16;
// The passage could not be evaluated (its records unreadable, or no lane position).
inline constexpr int kMeasurementIncomplete = 17;

} // namespace station::status
