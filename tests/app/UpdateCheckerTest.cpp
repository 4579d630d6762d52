#include "app/UpdateChecker.h"
#include "app/StationSettings.h"

#include "TempSettings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using app::HandoverOutcome;
using app::VersionComparison;

// Creates the parent folders first, because the server's version file lies in a tmp folder that
// UpdaterTree does not make. The file is closed when f goes out of scope, so its content is
// complete for whoever reads or runs it next. A failed ASSERT_TRUE leaves only this helper; the
// calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray versionXml(const char* stamp) {
    return QByteArray("<?xml version=\"1.0\"?><update><version>") + stamp + "</version></update>";
}

// Station and updater directories in one temporary tree.
class UpdaterTree {
public:
    UpdaterTree() {
        // EXPECT is used because the ASSERT macros contain a return statement that a constructor
        // cannot compile.
        EXPECT_TRUE(root_.isValid());
        location.stationDir = root_.filePath(QStringLiteral("station"));
        location.updaterDir = root_.filePath(QStringLiteral("updater"));
        QDir().mkpath(location.stationDir);
        QDir().mkpath(location.updaterDir);
    }
    // A null pointer leaves that side's file unwritten, which is how the cases for an unknown
    // local or server version are set up.
    void versions(const char* local, const char* server) {
        if (local)
            writeFile(location.localVersionFile(), versionXml(local));
        if (server)
            writeFile(location.serverVersionFile(), versionXml(server));
    }
    // Public so that a test can change the process name, port or process root before it builds a
    // checker from it.
    app::UpdaterLocation location;

private:
    // Deletes the whole tree when it is destroyed, so the paths in location are good only while
    // the UpdaterTree lives.
    QTemporaryDir root_;
};

struct DecisionCase {
    const char* name;
    const char* local;
    const char* server;
    VersionComparison comparison;
    bool offer;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const DecisionCase& c, std::ostream* os) {
    *os << c.name;
}

class UpdateDecisionTest : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(UpdateDecisionTest, versionFiles_decideWhetherToOffer) {
    UpdaterTree tree;
    tree.versions(GetParam().local, GetParam().server);
    const app::UpdateDecision d = app::UpdateChecker(tree.location).check();
    EXPECT_EQ(d.comparison, GetParam().comparison);
    EXPECT_EQ(d.offerUpdate(), GetParam().offer);
}

// Only Older offers an update: local 201701020830 against server 201701020845 does, while the same
// pair swapped is Newer and does not. If either file is missing there is nothing to compare, so
// the result is an unknown side and no offer.
INSTANTIATE_TEST_SUITE_P(Versions, UpdateDecisionTest,
                         ::testing::Values(DecisionCase{"older", "201701020830", "201701020845",
                                                        VersionComparison::Older, true},
                                           DecisionCase{"equal", "201701020830", "201701020830",
                                                        VersionComparison::Equal, false},
                                           DecisionCase{"newer", "201701020845", "201701020830",
                                                        VersionComparison::Newer, false},
                                           DecisionCase{"noLocalFile", nullptr, "201701020845",
                                                        VersionComparison::LocalUnknown, false},
                                           DecisionCase{"noServerFile", "201701020830", nullptr,
                                                        VersionComparison::ServerUnknown, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Warnings and worse logged while it lives.
class WarningCapture {
public:
    // The sink is set before the handler is installed, so the first message already has a place to
    // go. Qt has one message handler per process and sink_ is static, so only one capture may live
    // at a time.
    WarningCapture() {
        sink_ = &captured_;
        previous_ = qInstallMessageHandler(&WarningCapture::handle);
    }
    // Undoes the constructor in reverse: the old handler is back before the sink is cleared and
    // captured_ goes away.
    ~WarningCapture() {
        qInstallMessageHandler(previous_);
        sink_ = nullptr;
    }
    const QStringList& captured() const { return captured_; }

private:
    // Static because Qt takes a plain function pointer, which is also why the list is reached
    // through sink_. Excluding debug and info leaves warning, critical and fatal messages; nothing
    // is passed on to the previous handler while the capture lives.
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg && sink_ != nullptr)
            sink_->append(text);
    }
    static inline QStringList* sink_ = nullptr;
    QtMessageHandler previous_ = nullptr;
    QStringList captured_;
};

// A fresh installation has no version file in its program folder: no update is known, and that
// is said without a warning, with or without an updater.
TEST(UpdateDecision, noLocalVersionFile_knowsNoUpdateWithoutAWarning) {
    // The cast gives the null entry the type const char*; a bare nullptr would keep the braced
    // list from deducing one element type.
    for (const char* server : {"201701020845", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(server ? server : "no server file");
        UpdaterTree tree;
        tree.versions(nullptr, server);
        // Installed after the files are written, so that only messages from the check itself are
        // counted.
        WarningCapture warnings;
        const app::UpdateDecision d = app::UpdateChecker(tree.location).check();
        EXPECT_EQ(d.comparison, VersionComparison::LocalUnknown);
        EXPECT_FALSE(d.offerUpdate());
        EXPECT_EQ(warnings.captured(), QStringList());
    }
}

TEST(UpdateDecision, noUpdaterDirectorySet_serverUnknownEvenWithARootFile) {
    UpdaterTree tree;
    tree.versions("201701020830", "201701020845");
    app::UpdaterLocation l = tree.location;
    // Both version files exist and would compare as Older, so clearing the directory is the only
    // thing that can turn the result into ServerUnknown.
    l.updaterDir.clear();
    EXPECT_EQ(app::UpdateChecker(l).check().comparison, VersionComparison::ServerUnknown);
}

TEST(UpdaterLocation, fromSettings_readsBothStores) {
    fixture::TempSettings station;
    fixture::TempSettings updater;
    station.get().setValue(QStringLiteral("V1.0/CurrentPath"), QStringLiteral("/opt/profilon/bin"));
    updater.get().setValue(QStringLiteral("V1.0/UpdaterExePath"), QStringLiteral("/opt/updater"));
    const app::UpdaterLocation l = app::UpdaterLocation::fromSettings(station.get(), updater.get());
    EXPECT_EQ(l.localVersionFile(), QStringLiteral("/opt/profilon/bin/update.xml"));
    EXPECT_EQ(l.serverVersionFile(), QStringLiteral("/opt/updater/tmp/update.xml"));
    EXPECT_EQ(l.updaterExe(), QStringLiteral("/opt/updater/autoUpdate"));
    EXPECT_EQ(l.target.port, 6665);
    EXPECT_EQ(l.target.host, QStringLiteral("127.0.0.1"));
}

// The stand-in updater: a listening socket on a free loopback port.
class StandInUpdater {
public:
    // Port 0 lets the system choose a free port. Listening starts here, so port() can be copied
    // into a target as soon as the object exists.
    StandInUpdater() { EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0)); }
    quint16 port() const { return server_.serverPort(); }

    // Everything one client sent until it closed, or nullopt when nobody connected.
    std::optional<QByteArray> received(int waitMs = 5000) {
        // The system completes a connection to a listening socket before it is accepted, so the
        // client may have connected, sent and closed before this call. That lets a test send first
        // and read afterwards in one thread.
        if (!server_.hasPendingConnections() && !server_.waitForNewConnection(waitMs))
            return std::nullopt;
        // The socket is a child of server_ and is deleted with it.
        QTcpSocket* peer = server_.nextPendingConnection();
        QByteArray bytes;
        const QDeadlineTimer deadline(waitMs);
        while (peer->state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
            // Waits for the time left, but at least 1 ms if the deadline runs out between the loop
            // check and this call.
            peer->waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
            bytes += peer->readAll();
        }
        // Takes bytes that are still buffered when the loop ends because the client has closed.
        bytes += peer->readAll();
        return bytes;
    }

private:
    QTcpServer server_;
};

// Listens briefly to learn a port number that was free, then closes it, so that a connection
// attempt there finds no listener.
quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

TEST(UpdaterHandover, listeningUpdater_receivesReadyUpdate) {
    StandInUpdater updater;
    app::HandoverTarget target;
    target.port = updater.port();
    EXPECT_TRUE(app::sendUpdateCommand(target));
    EXPECT_EQ(updater.received(), std::optional<QByteArray>(QByteArray("ReadyUpdate")));
}

TEST(UpdaterHandover, nobodyListening_reportsNotDelivered) {
    app::HandoverTarget target;
    target.port = closedPort();
    // Keeps the failing attempt short, since no answer will come.
    target.deadlineMs = 300;
    EXPECT_FALSE(app::sendUpdateCommand(target));
}

TEST(UpdateAccept, updaterAlreadyRunning_sendsTheCommandToIt) {
    UpdaterTree tree;
    StandInUpdater updater;
    // This test program plays the running updater: its own process name is looked for.
    tree.location.updaterName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    tree.location.target.port = updater.port();
    app::UpdateChecker checker(tree.location);
    const app::HandoverResult r = checker.acceptUpdate();
    EXPECT_EQ(r.outcome, HandoverOutcome::SentToRunningUpdater);
    EXPECT_TRUE(r.commandSent);
    EXPECT_TRUE(r.delivered);
    EXPECT_TRUE(checker.commandSent());
    EXPECT_EQ(updater.received(), std::optional<QByteArray>(QByteArray("ReadyUpdate")));
}

TEST(UpdateAccept, updaterNotRunning_startsItInItsDirectoryThenSends) {
    UpdaterTree tree;
    StandInUpdater updater;
    // A name chosen so that no running process matches it, which forces the branch that starts the
    // program.
    tree.location.updaterName = QStringLiteral("standInUpdater-5d1e");
    tree.location.target.port = updater.port();
    // The started program leaves a mark in its working directory, proving where it ran.
    const QString exe = tree.location.updaterExe();
    writeFile(exe, "#!/bin/sh\ntouch started-here\n");
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const app::HandoverResult r = app::UpdateChecker(tree.location).acceptUpdate();
    EXPECT_EQ(r.outcome, HandoverOutcome::SentAfterStarting);
    EXPECT_TRUE(r.commandSent);
    EXPECT_EQ(updater.received(), std::optional<QByteArray>(QByteArray("ReadyUpdate")));
    const QString mark = QDir(tree.location.updaterDir).filePath(QStringLiteral("started-here"));
    // The script runs in its own process and may finish after acceptUpdate returns, so the mark is
    // polled every 20 ms for up to 5 s.
    const QDeadlineTimer deadline(5000);
    while (!QFile::exists(mark) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(mark));
}

// No program is written to the updater directory, so starting must fail. The socket listens all
// the same, which makes the absence of a connection mean that nothing was sent.
TEST(UpdateAccept, updaterMissing_startFailsAndNothingIsSent) {
    UpdaterTree tree;
    StandInUpdater updater;
    tree.location.updaterName = QStringLiteral("standInUpdater-absent");
    tree.location.target.port = updater.port();
    app::UpdateChecker checker(tree.location);
    const app::HandoverResult r = checker.acceptUpdate();
    EXPECT_EQ(r.outcome, HandoverOutcome::StartFailed);
    EXPECT_FALSE(r.commandSent);
    EXPECT_FALSE(checker.commandSent());
    // A short wait is enough where no client is expected. nullopt means nobody connected, which
    // differs from an empty array for a client that sent nothing.
    EXPECT_EQ(updater.received(200), std::nullopt);
}

TEST(UpdateAccept, processListUnavailable_nothingStartedOrSent) {
    UpdaterTree tree;
    StandInUpdater updater;
    // This folder is never created, so the processes cannot be listed and it stays unknown whether
    // the updater runs. The checker must then neither start one nor send.
    tree.location.procRoot = tree.location.updaterDir + QStringLiteral("/no-proc");
    tree.location.target.port = updater.port();
    const app::HandoverResult r = app::UpdateChecker(tree.location).acceptUpdate();
    EXPECT_EQ(r.outcome, HandoverOutcome::ProcessListUnavailable);
    EXPECT_FALSE(r.commandSent);
    EXPECT_EQ(updater.received(200), std::nullopt);
}

// commandSent and delivered are separate answers: finding the running updater and trying to send
// sets the first, while the refused connection leaves the second false.
TEST(UpdateAccept, runningUpdaterNotListening_stillCountsAsSent) {
    UpdaterTree tree;
    tree.location.updaterName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    tree.location.target.port = closedPort();
    tree.location.target.deadlineMs = 300;
    const app::HandoverResult r = app::UpdateChecker(tree.location).acceptUpdate();
    EXPECT_TRUE(r.commandSent);
    EXPECT_FALSE(r.delivered);
}

} // namespace
