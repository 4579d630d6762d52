/*
 * Looks up declarations in the static table and turns their default texts into typed values.
 * Conversion goes through the same functions as stored values, so a default and a stored text of
 * the same spelling read alike. The reader picks which default text applies before it is
 * converted.
 */
#include "settings/Setting.h"

#include "settings/Values.h"

namespace settings {

std::span<const Setting> all() {
    return detail::kSettings;
}

const Setting* find(Store store, const QString& path) {
    for (const Setting& s : detail::kSettings)
        if (s.store == store && path == QLatin1String(s.path))
            return &s;
    return nullptr;
}

QString key(SettingId id) {
    return QString::fromLatin1(declaration(id).path);
}

QString section(SettingId id) {
    return key(id).section(QLatin1Char('/'), 0, 0);
}

// Takes everything after the first slash: LED/LEDType gives LEDType.
QString name(SettingId id) {
    return key(id).section(QLatin1Char('/'), 1);
}

// The result has the declared type: Real "1389" gives the double 1389, BoolText "1" gives true.
QVariant defaultValue(SettingId id, Reader reader) {
    const Setting& s = declaration(id);
    const char* text = s.defaultFor(reader);
    if (!text)
        return s.type == ValueType::Text ? QVariant(QString()) : QVariant();
    return convert(s.type, QVariant(QString::fromUtf8(text)));
}

QString defaultText(SettingId id, Reader reader) {
    const char* text = declaration(id).defaultFor(reader);
    return text ? QString::fromUtf8(text) : QString();
}

int defaultNumber(SettingId id, Reader reader) {
    return toInt(defaultText(id, reader));
}

double defaultReal(SettingId id, Reader reader) {
    return toReal(defaultText(id, reader));
}

bool defaultFlag(SettingId id, Reader reader) {
    return toBool(defaultText(id, reader));
}

// Pass a value through here before logging it, since the secret flag is checked nowhere else in
// these functions.
QString loggable(SettingId id, const QVariant& value) {
    if (declaration(id).secret)
        return QStringLiteral("(hidden)");
    return value.toString();
}

} // namespace settings
