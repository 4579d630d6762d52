#pragma once

#include "settings/Setting.h"

#include <QDate>
#include <QString>
#include <QVariant>

class QSettings;

// A per-user store (the station's or the updater's) read and written by declaration.
namespace settings {

bool contains(const QSettings& store, SettingId id);

// What the store holds as it holds it, or the key's default for the reader when it holds
// nothing (an invalid QVariant for a key without one).
QVariant stored(const QSettings& store, SettingId id, Reader reader = Reader::Station);

// The same, converted as the station converts every value (settings/Values.h): wrong kinds give
// 0, false, an invalid date; text is the stored text as it is.
QString text(const QSettings& store, SettingId id, Reader reader = Reader::Station);
int number(const QSettings& store, SettingId id, Reader reader = Reader::Station);
bool flag(const QSettings& store, SettingId id, Reader reader = Reader::Station);
QDate date(const QSettings& store, SettingId id);

void write(QSettings& store, SettingId id, const QVariant& value);

} // namespace settings
