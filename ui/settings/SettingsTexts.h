#pragma once

// Operator texts of the settings page that belong to the store's operations, UTF-8.
namespace ui::settings::texts {

inline constexpr const char* kPageNote = "注意仅管理员可对此页修改，数据保存到注册表";
inline constexpr const char* kDepartmentPlaceholder =
    "请填写检测单位名称，此名称将出现在打印报表上";
// Validator of edit_linecode: exactly two letters.
inline constexpr const char* kLineCodePattern = "[a-zA-Z]{2,2}";
inline constexpr const char* kApplyButton = "btnTab2_confirm";
inline constexpr const char* kApplyButtonText = "设置";
inline constexpr const char* kSavedTitle = "提示";
inline constexpr const char* kSavedText = "设置保存成功";
inline constexpr const char* kWeightFileDialogTitle = "获得整备质量数据文件";
inline constexpr const char* kWeightFileDialogFilter = "File (*.*)";
inline constexpr const char* kImagePathDialogTitle = "选择文件夹";

} // namespace ui::settings::texts
