/*
 * Works out the number of the day's next measurement at start-up from the two stored keys and
 * writes them back only when a new day begins or no valid date is stored.
 */
#include "app/DailyCounter.h"

#include "platform/Logging.h"
#include "settings/StoredValues.h"

#include <QSettings>

namespace app {

// With 37 stored yesterday the result is 1 and both keys are rewritten; with 37 stored today it is
// 37 and nothing is written. A stored day in the future leaves the default counter of 1.
DailyCounterDecision decideDailyCounter(QDate today, QDate storedDate, int storedNumber) {
    DailyCounterDecision d;
    if (!storedDate.isValid() || today > storedDate) {
        d.counter = 1;
        d.writeKeys = true;
        d.dateToWrite = today;
        d.numberToWrite = 1;
    } else if (today == storedDate) {
        d.counter = storedNumber >= 1 ? storedNumber : 1;
    } else {
        // Keys stay as they are: the stored day is reached again once the clock catches up.
        d.clockBehind = true;
    }
    return d;
}

using ::settings::SettingId;

int startDailyCounter(QSettings& settings, QDate today) {
    const QDate stored = ::settings::stored(settings, SettingId::CurrentDate).toDate();
    bool numeric = false;
    int number = ::settings::stored(settings, SettingId::SerialNumber).toInt(&numeric);
    // toInt gives 0 for a value that is no number, so the setting's declared default takes its
    // place.
    if (!numeric)
        number = ::settings::declaredInt(SettingId::SerialNumber);
    const DailyCounterDecision d = decideDailyCounter(today, stored, number);
    if (d.clockBehind)
        qCWarning(lcApp).noquote() << QString::fromUtf8(kClockBehindText);
    if (d.writeKeys) {
        ::settings::write(settings, SettingId::CurrentDate, d.dateToWrite);
        ::settings::write(settings, SettingId::SerialNumber, d.numberToWrite);
    }
    return d.counter;
}

void storeCurrentPath(QSettings& settings, const QString& programDir) {
    QString dir = programDir;
    // The size check keeps a bare "/" whole, while "/opt/station//" becomes "/opt/station".
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    ::settings::write(settings, SettingId::CurrentPath, dir);
}

} // namespace app
