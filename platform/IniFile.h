#pragma once

#include <string>
#include <string_view>

namespace platform {

// Reads an ini file the way the Windows private-profile functions do: sections and keys
// are matched without regard to case, a missing file/section/key yields the default, and an
// integer read takes the leading decimal number of the value (a non-numeric value gives 0).
// The file is read anew on every call, so a value written by another part of the program
// (or by hand) is seen at once.
class IniFile {
public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    int readInt(std::string_view section, std::string_view key, int defaultValue) const;
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;

    // Writes key=value into the section, creating the file, section or key as needed.
    bool writeString(std::string_view section, std::string_view key, std::string_view value) const;

private:
    std::string path_;
};

// The leading integer of a text as the private-profile integer read takes it:
// optional blanks and sign, then decimal digits; anything else ends it; no digits gives 0.
int leadingInt(std::string_view text);

} // namespace platform
