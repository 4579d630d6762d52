#pragma once

#include <string>

namespace platform {

// An installed station keeps its shared files (report template, simulator data, service
// description) beside its programs: <directory of the running program>/../share/profilon.
// The file at relative under that directory when it exists there, else empty. Uninstalled
// programs in the build tree have no such directory and keep their own defaults.
std::string installedDataFile(const std::string& relative);

} // namespace platform
