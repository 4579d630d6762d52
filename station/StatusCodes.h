#pragma once

// The station's last status, which the UDP link reports to a controlling host: the outcome of
// the last operation or passage, in the numbers controlling hosts know. The user page reports
// its saves through the same number with codes of its own (ui::login::UserTableStatus), among
// them 1 as this table's kRemoteWindowCreated is.
namespace station::status {

enum Code : int {
    kRemoteWindowCreated = 1,
    kCamera1Failed = 2,
    kCamera2Failed = 3,
    kReportIncomplete = 5,
    kReportTemplateUnreadable = 6,
    kSaveIncomplete = 7,
    kSaveDuplicate = 8,
    kSaved = 9,
    // The store or the picture archive refused a save; nothing was written.
    kSaveFailed = 10,
    kNoVehicleType = 11,
    kDevicesNotReady = 12,
    kNotStartedOrNoBackground = 13,
    kStillMeasuring = 14,
    // A device reported a problem or a scanner stopped answering (the status line names it).
    kDeviceFault = 15,
    // The vehicle drove through faster than the limit; it must drive through again.
    kOverSpeed = 16,
    // The passage could not be evaluated (its records unreadable, or no lane position).
    kMeasurementIncomplete = 17,
};

} // namespace station::status
