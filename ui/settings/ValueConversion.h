#pragma once

#include "settings/Values.h"
#include "ui/settings/SettingKeys.h"

#include <QVariant>

// The station's conversions of stored values (settings/Values.h), and the form the window writes.
namespace ui::settings {

using ::settings::convert;
using ::settings::toBool;
using ::settings::toDate;
using ::settings::toInt;
using ::settings::toReal;
using ::settings::toText;

// What the window writes for a key: text fields store the typed text as it is, check boxes a
// boolean (or "1"/"0" for BoolText keys), the measure method an integer, spin boxes their value
// as decimal text.
QVariant storedForm(const KeyInfo& key, const QVariant& edited);

} // namespace ui::settings
