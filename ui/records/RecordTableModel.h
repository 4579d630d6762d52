#pragma once

#include "records/MeasureQuery.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace records {
class DatabaseWorker;
struct RowPage;
}

namespace ui::records {

// The query page's rows: the statement runs on the records thread and its rows come over a page
// at a time as the table is scrolled, as QSqlQueryModel reads them, but no statement ever runs
// on the window's thread. Read-only.
class RecordTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    RecordTableModel(::records::DatabaseWorker& worker, QObject* parent = nullptr);

    // Runs the query in place of the rows shown; done(error) once its first page is in (an
    // empty error: it ran). A query run before the earlier one answered replaces it.
    void run(const ::records::QueryFilter& filter, std::function<void(const QString& error)> done);
    bool hasRun() const { return hasRun_; }
    // Column 0 of a row: the record's id; empty for a row that is not there.
    QString id(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

private:
    void append(const ::records::RowPage& page);

    ::records::DatabaseWorker& worker_;
    const quint64 cursorKey_; // its statement among those the records thread keeps open
    quint64 generation_ = 0;  // the query whose rows are shown; answers of older ones are dropped
    bool hasRun_ = false;
    bool fetching_ = false;
    bool more_ = false;
    QStringList columns_;
    QList<QVariantList> rows_;
    QHash<int, QVariant> titles_; // horizontal header texts set by the page
};

} // namespace ui::records
