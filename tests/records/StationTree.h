/*
 * Builds a throwaway station directory before each test of a derived fixture and hands out paths
 * into it. SetUp makes the directories first, since the page copy, the picture, the settings and
 * the database all go into them, then stores one record and gives up its database connection. A
 * failed ASSERT ends SetUp there, and GoogleTest then skips the test body.
 */
#pragma once

#include "app/LocalDatabase.h"
#include "records/MeasurementRecord.h"
#include "records/RecordStore.h"

#include "SampleFields.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fixture {

// A station tree as the station runs in it: bin/ (working directory), database/database.db
// with one stored record, html/printMeasureQB.htm, a settings file with every optional
// measurement on, and one archived picture of the record.
class StationTreeTest : public ::testing::Test {
protected:
    static inline const QString kSerial = QStringLiteral("01201407090001");

    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        for (const char* d : {"bin", "database", "html", "DataImages"})
            ASSERT_TRUE(QDir(root_.path()).mkpath(QString::fromLatin1(d)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(PROFILON_SOURCE_DIR "/html/printMeasureQB.htm"),
                                path(QStringLiteral("html/printMeasureQB.htm"))));
        QImage picture(320, 180, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(path(QStringLiteral("DataImages/p_1.jpg")), "JPG"));
        QFile ini(path(QStringLiteral("bin/settings.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[V1.0]\nMeasureWeight=true\nCheckAxisDisatnce=true\nMeasureFender=true\n"
                  "MeasureCargobox=true\n");
        ini.close();

        const QString connection = QStringLiteral("station-tree");
        ASSERT_EQ(app::openDatabase({QStringLiteral("a"), QStringLiteral("u")},
                                    path(QStringLiteral("database/database.db")), connection),
                  app::DatabaseOpenResult::CreatedNew);
        {
            records::FieldTexts f = sampleFields(kSerial);
            f.heightM = QStringLiteral("1580"); // 64 mm over on a new vehicle: fails
            records::RecordContext c;
            c.time = QStringLiteral("2014-0709 10:15");
            // The first picture slot names the file saved above, the second a path where SetUp
            // puts no file, and the last two are empty.
            c.pictures = {path(QStringLiteral("DataImages/p_1.jpg")),
                          path(QStringLiteral("DataImages/missing_2.jpg")), QString(), QString()};
            c.weighing = c.axleDistances = true;
            ASSERT_EQ(records::RecordStore(connection).insertNew(records::measureRow(f, c)).status,
                      records::RecordStore::InsertStatus::Stored);
        }
        // The argument false fetches the connection without opening it. That handle is a temporary
        // gone by the end of the statement, so it is no longer in use when removeDatabase() frees
        // the fixed name for the next SetUp.
        QSqlDatabase::database(connection, false).close();
        QSqlDatabase::removeDatabase(connection);
    }

    QString path(const QString& relative) const { return root_.filePath(relative); }

    // An empty result means an empty file or one that could not be opened; the caller cannot tell
    // which.
    static QByteArray readAll(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir root_;
};

} // namespace fixture
