#pragma once

#include <QString>

class QLabel;

namespace ui::records {

inline constexpr const char* kPictureMissing = "图片丢失";

// Shows the picture file in the label, scaled to the label's size without keeping the aspect
// ratio; a picture that cannot be loaded clears the label and shows "图片丢失". The label is
// made visible either way. False when the picture was missing.
bool showPicture(QLabel* label, const QString& file);

} // namespace ui::records
