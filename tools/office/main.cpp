// profilon-office [--settings FILE] [--listen HOST:PORT]
// The site office's read-only web pages over the lanes' records.

#include "app/LocalDatabase.h"
#include "app/StationSettings.h"
#include "records/DatabaseSettings.h"
#include "records/ReportTemplate.h"
#include "settings/StoredValues.h"
#include "tools/office/OfficeServer.h"
#include "tools/office/OfficeService.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QSettings>
#include <QSqlDatabase>
#include <QTcpServer>

#include <cstdio>
#include <memory>

// Exit codes: 1 for an unreadable --listen, 2 when the record store is refused, 3 when the address
// cannot be bound; otherwise the event loop's own result. A store that merely fails to open is
// reported and the pages are served anyway.
int main(int argc, char** argv) {
    // The report's PDF needs fonts and pictures, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen in this constructor, so the variable has to be set before it.
    // A value already in the environment is kept.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("profilon-office"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Read-only web pages of the lanes' measurement records for the site office."));
    const QCommandLineOption settingsOption(
        QStringLiteral("settings"),
        QStringLiteral("Settings ini file (default: the station's settings store)."),
        QStringLiteral("FILE"));
    const QCommandLineOption listenOption(
        QStringLiteral("listen"),
        QStringLiteral("Address and port (default 127.0.0.1:8480). Any address but a loopback "
                       "one asks for a login with the station's accounts."),
        QStringLiteral("HOST:PORT"), QStringLiteral("127.0.0.1:8480"));
    parser.addOptions({settingsOption, listenOption});
    parser.addHelpOption();
    parser.addVersionOption();
    // Ends the program itself for --help, --version and unknown options, so nothing below runs in
    // those cases.
    parser.process(app);

    QHostAddress host;
    quint16 port = 0;
    if (!office::parseListen(parser.value(listenOption), &host, &port)) {
        std::fprintf(stderr, "profilon-office: --listen wants HOST:PORT, not %s\n",
                     qPrintable(parser.value(listenOption)));
        return 1;
    }
    // A FILE that does not exist gives an empty settings object, not an error.
    std::unique_ptr<QSettings> settings =
        parser.isSet(settingsOption)
            ? std::make_unique<QSettings>(parser.value(settingsOption), QSettings::IniFormat)
            : app::settings::openStationSettings();

    // Qt registers database connections by name. The service gets only this name through its
    // config, so both branches below must open the store under it.
    const QString connection = QStringLiteral("profilon-office");
    const records::DatabaseSettings where = records::readDatabaseSettings(*settings);
    if (where.usable() && where.engine == records::SqlEngine::SQLite) {
        // Read only, and never created here: a file the office made would be a database
        // without tables to the station starting after it. Until the station has made it, the
        // pages say the records cannot be read.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        // The connection stays registered after the local handle db goes out of scope.
        db.setDatabaseName(QString::fromLatin1(app::kDefaultDatabasePath));
        // Connect options count only if set before open(). With this one SQLite fails on a missing
        // file instead of creating it.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            std::fprintf(stderr, "profilon-office: no records yet in %s\n",
                         app::kDefaultDatabasePath);
    } else {
        // Settings that are not usable also come here, not only those for another engine.
        const records::ConnectionOutcome opened = records::openRecordConnection(
            where, QString::fromLatin1(app::kDefaultDatabasePath), connection);
        // Refused is final and ends the program, whereas not open yet is only a warning. The order
        // matters, as a refused outcome must not fall through to the milder message.
        if (opened.refused) {
            std::fprintf(stderr, "profilon-office: the records cannot be opened: %s\n",
                         qPrintable(opened.error));
            return 2;
        }
        if (!opened.open)
            std::fprintf(stderr, "profilon-office: the record server does not answer yet: %s\n",
                         qPrintable(opened.error));
    }

    using settings::SettingId;
    // The values are copied into config once, so a setting changed later does not reach it until
    // the program starts again.
    office::OfficeConfig config;
    config.connection = connection;
    config.templatePath = records::defaultTemplatePath();
    config.options.weighing = settings::flag(*settings, SettingId::MeasureWeight);
    config.options.axleDistances = settings::flag(*settings, SettingId::CheckAxisDistance);
    config.options.fender = settings::flag(*settings, SettingId::MeasureFender);
    config.options.cargoBox = settings::flag(*settings, SettingId::MeasureCargobox);
    config.requireLogin = !host.isLoopback();
    // Relative folders and relative stored paths are resolved against the current directory, so
    // the program has to be started in the station's working directory. ServedFiles drops folders
    // missing at this moment, and one created later is not served until a restart. The service is
    // declared before the server, which keeps a reference to it and is therefore destroyed first.
    office::OfficeService service(
        config, office::ServedFiles({settings::text(*settings, SettingId::ImagePath),
                                     settings::text(*settings, SettingId::ArchivePath)},
                                    QDir::currentPath()));
    office::OfficeServer server(service);
    // listen returns the port actually bound, or 0 on failure, and the address printed below uses
    // that result.
    const quint16 bound = server.listen(host, port);
    if (bound == 0) {
        std::fprintf(stderr, "profilon-office: cannot listen on %s\n",
                     qPrintable(parser.value(listenOption)));
        return 3;
    }
    const QString shown = host.protocol() == QAbstractSocket::IPv6Protocol
                              ? QStringLiteral("[%1]").arg(host.toString())
                              : host.toString();
    std::printf("profilon-office: http://%s:%u/\n", qPrintable(shown), unsigned(bound));
    // Output to a pipe is buffered in full, and exec() does not return while serving, so without
    // the flush a reader would not see the address.
    std::fflush(stdout);
    return app.exec();
}
