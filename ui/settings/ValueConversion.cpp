/*
 * Turns an edited control value into the form SettingsStore::write saves, chosen by control kind
 * and, for check boxes, key type.
 */
#include "ui/settings/ValueConversion.h"

namespace ui::settings {

QVariant storedForm(const KeyInfo& key, const QVariant& edited) {
    switch (key.control) {
    case Control::CheckBox:
        if (key.type == ValueType::BoolText)
            return toBool(edited) ? QStringLiteral("1") : QStringLiteral("0");
        return toBool(edited);
    case Control::RadioPair:
        return toInt(edited);
    case Control::SpinBox:
        // A spin value of -20 becomes the text "-20".
        return QString::number(toInt(edited));
    case Control::TextField:
    case Control::RowField:
    case Control::None:
        break;
    }
    return toText(edited);
}

} // namespace ui::settings
