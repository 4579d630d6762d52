#pragma once

#include "tools/lanesim/CommandLine.h"

namespace lanesim {

// `lanesim serve`: runs the live lane until SIGINT, SIGTERM or the control channel's "quit".
// Exit status 0 then, 1 when the lane or a port cannot be set up, 2 for an unknown vehicle.
// argc/argv go to the Qt application object.
int serve(const CommandLine& commandLine, int argc, char** argv);

} // namespace lanesim
