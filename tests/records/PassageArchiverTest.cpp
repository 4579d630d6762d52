/*
 * Runs the archiver on a Datas folder made in a temporary directory and checks which recordings
 * move into a monthly tar.zst file and which stay. Each test writes files whose names carry their
 * date, calls the archiver with a fixed day as today, then compares the run's report with what is
 * on disk. Archives are listed with the archiver's own function, but contents are unpacked with
 * the tar program. The failure tests hold to one rule: an original may go only once its month's
 * archive holds it.
 */
#include "records/archive/PassageArchiver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using records::archive::archiveMembers;
using records::archive::archivePassages;
using records::archive::ArchiveRun;

// A station's Datas folder in a temporary directory, each record holding its own name (so a
// member taken from the wrong file shows).
class PassageArchiverTest : public ::testing::Test {
protected:
    // Only the path is set here. The folder comes into being with the first write(), so a test
    // that places links must write a file beside them first.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        datas_ = dir_.filePath(QStringLiteral("Datas"));
    }

    QString path(const QString& member) const { return QDir(datas_).filePath(member); }

    // Without given content a file holds its own member name, 3000 filler bytes and a CR LF, which
    // would show if line ends were changed on the way. Missing folders are created.
    void write(const QString& member, QByteArray content = {}) {
        if (content.isEmpty())
            content = member.toUtf8() + QByteArray(3000, 'x') + "\r\n";
        QDir().mkpath(QFileInfo(path(member)).path());
        QFile f(path(member));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // One archive per month, named by year and month: 202611 gives Datas/Archive/202611.tar.zst.
    QString archive(const QString& month) const {
        return QDir(datas_).filePath(QStringLiteral("Archive/%1.tar.zst").arg(month));
    }

    // Unpacks one member to standard output with the system's tar, which must understand --zstd. A
    // name that is not in the archive makes tar fail, and the exit code check reports it.
    static QByteArray member(const QString& archive, const QString& name) {
        QProcess tar;
        tar.start(QStringLiteral("tar"),
                  {QStringLiteral("--zstd"), QStringLiteral("-xOf"), archive, name});
        EXPECT_TRUE(tar.waitForFinished());
        EXPECT_EQ(tar.exitCode(), 0) << name.toStdString();
        return tar.readAllStandardOutput();
    }

    // The order of members inside an archive is not part of what is tested, so lists are sorted
    // before they are compared.
    static QStringList sorted(QStringList list) {
        list.sort();
        return list;
    }

    // Ten days are kept unless a test says otherwise: with 15 December as today, passages from
    // November are old enough to go.
    ArchiveRun run(QDate today, int keepDays = 10) {
        return archivePassages(datas_, today, keepDays, holdOff_);
    }

    QTemporaryDir dir_;
    QString datas_;
    std::atomic<bool> holdOff_{false};
};

TEST_F(PassageArchiverTest, archivePassages_movesOldPassagesIntoTheirMonthAndKeepsTheRest) {
    // Listed in sorted order, as it is compared with a sorted list. The last one was recorded one
    // second before December and still belongs to 202611.
    const QStringList november{"0/R20261101_101010$0.rec", "0/R20261101_101010$1.rec",
                               "0/R20261101_101010$F.rec", "3/R20261130_235959$Pin.rec"};
    for (const QString& m : november)
        write(m);
    write(QStringLiteral("0/R20261214_080000$1.rec")); // recent
    write(QStringLiteral("0/FrontDebuginfo.txt"));     // not a record
    write(QStringLiteral("Background/Left.bkg"));      // not a measure type's folder
    write(QStringLiteral("Left.bkg"));

    const ArchiveRun result = run(QDate(2026, 12, 15));
    EXPECT_TRUE(result.problems.isEmpty()) << result.problems.join('\n').toStdString();
    EXPECT_FALSE(result.heldOff);
    EXPECT_EQ(result.months, QStringList{"202611"});
    EXPECT_EQ(result.filesArchived, november.size());
    EXPECT_EQ(sorted(archiveMembers(archive("202611"))), november);
    for (const QString& m : november) {
        EXPECT_FALSE(QFile::exists(path(m))) << m.toStdString();
        // Comparing whole contents proves that each member came from the file of its own name.
        EXPECT_EQ(member(archive("202611"), m), m.toUtf8() + QByteArray(3000, 'x') + "\r\n");
    }
    for (const char* kept :
         {"0/R20261214_080000$1.rec", "0/FrontDebuginfo.txt", "Background/Left.bkg", "Left.bkg"})
        EXPECT_TRUE(QFile::exists(path(QString::fromLatin1(kept)))) << kept;
    // Hidden entries are listed too, so a temporary file with a leading dot would be found.
    EXPECT_EQ(
        QDir(path("Archive")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList{"202611.tar.zst"}); // no work files left

    // Nothing more to do the same day.
    const ArchiveRun again = run(QDate(2026, 12, 15));
    // The originals are gone and the rest is still too recent or no recording, so a second run
    // leaves the month alone.
    EXPECT_TRUE(again.months.isEmpty());
    EXPECT_EQ(again.filesArchived, 0);
}

TEST_F(PassageArchiverTest, archivePassages_extendsAMonthsArchiveKeepingWhatItHeld) {
    write(QStringLiteral("0/R20261101_101010$1.rec"));
    // This run creates the November archive and removes the original, which sets the stage for
    // extending it.
    ASSERT_EQ(run(QDate(2026, 12, 15)).months, QStringList{"202611"});

    // A later day: a passage of the same month copied in since, one of
    // December, and one left over from a run stopped after its archive was renamed into place.
    write(QStringLiteral("5/R20261120_090000$1.rec"));
    write(QStringLiteral("0/R20261210_090000$1.rec"));
    // The same member is already in the archive, so it must appear there once and not twice.
    write(QStringLiteral("0/R20261101_101010$1.rec"));
    const ArchiveRun result = run(QDate(2027, 1, 20));
    EXPECT_TRUE(result.problems.isEmpty()) << result.problems.join('\n').toStdString();
    EXPECT_EQ(result.months, (QStringList{"202611", "202612"}));
    // The leftover counts as archived along with the two new passages, though its member was there
    // before.
    EXPECT_EQ(result.filesArchived, 3);
    EXPECT_EQ(sorted(archiveMembers(archive("202611"))),
              (QStringList{"0/R20261101_101010$1.rec", "5/R20261120_090000$1.rec"}));
    EXPECT_EQ(member(archive("202611"), "0/R20261101_101010$1.rec"),
              QByteArray("0/R20261101_101010$1.rec") + QByteArray(3000, 'x') + "\r\n");
    EXPECT_EQ(archiveMembers(archive("202612")), QStringList{"0/R20261210_090000$1.rec"});
    // The leftover's original is removed as well, or it would come up again on each later run.
    EXPECT_TRUE(QDir(path("0")).entryList(QDir::Files).isEmpty());
}

TEST_F(PassageArchiverTest,
       archivePassages_keepsTheOriginalsWhenTheArchiveCannotBeVerifiedOrWritten) {
    write(QStringLiteral("0/R20261101_101010$1.rec"));
    write(QStringLiteral("0/R20261001_101010$1.rec"));
    // October's archive is there but damaged: it can be neither listed nor extended.
    QDir().mkpath(path("Archive"));
    QFile damaged(archive("202610"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // These bytes are no readable archive, and their number serves below to tell that the file was
    // not rewritten.
    damaged.write(QByteArray(4096, '\x28'));
    damaged.close();

    const ArchiveRun result = run(QDate(2026, 12, 15));
    EXPECT_EQ(result.months, QStringList{"202611"}); // one month failing does not stop the next
    ASSERT_EQ(result.problems.size(), 1);
    // A problem starts with its month, so the report tells which archive needs attention.
    EXPECT_TRUE(result.problems[0].startsWith("202610: ")) << result.problems[0].toStdString();
    // October's passage stays where it is, since its archive could not take it in, while
    // November's is archived and removed.
    EXPECT_TRUE(QFile::exists(path("0/R20261001_101010$1.rec")));
    EXPECT_FALSE(QFile::exists(path("0/R20261101_101010$1.rec")));
    EXPECT_EQ(QFileInfo(archive("202610")).size(), 4096); // left as it was

    // No archive folder can be made: nothing is touched.
    QTemporaryDir other;
    const QString datas = other.filePath("Datas");
    QDir().mkpath(datas + "/0");
    // An empty file is enough, as only its survival is checked. The temporary QFile closes it at
    // the end of the statement.
    QFile(datas + "/0/R20261101_101010$1.rec").open(QIODevice::WriteOnly);
    // A plain file with the name of the archive folder keeps that folder from being created.
    QFile blocker(datas + "/Archive");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const ArchiveRun blocked = archivePassages(datas, QDate(2026, 12, 15), 10, holdOff_);
    EXPECT_TRUE(blocked.months.isEmpty());
    EXPECT_EQ(blocked.problems.size(), 1);
    EXPECT_TRUE(QFile::exists(datas + "/0/R20261101_101010$1.rec"));
}

TEST_F(PassageArchiverTest, archivePassages_neverFollowsALinkOutOfDatas) {
    QTemporaryDir outside;
    const QString target = outside.filePath("secret.rec");
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("not the station's");
    t.close();
    write(QStringLiteral("0/R20261101_101010$1.rec"));
    // Links stand in three places: for a single recording, for a whole folder, and for a recording
    // whose target is a folder. Their names fit the pattern, so only the check for links can keep
    // them out.
    ASSERT_TRUE(QFile::link(target, path("0/R20261101_101010$0.rec")));
    ASSERT_TRUE(QFile::link(outside.path(), path("7"))); // a measure type's folder that is a link
    write(QStringLiteral("9/R20261101_101010$F.rec"));
    ASSERT_TRUE(
        QFile::link(outside.path(), path("9/R20261101_101010$Pin.rec"))); // a link to a folder

    const ArchiveRun result = run(QDate(2026, 12, 15));
    // The real files beside the links are archived as usual; a link costs just its own entry.
    EXPECT_EQ(sorted(archiveMembers(archive("202611"))),
              (QStringList{"0/R20261101_101010$1.rec", "9/R20261101_101010$F.rec"}));
    // There are three links but two problems, so not each link gets a report of its own.
    EXPECT_EQ(result.problems.size(), 2) << result.problems.join('\n').toStdString();
    // The links themselves stay in place as well, and the file outside is still there.
    EXPECT_TRUE(QFileInfo(path("0/R20261101_101010$0.rec")).isSymLink());
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_TRUE(QFileInfo(path("7")).isSymLink());
}

TEST_F(PassageArchiverTest, archivePassages_heldOffForAPassageTouchesNothing) {
    write(QStringLiteral("0/R20261101_101010$1.rec"));
    // Set before the run starts, so the archiver finds it at its first look.
    holdOff_.store(true);
    const ArchiveRun result = run(QDate(2026, 12, 15));
    // The flag in the result tells a run that was held off from one that found nothing to do; both
    // have an empty list of months.
    EXPECT_TRUE(result.heldOff);
    EXPECT_TRUE(result.months.isEmpty());
    EXPECT_TRUE(QFile::exists(path("0/R20261101_101010$1.rec")));
    EXPECT_FALSE(QFile::exists(archive("202611")));
}

} // namespace
