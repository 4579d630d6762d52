#pragma once

#include "settings/Setting.h"

#include <QDate>
#include <QString>

namespace fixture {

// Whether a default written as text reads back as exactly a value of its type, so a typo in a
// table ("96OO") cannot hide behind the lenient conversions of stored values.
inline bool isValueOfType(settings::ValueType type, const char* text) {
    const QString t = QString::fromUtf8(text);
    bool ok = true;
    switch (type) {
    case settings::ValueType::Int:
        t.toInt(&ok, 10);
        return ok;
    case settings::ValueType::Real:
        t.toDouble(&ok);
        return ok;
    case settings::ValueType::Bool:
        return t == QLatin1String("true") || t == QLatin1String("false");
    case settings::ValueType::BoolText:
        return t == QLatin1String("1") || t == QLatin1String("0");
    case settings::ValueType::Date:
        return QDate::fromString(t, Qt::ISODate).isValid();
    case settings::ValueType::Text:
        return true;
    }
    return false;
}

} // namespace fixture
