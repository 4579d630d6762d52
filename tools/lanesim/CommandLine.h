#pragma once

#include "tools/lanesim/PassageRecorder.h"

#include <optional>
#include <span>
#include <string>

namespace lanesim {

// serve only.
struct ServeOptions {
    double after = 12;              // s of empty lane before the first vehicle
    int count = 0;                  // vehicles of --vehicle driven one after another
    std::optional<int> controlPort; // the control channel's port on 127.0.0.1; 0: any free one
    bool serial = false;            // pseudo-terminals instead of TCP servers
    bool instruments = false;       // the serial instruments on pseudo-terminals as well
    std::string instrumentLinks;    // they are reached through links in this folder (implies them)
    bool cameras = false;           // the two lane cameras over HTTP as well
    bool cameraDigest = false;      // the cameras ask for the login by Digest, not Basic
};

struct CommandLine {
    enum class Command { List, Record, Serve, Help };

    Command command = Command::Help;
    std::string vehicle; // record, serve: catalogue code
    std::string outDir;  // record: where Datas/ and Background/ go
    std::string
        iniPath; // lane ini (serve: also the scanners' addresses); the shipped one when empty
    std::string cataloguePath; // the shipped one when empty
    PassageOptions options;    // serve uses speed, seed and noise
    ServeOptions serve;
};

struct CommandLineResult {
    std::optional<CommandLine> commandLine;
    std::string error; // set when commandLine is empty
};

// args without the program name.
CommandLineResult parseCommandLine(std::span<const std::string> args);
std::string usageText();

} // namespace lanesim
