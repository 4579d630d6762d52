#pragma once

#include "settings/Setting.h"

#include <QDate>
#include <QString>
#include <QVariant>

// Conversions between what a store holds and the typed value the station uses. A stored value of
// the wrong kind never fails: numbers become 0 and booleans false, as the station always did.
namespace settings {

// Text of a stored value. A list (the ini format reads an unquoted "a, b" as one) is joined
// back with ", "; anything else without a text form gives "".
QString toText(const QVariant& stored);

// Base-10 whole number of the text; blanks around it are allowed, anything else gives 0.
int toInt(const QVariant& stored);

// Decimal number of the text; not a number gives 0.
double toReal(const QVariant& stored);

// true for a boolean true, a non-zero number, "true" (any case) or a non-zero integer text;
// everything else, including text that is no boolean at all, is false.
bool toBool(const QVariant& stored);

// ISO date (yyyy-MM-dd) or a stored date; anything else gives an invalid QDate.
QDate toDate(const QVariant& stored);

// The typed value of a stored value: QString, int, double, bool or QDate (invalid QVariant for
// an unusable date).
QVariant convert(ValueType type, const QVariant& stored);

} // namespace settings
