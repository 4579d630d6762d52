#pragma once

// Passages the station has moved into a month's archive (Datas/Archive/<yyyyMM>.tar.zst):
// the replay takes the archive itself, or a record file inside it, as it takes a folder or a
// record file on disk. What it names is extracted into a folder of the caller's (a temporary
// one) keeping the archive's "<measure type>/<record file>" layout, so the measure type still
// comes from the folder.

#include <QString>

#include <optional>
#include <string>

namespace replay {

inline constexpr const char* kArchiveSuffix = ".tar.zst";

// "ARCHIVE.tar.zst" (every passage in it) or "ARCHIVE.tar.zst/<folder>/<record file>" (that
// passage); nullopt for any other argument. Pure: nothing on disk is looked at.
struct ArchivedArgument {
    std::string archive;
    std::string member; // empty: every passage
};
std::optional<ArchivedArgument> archivedArgument(const std::string& argument);

// Extracts the passage(s) the argument names into `into` and returns the path to replay in
// their place (the folder, or the named record file there). Member names come from the
// archive: only "<measure type>/<passage record>" names are extracted, never a path that could
// reach outside `into`.
std::optional<std::string> extractArchived(const ArchivedArgument& argument, const QString& into,
                                           std::string* error);

} // namespace replay
