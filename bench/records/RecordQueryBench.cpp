// The office's day page and plate search, and a station's save, on a store of a six-lane site's
// two years (1,000,000 records; PROFILON_BENCH_RECORDS sets another count), on SQLite and on a
// local PostgreSQL server this program starts (skipped when its programs are missing).
//   bench_records [--benchmark_filter=...]

#include "app/LocalDatabase.h"
#include "records/MeasureColumns.h"
#include "records/MeasurementRecord.h"
#include "records/RecordStore.h"
#include "tools/office/OfficeSearch.h"

#include "../../tests/records/SampleFields.h"
#include "../../tests/support/PostgresServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using records::SqlEngine;

// fillSql() has the same 1370 written into both statements and open() derives lastDay from this
// constant, so they have to change together.
constexpr int kPerDay = 1370; // six lanes, about 230 vehicles a lane a day: 1,000,000 in two years

int recordCount() {
    const QByteArray n = qgetenv("PROFILON_BENCH_RECORDS");
    return n.isEmpty() ? 1000000 : n.toInt();
}

// The rows are made by the database itself from a series: lanes 01-06, one day after the
// other from 2025-01-01, plates repeating every 50,000 vehicles.
QString fillSql(SqlEngine engine) {
    // Each row follows from i alone. For i = 1371: lane 1371 % 6 + 1 = 04, day 1371 / 1370 = 1 or
    // 2025-01-02, id 0420250102001371, plate 京A01371, time 2025-0102 07:51. The hours run from 07
    // to 18, as (i % 1370) / 120 is at most 11.
    if (engine == SqlEngine::SQLite)
        return QStringLiteral(
            "with recursive n(i) as (select 0 union all select i + 1 from n where i < ? - 1) "
            "insert into MEASURE select printf('%02d', i % 6 + 1) || strftime('%Y%m%d', '2025-01-01', "
            "'+' || (i / 1370) || ' days') || printf('%06d', i), "
            "'京A' || printf('%05d', i % 50000), 'H21 中型普通货车', 4500, 1700, 1524, "
            "'LFV2A21K0A' || printf('%07d', i), strftime('%Y-%m%d', '2025-01-01', '+' || (i / 1370) || "
            "' days') || printf(' %02d:%02d', (i % 1370) / 120 + 7, i % 60), 'admin', '示例运输公司', "
            "printf('%02d', i % 6 + 1), 'Datas/0/R$0.rec;', '否', 4530, 1710, 1516, 'a_1.jpg', "
            "'a_2.jpg', 600, 600, 610, 602, 3600, 2100, 3569, 2050, 'a_111.jpg', 'a_222.jpg', 1, "
            "'01', 2500, 2489, 2000, 1989, 2200, 2195, 1800, 1856, null, null, 3 from n");
    // The same rows in PostgreSQL's terms, with i again running from 0 to the bound count less
    // one. A change to one statement belongs in the other too, or the engines are no longer
    // compared on equal data.
    return QStringLiteral(
        "insert into MEASURE select lpad((i % 6 + 1)::text, 2, '0') || to_char(date '2025-01-01' + "
        "i / 1370, 'YYYYMMDD') || lpad(i::text, 6, '0'), '京A' || lpad((i % 50000)::text, 5, '0'), "
        "'H21 中型普通货车', 4500, 1700, 1524, 'LFV2A21K0A' || lpad(i::text, 7, '0'), "
        "to_char(date '2025-01-01' + i / 1370, 'YYYY-MMDD') || ' ' || lpad(((i % 1370) / 120 + 7)::text, "
        "2, '0') || ':' || lpad((i % 60)::text, 2, '0'), 'admin', '示例运输公司', lpad((i % 6 + "
        "1)::text, 2, '0'), 'Datas/0/R$0.rec;', '否', 4530, 1710, 1516, 'a_1.jpg', 'a_2.jpg', 600, "
        "600, 610, 602, 3600, 2100, 3569, 2050, 'a_111.jpg', 'a_222.jpg', true, '01', 2500, 2489, "
        "2000, 1989, 2200, 2195, 1800, 1856, null, null, 3 from generate_series(0, ? - 1) as i");
}

// One store per engine, made once for the program.
struct Store {
    QTemporaryDir dir;
    std::unique_ptr<fixture::PostgresServer> server;
    // Set as soon as the set-up begins, so a filled name also tells open() that this store was
    // already tried.
    QString connection;
    // Why this engine's benchmarks are skipped; empty while the store is usable.
    QString skip;
    QDate lastDay;
};

// Makes the engine's store on the first call and hands back the same one afterwards. A failed
// set-up is not repeated: skip keeps the reason, and callers must look at it before they use the
// connection.
Store* open(SqlEngine engine) {
    static Store stores[2];
    Store& s = stores[engine == SqlEngine::PostgreSQL ? 1 : 0];
    if (!s.connection.isEmpty() || !s.skip.isEmpty())
        return &s;
    s.connection = engine == SqlEngine::PostgreSQL ? QStringLiteral("bench-pg") : QStringLiteral("bench-sqlite");
    QDir(s.dir.path()).mkpath(QStringLiteral("database"));
    QSettings settings(s.dir.filePath(QStringLiteral("station.ini")), QSettings::IniFormat);
    if (engine == SqlEngine::PostgreSQL) {
        s.server = std::make_unique<fixture::PostgresServer>();
        s.skip = s.server->start();
        if (!s.skip.isEmpty())
            return &s;
        s.server->writeSettings(settings);
    }
    const app::DatabaseOpenResult opened = app::openRecordDatabase(
        {QStringLiteral("a"), QStringLiteral("u")}, settings,
        s.dir.filePath(QStringLiteral("database/database.db")), s.connection);
    // ServerAway is turned down by itself, since figures reported under the PostgreSQL name have
    // to come from the server.
    if (!app::isUsable(opened) || opened == app::DatabaseOpenResult::ServerAway) {
        s.skip = QStringLiteral("the store does not open");
        return &s;
    }
    const int n = recordCount();
    std::fprintf(stderr, "filling %d records on %s...\n", n,
                 engine == SqlEngine::PostgreSQL ? "PostgreSQL" : "SQLite");
    QSqlQuery fill(QSqlDatabase::database(s.connection));
    fill.prepare(fillSql(engine));
    fill.addBindValue(n);
    if (!fill.exec()) {
        s.skip = QStringLiteral("filling failed: ") + fill.lastError().text();
        return &s;
    }
    QSqlQuery analyse(QSqlDatabase::database(s.connection));
    // Gives the query planner fresh statistics after the bulk insert, so that it picks its plans
    // for the filled table.
    analyse.exec(QStringLiteral("analyze"));
    // Record numbers start at 0, hence n - 1. With 1,000,000 records, 999,999 / 1370 = 729 whole
    // days after 2025-01-01 is 2026-12-31.
    s.lastDay = QDate(2025, 1, 1).addDays((n - 1) / kPerDay);
    return &s;
}

int runQuery(const QString& connection, const records::BoundQuery& bound) {
    QSqlQuery q(QSqlDatabase::database(connection));
    q.setForwardOnly(true);
    q.prepare(bound.sql);
    for (const QVariant& v : bound.values)
        q.addBindValue(v);
    int rows = 0;
    // Reading the id of each row makes fetching part of the timed work. A query that fails counts
    // as 0 rows, which shows in the rows counter.
    if (q.exec())
        while (q.next())
            rows += q.value(records::ColId).toString().isEmpty() ? 0 : 1;
    return rows;
}

// The filter comes as a function because it needs lastDay, which open() sets. Store and SQL text
// are ready before the loop, so the timing covers preparing, running and reading the query.
void query(benchmark::State& state, SqlEngine engine, office::OfficeFilter (*make)(const Store&)) {
    Store* s = open(engine);
    if (!s->skip.isEmpty()) {
        state.SkipWithError(qPrintable(s->skip));
        return;
    }
    const records::BoundQuery bound = office::officeQuery(
        make(*s), engine, records::fragmentIndexOf(QSqlDatabase::database(s->connection)));
    int rows = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rows = runQuery(s->connection, bound));
    state.counters["rows"] = rows;
}

office::OfficeFilter dayPage(const Store& s) {
    office::OfficeFilter f;
    // At 1,000,000 records the last day is not a full one: it holds records 998,730 to 999,999,
    // which is 1,270 instead of 1370.
    f.from = f.to = s.lastDay;
    return f;
}

office::OfficeFilter dayPageOneLane(const Store& s) {
    office::OfficeFilter f = dayPage(s);
    f.lane = QStringLiteral("03");
    return f;
}

// What the office's search sends: a plate part over the default day range...
office::OfficeFilter plateToday(const Store& s) {
    office::OfficeFilter f = dayPage(s);
    // At the default count the last day's plate numbers run from 48730 to 49999, so none contains
    // 01234 and this times a search without a hit.
    f.plate = QStringLiteral("01234");
    return f;
}

// ...and over the whole two years.
office::OfficeFilter plateTwoYears(const Store& s) {
    office::OfficeFilter f;
    f.from = QDate(2025, 1, 1);
    f.to = s.lastDay;
    // Plate numbers repeat every 50,000 records, so the default store holds this one 20 times: at
    // i = 1234, 51234 and so on up to 951234.
    f.plate = QStringLiteral("01234");
    return f;
}

void save(benchmark::State& state, SqlEngine engine) {
    Store* s = open(engine);
    if (!s->skip.isEmpty()) {
        state.SkipWithError(qPrintable(s->skip));
        return;
    }
    const records::RecordStore store(s->connection);
    records::RecordContext c;
    // Lane 07 and 2027-01-01 lie outside the default fill, which ends at lane 06 and 2026-12-31,
    // so saved rows neither clash with filled ids nor fall into the days searched.
    c.time = QStringLiteral("2027-0101 10:00");
    c.lineCode = QStringLiteral("07");
    static int i = 0; // Google Benchmark runs this more than once: every run saves new ids
    for (auto _ : state) {
        const QString id = QStringLiteral("0720270101%1").arg(++i, 6, 10, QLatin1Char('0'));
        if (store.insertNew(records::measureRow(fixture::sampleFields(id), c)).status !=
            records::RecordStore::InsertStatus::Stored) {
            state.SkipWithError("save failed");
            return;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    // Qt's SQL drivers need an application object before the first connection is opened.
    QCoreApplication app(argc, argv);
    for (const SqlEngine e : {SqlEngine::SQLite, SqlEngine::PostgreSQL}) {
        const std::string name = e == SqlEngine::PostgreSQL ? "PostgreSQL" : "SQLite";
        benchmark::RegisterBenchmark(("BM_DayPage/" + name).c_str(), query, e, &dayPage)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_DayPageOneLane/" + name).c_str(), query, e, &dayPageOneLane)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_PlateSearchDay/" + name).c_str(), query, e, &plateToday)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_PlateSearchTwoYears/" + name).c_str(), query, e, &plateTwoYears)->Unit(benchmark::kMillisecond);
        // Registered last for each engine, so by default the queries run before saving adds rows
        // to the table.
        benchmark::RegisterBenchmark(("BM_Save/" + name).c_str(), save, e)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
