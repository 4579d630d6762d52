/*
 * Reads and writes a QSettings store by setting id. Typed reads fetch the raw value or the
 * default, then convert it.
 */
#include "settings/StoredValues.h"

#include "settings/Values.h"

#include <QSettings>

namespace settings {

bool contains(const QSettings& store, SettingId id) {
    return store.contains(key(id));
}

QVariant stored(const QSettings& store, SettingId id, Reader reader) {
    return store.value(key(id), defaultValue(id, reader));
}

// Doesn't go through stored(), whose default is already typed: an absent Netmode must read "1",
// not the "true" of a converted boolean.
QString text(const QSettings& store, SettingId id, Reader reader) {
    return contains(store, id) ? toText(store.value(key(id))) : defaultText(id, reader);
}

int number(const QSettings& store, SettingId id, Reader reader) {
    return toInt(stored(store, id, reader));
}

bool flag(const QSettings& store, SettingId id, Reader reader) {
    return toBool(stored(store, id, reader));
}

QDate date(const QSettings& store, SettingId id) {
    return toDate(stored(store, id));
}

// The value is stored unconverted, so the caller supplies the declared form.
void write(QSettings& store, SettingId id, const QVariant& value) {
    store.setValue(key(id), value);
}

} // namespace settings
