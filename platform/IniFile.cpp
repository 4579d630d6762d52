/*
 * Reads and writes single entries of an INI text file, going back to the file on every call, so no
 * parsed state is kept between calls. Reads share one lookup that walks the lines, tracking the
 * current section. A write reloads the lines, changes or adds one entry and puts the whole file
 * back, with the other lines in their order. Section and key names match without regard to case.
 */
#include "platform/IniFile.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <fstream>
#include <optional>
#include <vector>

namespace platform {
namespace {

std::string_view trim(std::string_view s) {
    // The cast is needed because isspace is undefined for the negative values a plain char can
    // hold.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

bool sameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    // A file that cannot be opened yields no lines, so a lookup finds nothing and a write starts
    // from an empty list.
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Section name of a "[name]" line, if it is one.
std::optional<std::string_view> sectionOf(std::string_view line) {
    line = trim(line);
    if (line.size() >= 2 && line.front() == '[') {
        auto close = line.find(']');
        // Text after the bracket is ignored: "[ Net ] x" gives "Net". Without a closing bracket
        // the line counts as an ordinary one.
        if (close != std::string_view::npos)
            return trim(line.substr(1, close - 1));
    }
    return std::nullopt;
}

std::optional<std::string> lookup(const std::string& path, std::string_view section,
                                  std::string_view key) {
    bool inSection = false;
    for (const auto& raw : readLines(path)) {
        if (auto name = sectionOf(raw)) {
            // A section that occurs twice is searched both times; the first matching key in file
            // order wins.
            inSection = sameNoCase(*name, section);
            continue;
        }
        if (!inSection)
            continue;
        std::string_view line = raw;
        auto eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        if (sameNoCase(trim(line.substr(0, eq)), key)) {
            std::string_view value = trim(line.substr(eq + 1));
            // Quotes go after trimming, so spaces inside them survive. The length check keeps a
            // lone quote from matching itself.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            return std::string(value);
        }
    }
    return std::nullopt;
}

} // namespace

int leadingInt(std::string_view text) {
    text = trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        // Checked at each digit, so value cannot overflow. "-2147483648" also lands here and gets
        // INT_MIN, its exact value.
        if (value > INT_MAX)
            return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

int IniFile::readInt(std::string_view section, std::string_view key,
                            int defaultValue) const {
    auto value = lookup(path_, section, key);
    // The default stands in only for a missing key; an entry without leading digits, such as
    // "abc", reads as 0.
    return value ? leadingInt(*value) : defaultValue;
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                       std::string_view defaultValue) const {
    auto value = lookup(path_, section, key);
    return value ? *value : std::string(defaultValue);
}

bool IniFile::writeString(std::string_view section, std::string_view key,
                                 std::string_view value) const {
    auto lines = readLines(path_);
    const std::string entry = std::string(key) + "=" + std::string(value);

    // Locate the section's lines [first, last) and, inside them, the key.
    std::optional<size_t> first;
    size_t last = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (auto name = sectionOf(lines[i])) {
            if (first) {
                // Only the first section of that name is edited, and the next header ends it.
                last = i;
                break;
            }
            if (sameNoCase(*name, section))
                first = i + 1;
        }
    }
    if (!first) {
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(entry);
    } else {
        size_t insertAt = *first;
        bool replaced = false;
        for (size_t i = *first; i < last && !replaced; ++i) {
            std::string_view line = lines[i];
            auto eq = line.find('=');
            if (eq != std::string_view::npos && sameNoCase(trim(line.substr(0, eq)), key)) {
                lines[i] = entry;
                replaced = true;
            } else if (!trim(line).empty()) {
                // A new key goes after the last non-blank line: with "[A]", "x=1", "", "[B]" it
                // lands at index 2, before the blank.
                insertAt = i + 1;
            }
        }
        if (!replaced)
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
    }

    // Opening truncates the file, so the lines must have been read before this.
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    for (const auto& line : lines)
        out << line << "\r\n";
    return static_cast<bool>(out);
}

} // namespace platform
