#pragma once

#include "tools/lanesim/PassageRecorder.h"

#include <optional>
#include <span>
#include <string>

namespace lanesim {

struct CommandLine {
    enum class Command { List, Record, Help };

    Command command = Command::Help;
    std::string vehicle;       // record: catalogue code
    std::string outDir;        // record: where Datas/ and Background/ go
    std::string iniPath;       // lane ini; the shipped one when empty
    std::string cataloguePath; // the shipped one when empty
    PassageOptions options;
};

struct CommandLineResult {
    std::optional<CommandLine> commandLine;
    std::string error; // set when commandLine is empty
};

// args without the program name.
CommandLineResult parseCommandLine(std::span<const std::string> args);
std::string usageText();

} // namespace lanesim
