/*
 * Converts loosely typed stored values to the station's types. Native numbers and booleans are
 * mostly taken directly; other kinds are reduced to text, trimmed and parsed. Whatever fails to
 * parse becomes 0, false or an invalid date, so callers get no error signal.
 */
#include "settings/Values.h"

#include <QDate>
#include <QStringList>

namespace settings {

QString toText(const QVariant& stored) {
    // QSettings reads an unquoted comma in an ini-format value as a list separator, so "a,b"
    // arrives as a list and comes back as "a, b".
    if (stored.typeId() == QMetaType::QStringList)
        return stored.toStringList().join(QStringLiteral(", "));
    if (stored.canConvert<QString>())
        return stored.toString();
    return QString();
}

int toInt(const QVariant& stored) {
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return stored.toInt();
    default:
        break;
    }
    bool ok = false;
    // The whole text must be a number: " 12 " gives 12, but "12 mm" and "2.5" give 0.
    const int value = toText(stored).trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

double toReal(const QVariant& stored) {
    if (stored.typeId() == QMetaType::Double || stored.typeId() == QMetaType::Float ||
        stored.typeId() == QMetaType::Int)
        return stored.toDouble();
    bool ok = false;
    const double value = toText(stored).trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

bool toBool(const QVariant& stored) {
    switch (stored.typeId()) {
    case QMetaType::Bool:
        return stored.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Double:
        return stored.toDouble() != 0.0;
    default:
        break;
    }
    // QVariant::toBool would call any text other than "", "0" and "false" true; a value that
    // is no boolean is treated as not set.
    const QString text = toText(stored).trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    // "2" counts as true; "yes" and "1.0" are not whole numbers and give false.
    return ok && number != 0;
}

QDate toDate(const QVariant& stored) {
    if (stored.typeId() == QMetaType::QDate)
        return stored.toDate();
    return QDate::fromString(toText(stored).trimmed(), Qt::ISODate);
}

QVariant convert(ValueType type, const QVariant& stored) {
    switch (type) {
    case ValueType::Text:
        return toText(stored);
    case ValueType::Int:
        return toInt(stored);
    case ValueType::Real:
        return toReal(stored);
    case ValueType::Bool:
    case ValueType::BoolText:
        return toBool(stored);
    case ValueType::Date: {
        const QDate d = toDate(stored);
        // A QVariant holding an invalid QDate would still report itself valid, so an empty
        // QVariant is returned to let isValid() show that there is no date.
        return d.isValid() ? QVariant(d) : QVariant();
    }
    }
    return QVariant();
}

} // namespace settings
