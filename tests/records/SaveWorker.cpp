// One station saving a run of records, for the tests of several stations at once:
//   records_save_worker SETTINGS_FILE DATABASE_FILE LINE_CODE COUNT
// Serial numbers are LINE_CODE + "20261214" + a four-digit counter from 1, so two stations of
// different lanes save overlapping counters. Prints the number stored; exit 0 when every save
// was stored, 1 when some were not, 2 when the store does not open.

#include "app/LocalDatabase.h"
#include "records/MeasurementRecord.h"
#include "records/RecordStore.h"

#include "SampleFields.h"

#include <QCoreApplication>
#include <QDate>
#include <QSettings>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: records_save_worker SETTINGS DATABASE LINE COUNT\n");
        return 2;
    }
    QSettings settings(args[1], QSettings::IniFormat);
    const QString connection = QStringLiteral("worker");
    const app::DatabaseOpenResult opened = app::openRecordDatabase(
        {QStringLiteral("a"), QStringLiteral("u")}, settings, args[2], connection);
    if (opened != app::DatabaseOpenResult::OpenedExisting &&
        opened != app::DatabaseOpenResult::CreatedNew) {
        std::fprintf(stderr, "store does not open: %d\n", int(opened));
        return 2;
    }
    const records::RecordStore store(connection);
    const QString line = args[3];
    const int total = args[4].toInt();
    int stored = 0;
    for (int i = 1; i <= total; ++i) {
        const QString id = line + QStringLiteral("20261214%1").arg(i, 4, 10, QLatin1Char('0'));
        records::RecordContext context;
        // Today's date, so the office's day page lists what a worker saved a moment before.
        context.time = QDate::currentDate().toString(QStringLiteral("yyyy-MMdd")) +
                       QStringLiteral(" 10:%1").arg(i % 60, 2, 10, QLatin1Char('0'));
        context.worker = QStringLiteral("admin");
        context.lineCode = line;
        context.passageBaseName = QStringLiteral("Datas/0/R20261214_10%1$").arg(i, 4, 10, QLatin1Char('0'));
        const records::RecordStore::InsertResult r =
            store.insertNew(records::measureRow(fixture::sampleFields(id), context));
        if (r.status == records::RecordStore::InsertStatus::Stored && !r.queued)
            ++stored;
        else
            std::fprintf(stderr, "%s not stored: %s\n", qPrintable(id), qPrintable(r.error));
    }
    std::printf("%d\n", stored);
    return stored == total ? 0 : 1;
}
