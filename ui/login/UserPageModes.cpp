/*
 * Translates combo box texts into modes and sets of enabled fields; the texts must match exactly,
 * and an unknown one gives nullopt.
 */
#include "ui/login/UserPageModes.h"

#include <iterator>

namespace ui::login {

std::optional<UserPageMode> userPageModeFromText(const QString& text) {
    for (int i = 0; i < static_cast<int>(std::size(kModeTexts)); ++i)
        if (text == QString::fromUtf8(kModeTexts[i]))
            return static_cast<UserPageMode>(i);
    return std::nullopt;
}

ModeFieldStates fieldStatesFor(UserPageMode mode) {
    switch (mode) {
    case UserPageMode::Add:
        return {true, true, false};
    case UserPageMode::Delete:
        return {true, false, false};
    case UserPageMode::Modify:
        return {false, true, false};
    case UserPageMode::Query:
        return {true, false, true};
    }
    // Reached only by a value outside the enum; everything is then disabled and hidden.
    return {};
}

std::optional<FindFieldStates> findFieldStatesFor(const QString& text) {
    if (text == QString::fromUtf8(kFindTexts[0]))
        return FindFieldStates{true, false, false};
    if (text == QString::fromUtf8(kFindTexts[1]))
        return FindFieldStates{false, true, false};
    if (text == QString::fromUtf8(kFindTexts[2]) || text == QString::fromUtf8(kFindTexts[3]))
        return FindFieldStates{false, false, true};
    return std::nullopt;
}

} // namespace ui::login
