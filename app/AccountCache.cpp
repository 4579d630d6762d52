/*
 * Copies the server's USERS rows into a SQLite file and lets the login read them there while the
 * default connection is closed. Refresh and login use two separately named connections: the first
 * exists only during one refresh, the second stays registered with Qt, where loginDatabase finds
 * it by name. The file is written only by the refresh; the login's connection opens it read-only.
 */
#include "app/AccountCache.h"

#include "app/StationSettings.h"
#include "platform/Logging.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace app {

namespace {

// A connection of its own for the refresh, closed again at once.
constexpr char kRefreshConnection[] = "profilon-account-cache-refresh";

// The server's column list, so that the login's check reads the cache as it reads the server.
constexpr char kCreateUsers[] = "create table if not exists USERS (id int primary key, name varchar(20), "
                                "password varchar(50), permission varchar(10))";

struct Account {
    QVariant id, name, password, permission;
};

// The delete and the inserts share one transaction, so a row that fails brings back the accounts
// the file held before. An empty list is valid and leaves the table empty.
bool writeAccounts(QSqlDatabase& cache, const QList<Account>& accounts) {
    QSqlQuery q(cache);
    if (!q.exec(QString::fromLatin1(kCreateUsers)) || !cache.transaction())
        return false;
    bool ok = q.exec(QStringLiteral("delete from USERS"));
    for (const Account& a : accounts) {
        if (!ok)
            break;
        ok = q.prepare(QStringLiteral("insert into USERS values(?, ?, ?, ?)"));
        q.addBindValue(a.id);
        q.addBindValue(a.name);
        q.addBindValue(a.password);
        q.addBindValue(a.permission);
        ok = ok && q.exec();
    }
    if (!ok) {
        qCWarning(lcApp).noquote() << "account cache: write failed:" << q.lastError().text();
        cache.rollback();
        return false;
    }
    return cache.commit();
}

} // namespace

bool refreshAccountCache(const QSqlDatabase& server, const QString& cacheFile) {
    QSqlQuery read(server);
    if (!read.exec(QStringLiteral("select id, name, password, permission from USERS"))) {
        qCWarning(lcApp).noquote() << "account cache: the server's accounts cannot be read:" << read.lastError().text();
        return false;
    }
    QList<Account> accounts;
    while (read.next())
        accounts.append({read.value(0), read.value(1), read.value(2), read.value(3)});

    // Owner-only (created so when missing) before anything is written into it.
    if (!settings::restrictToOwner(cacheFile)) {
        qCWarning(lcApp).noquote() << "account cache: cannot make" << cacheFile << "owner-only";
        return false;
    }
    bool ok = false;
    {
        // The inner block ends this handle's life before removeDatabase runs: Qt wants a
        // connection's handles and queries gone by then and otherwise warns that it is still in
        // use.
        QSqlDatabase cache = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QString::fromLatin1(kRefreshConnection));
        cache.setDatabaseName(cacheFile);
        ok = cache.open() && writeAccounts(cache, accounts);
        if (!ok)
            qCWarning(lcApp).noquote() << "account cache:" << cacheFile << "not written:" << cache.lastError().text();
        cache.close();
    }
    QSqlDatabase::removeDatabase(QString::fromLatin1(kRefreshConnection));
    return ok;
}

bool openAccountCache(const QString& cacheFile) {
    if (!QFile::exists(cacheFile))
        return false;
    // A second call takes the registered connection again, since addDatabase under a taken name
    // would replace it. The false keeps the lookup from opening it before the file name and the
    // read-only option are set.
    QSqlDatabase cache = QSqlDatabase::contains(QString::fromLatin1(kAccountCacheConnection))
                             ? QSqlDatabase::database(QString::fromLatin1(kAccountCacheConnection), false)
                             : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                         QString::fromLatin1(kAccountCacheConnection));
    cache.setDatabaseName(cacheFile);
    cache.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!cache.open()) {
        qCWarning(lcApp).noquote() << "account cache:" << cacheFile << "cannot be opened:" << cache.lastError().text();
        return false;
    }
    return true;
}

QSqlDatabase loginDatabase() {
    // The false keeps this lookup from trying to reconnect to a server that is away. With the
    // default connection closed and no cache registered, the closed connection is what the caller
    // gets.
    const QSqlDatabase main = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    if (main.isOpen() || !QSqlDatabase::contains(QString::fromLatin1(kAccountCacheConnection)))
        return main;
    return QSqlDatabase::database(QString::fromLatin1(kAccountCacheConnection), false);
}

} // namespace app
