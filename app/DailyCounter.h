#pragma once

#include <QDate>
#include <QString>

class QSettings;

namespace app {

// Debug line written when the local clock is behind the stored day (the clock was set back).
inline constexpr const char* kClockBehindText = "注册表时间错误";

// What start-up does with the daily measurement counter, decided from values only.
struct DailyCounterDecision {
    int counter = 1;          // number of the next measurement today
    bool writeKeys = false;   // store dateToWrite and numberToWrite
    QDate dateToWrite;        // valid only when writeKeys
    int numberToWrite = 1;    // valid only when writeKeys
    bool clockBehind = false; // today is earlier than the stored day
};

// today: local date now; storedDate: invalid when none is stored; storedNumber: the stored
// counter (1 when absent). A stored number below 1 (unreadable or damaged setting) counts as 1,
// so a serial number never carries 0000.
DailyCounterDecision decideDailyCounter(QDate today, QDate storedDate, int storedNumber);

// Reads the two keys, applies the decision (writing the keys when it says so, logging the
// clock-behind line) and returns the counter for today.
int startDailyCounter(QSettings& settings, QDate today);

// Stores the program's directory (no trailing separator) for the update check.
void storeCurrentPath(QSettings& settings, const QString& programDir);

} // namespace app
