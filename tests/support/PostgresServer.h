#pragma once

// A PostgreSQL 15 server of the test's own, in a temporary directory, reached through a Unix
// socket in that directory (no TCP port at all). PostgreSQL refuses to run as root, so as root
// (CI) the server runs as the user "nobody", which then owns the directory.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

namespace fixture {

class PostgresServer {
public:
    PostgresServer() = default;
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;
    ~PostgresServer() { stop(); }

    // Creates the cluster and starts it; empty when it runs, else the reason (a test skips with
    // it when the server's programs are not installed, and fails with it otherwise).
    QString start() {
        bin_ = binDirectory();
        if (bin_.isEmpty())
            return QStringLiteral("PostgreSQL server programs (initdb, pg_ctl) are not installed "
                                  "(Debian package postgresql-15)");
        if (!dir_.isValid())
            return QStringLiteral("no temporary directory");
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            if (nobody == nullptr)
                return QStringLiteral("running as root, and there is no user nobody to run the "
                                      "server as");
            runAs_ = QString::fromLocal8Bit(nobody->pw_name);
            if (chown(QFile::encodeName(dir_.path()).constData(), nobody->pw_uid,
                      nobody->pw_gid) != 0)
                return QStringLiteral("cannot hand the directory to nobody");
        }
        QString out;
        if (!run(QStringLiteral("initdb"),
                 {QStringLiteral("-D"), dataDir(), QStringLiteral("-U"), user(),
                  QStringLiteral("--auth=trust"), QStringLiteral("--locale=C"),
                  QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("-N")},
                 &out))
            return QStringLiteral("initdb failed: ") + out;
        return resume();
    }

    // Starts the stopped server again on the same data and socket.
    QString resume() {
        QString out;
        const QString options =
            QStringLiteral("-k %1 -c listen_addresses='' -F -c max_connections=40").arg(dir_.path());
        if (!run(QStringLiteral("pg_ctl"),
                 {QStringLiteral("-D"), dataDir(), QStringLiteral("-o"), options,
                  QStringLiteral("-l"), dir_.filePath(QStringLiteral("server.log")),
                  QStringLiteral("-w"), QStringLiteral("start")},
                 &out))
            return QStringLiteral("pg_ctl start failed: ") + out + serverLog();
        running_ = true;
        return {};
    }

    // Stops it at once, cutting every connection (as a server going down does).
    bool stop() {
        if (!running_)
            return true;
        QString out;
        running_ = !run(QStringLiteral("pg_ctl"),
                        {QStringLiteral("-D"), dataDir(), QStringLiteral("-m"),
                         QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")},
                        &out);
        return !running_;
    }

    QString socketDirectory() const { return dir_.path(); }
    static QString user() { return QStringLiteral("profilon"); }
    static QString database() { return QStringLiteral("postgres"); }

    // The station's settings that name this server.
    void writeSettings(QSettings& s) const {
        s.setValue(QStringLiteral("Database/Driver"), QStringLiteral("QPSQL"));
        s.setValue(QStringLiteral("Database/Host"), socketDirectory());
        s.setValue(QStringLiteral("Database/Port"), 5432);
        s.setValue(QStringLiteral("Database/Name"), database());
        s.setValue(QStringLiteral("Database/User"), user());
        s.sync();
    }

    QString serverLog() const {
        QFile f(dir_.filePath(QStringLiteral("server.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(2000)) : QString();
    }

private:
    static QString binDirectory() {
        for (const char* dir : {"/usr/lib/postgresql/15/bin", "/usr/lib/postgresql/16/bin",
                                "/usr/lib/postgresql/17/bin"}) {
            const QString d = QString::fromLatin1(dir);
            if (QFileInfo(d + QStringLiteral("/initdb")).isExecutable() &&
                QFileInfo(d + QStringLiteral("/pg_ctl")).isExecutable())
                return d;
        }
        return {};
    }

    QString dataDir() const { return dir_.filePath(QStringLiteral("data")); }

    bool run(const QString& program, const QStringList& args, QString* output) const {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setWorkingDirectory(dir_.path());
        const QString path = bin_ + QLatin1Char('/') + program;
        if (runAs_.isEmpty())
            p.start(path, args);
        else
            p.start(QStringLiteral("runuser"),
                    QStringList{QStringLiteral("-u"), runAs_, QStringLiteral("--"), path} + args);
        const bool finished = p.waitForFinished(60000);
        *output = QString::fromLocal8Bit(p.readAll());
        return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QTemporaryDir dir_;
    QString bin_;
    QString runAs_;
    bool running_ = false;
};

} // namespace fixture
