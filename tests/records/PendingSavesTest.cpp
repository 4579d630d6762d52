/*
 * Checks that rows waiting to be saved survive both their text form and a restart. One test sends
 * a row through encode and decode and compares it value by value; the other fills a queue file,
 * opens it again and works through it from the front.
 */
#include "records/MeasurementRecord.h"
#include "records/PendingSaves.h"

#include "SampleFields.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using records::PendingSaves;

TEST(PendingSavesTest, rowValues_comeBackAsTheStoreWouldBindThem) {
    records::RecordContext c;
    c.time = QStringLiteral("2026-1214 10:00");
    c.weighing = false; // NULL weights
    c.axleDistances = true;
    records::FieldTexts f = fixture::sampleFields();
    // With the weights NULL and this field empty, the loop below meets both cases and can tell
    // them apart.
    f.cargoWidth.clear();
    const QVariantList row = records::measureRow(f, c);
    const std::optional<QVariantList> back = PendingSaves::decode(PendingSaves::encode(row));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), row.size());
    for (int i = 0; i < row.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((*back)[i].isNull(), row[i].isNull());
        // Comparing texts alone would let a bool come back as the string "true", so its type is
        // checked as well.
        if (row[i].typeId() == QMetaType::Bool) {
            EXPECT_EQ((*back)[i].typeId(), QMetaType::Bool);
        }
        if (!row[i].isNull()) {
            EXPECT_EQ((*back)[i].toString(), row[i].toString());
            // an empty field stays an empty text, which the driver binds as '' and not NULL
            EXPECT_FALSE((*back)[i].toString().isNull());
        }
    }
    // Not JSON, an object, numbers, a cut-off array and a nested array: each has to be refused as
    // a whole.
    for (const char* broken : {"", "{}", "[1,2]", "[\"a\",", "[[\"a\"]]"})
        EXPECT_FALSE(PendingSaves::decode(QString::fromLatin1(broken))) << broken;
}

TEST(PendingSavesTest, queue_keepsOrderAcrossReopeningAndSetsRefusedOnesAside) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("pending-saves.db"));
    const auto row = [](const char* id) {
        return QVariantList{QString::fromLatin1(id), true, QVariant(QMetaType::fromType<QString>())};
    };
    {
        // The inner scope destroys this queue before the file is opened again, so the rows seen
        // below come from the file.
        PendingSaves q(file);
        QString error;
        ASSERT_TRUE(q.open(&error)) << error.toStdString();
        ASSERT_TRUE(q.put(row("a"), false));
        ASSERT_TRUE(q.put(row("b"), true));
        ASSERT_TRUE(q.put(row("c"), false));
    }
    PendingSaves q(file);
    QString error;
    ASSERT_TRUE(q.open(&error)) << error.toStdString();
    EXPECT_EQ(q.waiting(), 3);
    auto first = q.first();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->row, row("a"));
    EXPECT_FALSE(first->replace);
    ASSERT_TRUE(q.setAside(first->seq, QStringLiteral("refused")));
    first = q.first();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->row[0].toString(), QStringLiteral("b"));
    EXPECT_TRUE(first->replace);
    ASSERT_TRUE(q.remove(first->seq));
    EXPECT_EQ(q.first()->row[0].toString(), QStringLiteral("c"));
    // Of three rows, a was set aside and b removed, which leaves c.
    EXPECT_EQ(q.waiting(), 1);
}

} // namespace
