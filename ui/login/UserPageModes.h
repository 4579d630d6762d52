#pragma once

#include <QString>

#include <optional>

namespace ui::login {

// The user page's modes in the order of its mode combo box (the index selects the action).
enum class UserPageMode { Add = 0, Delete = 1, Modify = 2, Query = 3 };

inline constexpr const char* kModeTexts[] = {"添加用户", "删除用户", "修改用户", "查询用户"};
inline constexpr const char* kFindTexts[] = {"用户ID", "用户名", "权限：管理员", "权限：普通用户"};
// The role combo box starts with a single blank, the "no role chosen" entry.
inline constexpr const char* kRoleTexts[] = {" ", "管理员", "用户"};

// Which controls a mode enables; "details" are role, name, password and confirmation.
struct ModeFieldStates {
    bool id = false;
    bool details = false;
    bool searchVisible = false;
};

// Which single field a search choice enables.
struct FindFieldStates {
    bool id = false;
    bool name = false;
    bool role = false;
};

std::optional<UserPageMode> userPageModeFromText(const QString& text);
ModeFieldStates fieldStatesFor(UserPageMode mode);
// nullopt for a text that is not a search choice.
std::optional<FindFieldStates> findFieldStatesFor(const QString& text);

} // namespace ui::login
