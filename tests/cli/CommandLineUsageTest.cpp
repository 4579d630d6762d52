// Every tool parses its options the same way: bad usage ends with the tool's usage exit status
// and names what was wrong, --help prints the options on stdout and ends with 0, and nothing is
// started or connected on the way.

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An exitCode of -1 means that the tool timed out or crashed, or never started; no table row
// expects it, so such a run fails its check.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString errors;
};

// Runs one tool to its end in an empty temporary directory that is also its configuration home, so
// settings of the user running the tests cannot change the outcome and files a tool may write
// there are removed afterwards.
ToolRun run(const QString& tool, const QStringList& arguments) {
    QTemporaryDir home;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home.path());
    // BIN_DIR is a string literal supplied by the build; it joins with "/" at compile time.
    p.start(QStringLiteral(BIN_DIR "/") + tool, arguments);
    ToolRun r;
    if (!p.waitForFinished(20000)) {
        p.kill();
        // Waits for the killed process to be gone before QProcess is destroyed.
        p.waitForFinished();
        return r;
    }
    // exitCode() means something only after a normal exit, so a crash is mapped to -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.errors = QString::fromUtf8(p.readAllStandardError());
    return r;
}

struct BadUsage {
    const char* tool;
    QStringList arguments;
    int exitCode;
    const char* says; // part of stderr
};

// Status and message are checked together, because the status alone does not tell which complaint
// ended the run. For example, "--measure-type 9" must exit with 1 and also name the allowed values
// and the '9' it got.
TEST(CommandLineUsageTest, badUsage_exitsWithTheToolsUsageStatusAndSaysWhy) {
    // The usage status belongs to the tool: profilon-replay, profilon-lane and profilon-report use
    // 1, the others in the table 2. The .rec names do not exist in the empty working directory, so
    // the expected text must come from the option check and not from a failed file access.
    const BadUsage cases[] = {
        {"profilon-replay", {}, 1, "FILE|DIR"},
        {"profilon-replay", {"--bogus", "x$1.rec"}, 1, "bogus"},
        {"profilon-replay", {"--measure-type", "9", "x$1.rec"}, 1, "measure type must be 0 to 8 or 15, got '9'"},
        {"profilon-replay", {"x$1.rec", "--ini"}, 1, "--ini"},
        {"profilon-lane", {"--count", "many"}, 1, "bad argument"},
        {"profilon-lane", {"--measure-type", "9"}, 1, "bad argument"},
        {"profilon-lane", {"--bogus"}, 1, "bogus"},
        {"profilon-lane", {"stray"}, 1, "bad argument 'stray'"},
        {"profilon-lane", {"--vehicle-type", "Z99"}, 1, "no such type"},
        {"profilon-lane", {"--vehicle-type", "K33", "--measure-type", "1"}, 1, "exclude each other"},
        {"profilon-lane", {"--registered", "4600x1800"}, 1, "bad argument '--registered 4600x1800'"},
        {"profilon-lane", {"--registered", "4600x0x1480"}, 1, "bad argument"},
        {"lanesim", {"replay"}, 2, "unknown command \"replay\""},
        {"lanesim", {"record", "--colour", "red"}, 2, "unknown option \"--colour\" for record"},
        {"lanesim", {"serve", "--control"}, 2, "--control needs a value"},
        {"lanesim", {"list", "extra"}, 2, "unknown option \"extra\" for list"},
        {"profilon-report", {"--out", "r.pdf"}, 1, "--id and --out are required"},
        {"profilon-net", {}, 2, "no command"},
        {"profilon-net", {"time", "--bogus"}, 2, "bogus"},
        {"profilon-net", {"time", "again"}, 2, "unknown argument again"},
        {"profilon-net", {"vehicle", "--plate"}, 2, "--plate"},
        {"profilon-net", {"time", "--timeout", "0"}, 2, "--timeout"},
        {"profilon-net", {"launch"}, 2, "unknown command launch"},
        {"profilon-host", {"--bogus", "watch"}, 2, "bogus"},
        {"profilon-host", {}, 2, "no command"},
        {"profilon-host", {"--station", "nowhere", "watch"}, 2, "HOST:PORT"},
        {"profilon-scan", {"--bogus"}, 2, "bogus"},
        {"profilon-scan", {"--scanner", "left"}, 2, "--ini PATH"},
        {"inspection-service", {"--fail", "sometimes"}, 2, "--fail is one of"},
        {"inspection-service", {"--listen", "localhost"}, 2, "--listen wants HOST:PORT"},
        {"inspection-service", {"--bogus"}, 2, "bogus"},
        {"inspection-service", {"--log"}, 2, "--log"},
    };
    for (const BadUsage& c : cases) {
        const QString tool = QString::fromLatin1(c.tool);
        // Puts the whole command line into each failure message, since all rows share the same
        // checks.
        SCOPED_TRACE((tool + QLatin1Char(' ') + c.arguments.join(QLatin1Char(' '))).toStdString());
        const ToolRun r = run(tool, c.arguments);
        // EXPECT lets the remaining rows run after one fails, and stderr is printed to show what
        // the tool said instead.
        EXPECT_EQ(r.exitCode, c.exitCode) << r.errors.toStdString();
        EXPECT_TRUE(r.errors.contains(QString::fromUtf8(c.says))) << r.errors.toStdString();
    }
}

struct Help {
    const char* tool;
    QStringList arguments;
    QStringList options; // each named in the help
};

// Looks in stdout only, so help text written to stderr would fail. The rows also cover the other
// spellings, "-h" for profilon-lane and the command "help" for lanesim.
TEST(CommandLineUsageTest, help_listsTheOptionsOnStdoutAndExitsWithZero) {
    const Help cases[] = {
        {"profilon-replay", {"--help"}, {"--measure-type", "--pictures", "--pin", "--ini", "--json"}},
        {"profilon-lane", {"-h"}, {"--ini", "--count", "--measure-type", "--vehicle-type", "--registered", "--pictures"}},
        {"lanesim", {"help"}, {"lanesim list", "lanesim record", "lanesim serve", "--blind-beam"}},
        {"profilon-net", {"--help"}, {"--endpoint", "--settings", "--timeout", "--plate", "--id"}},
        {"profilon-host", {"--help"}, {"--station", "--listen", "--count", "--lane"}},
        {"profilon-scan", {"--help"}, {"--ini", "--scanner", "--count", "--timeout"}},
        {"inspection-service", {"--help"}, {"--listen", "--vehicles", "--log", "--fail"}},
    };
    for (const Help& c : cases) {
        SCOPED_TRACE(c.tool);
        const ToolRun r = run(QString::fromLatin1(c.tool), c.arguments);
        EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
        // Options are looked for one by one, as plain substrings, so wording and order of the help
        // can change freely as long as each name stays in it.
        for (const QString& option : c.options)
            EXPECT_TRUE(r.out.contains(option)) << option.toStdString() << " not in\n" << r.out.toStdString();
    }
}

} // namespace
