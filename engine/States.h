#pragma once

// The states and codes the engine and its units report. Their numbers are the ones the
// operator's window and the controlling host have always seen, so they stay as they are.

namespace engine {

enum class EngineState : int {
    Stopped = 1,
    Initialising = 2,
    Initialised = 3, // units acquiring, no background yet
    InitialisationFailed = 4,
    Background = 5, // building or reading the background
    BackgroundReady = 6,
    BackgroundFailed = 7,
    Waiting = 8, // between passages, measurement not armed
    Measuring = 9,
};

enum class UnitState : int {
    Stopped = 1,
    Connected = 2, // or a connection attempted
    Acquiring = 3, // thread running, no background yet
    BuildingBackground = 5,
    BackgroundReady = 6,
    Waiting = 8,
    Measuring = 9,
};

// Which position source and scanners came up at initialisation.
enum class DeviceMask : int {
    None = 0,
    ScannersAndPinSensor = 7, // left, right and the pin-position sensor (no front scanner)
    ScannersAndFront = 14,    // left, right and front
    All = 15,                 // all four
};

// What the light-curtain reader answers when it is started.
enum class LightCurtainStart : int {
    Ok = 0,
    PortNotOpened = 1,
    ThreadNotStarted = 2,
    NoData = 3,
};

// The front scanner model, section LidarType key Front of the station's ini file. A ROD4 is
// reached over TCP or, with section Connection key Type "SERIAL", over a serial line like the
// side scanners; 1 and any other value select no front scanner.
enum class FrontModel : int {
    Rod4 = 0,
    SickLms = 2,
    Rsl430 = 3,
};

} // namespace engine
