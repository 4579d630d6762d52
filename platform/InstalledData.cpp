#include "platform/InstalledData.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string installedDataFile(const std::string& relative) {
    // The kernel's link to the running program, so it works before (or without) a
    // QCoreApplication and whatever the working directory is.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || relative.empty())
        return {};
    const std::filesystem::path file =
        program.parent_path() / PROFILON_DATA_FROM_BIN / relative;
    if (!std::filesystem::is_regular_file(file, error))
        return {};
    return file.lexically_normal().string();
}

} // namespace platform
