/*
 * Serves query rows to a table view while the database work runs as jobs on a worker. A run posts
 * the select, reads the first page and, when more rows wait, parks the open query among the
 * worker's cursors under this model's key; fetchMore later reads on from there. Each answer comes
 * back to the model with the generation it was asked under, and one from an earlier run is dropped
 * before it touches the rows.
 */
#include "ui/records/RecordTableModel.h"

#include "records/DatabaseWorker.h"
#include "records/LockWait.h"
#include "records/RecordStore.h"
#include "records/RowPages.h"

#include "platform/Logging.h"

#include <atomic>
#include <optional>

namespace ui::records {

namespace rec = ::records;

namespace {

// As many rows a page as QSqlQueryModel fetches at a time.
constexpr int kPageRows = 256;

// Keys are unique within the process, so models that share a worker do not take over each other's
// parked query.
quint64 nextCursorKey() {
    static std::atomic<quint64> next{1};
    return next++;
}

} // namespace

RecordTableModel::RecordTableModel(rec::DatabaseWorker& worker, QObject* parent)
    : QAbstractTableModel(parent), worker_(worker), cursorKey_(nextCursorKey()) {}

void RecordTableModel::run(const rec::QueryFilter& filter,
                           std::function<void(const QString& error)> done) {
    // Raised at once, not when the answer comes: after two quick runs the first answer carries 1
    // against a current 2 and is dropped, and its done is not called.
    const quint64 generation = ++generation_;
    hasRun_ = true;
    fetching_ = true;
    const quint64 key = cursorKey_;
    // The job captures copies and not the model, so it touches none of the model's members.
    worker_.post(
        [filter, key](rec::DatabaseWorker::OnThread& on) {
            const rec::RecordStore store(on.connection);
            // Not a default QSqlQuery: that would reach for the window thread's connection.
            std::optional<QSqlQuery> query;
            // True asks for another try: the select did not start because of another's lock. A
            // different failure leaves the loop, and the inactive query goes on to readRows.
            rec::retryWhileLocked(rec::kLockBound, [&] {
                query.emplace(store.select(filter));
                return !query->isActive() && rec::lockedByAnother(query->lastError());
            });
            rec::RowPage page = rec::readRows(*query, kPageRows);
            // Either branch gets rid of the statement an earlier run parked under this key, so
            // fetchMore cannot continue an old query.
            if (page.more)
                on.cursors.insert_or_assign(key, std::move(*query));
            else
                on.cursors.erase(key);
            return page;
        },
        this,
        [this, generation, done = std::move(done)](const rec::RowPage& page) {
            if (generation != generation_)
                return;
            // The reset covers the new columns and the emptied rows; append follows it because it
            // announces its own insertion. Calling done last lets it set header titles, which
            // setHeaderData refuses for columns not yet known.
            beginResetModel();
            columns_ = page.columns;
            rows_.clear();
            titles_.clear();
            endResetModel();
            fetching_ = false;
            append(page);
            if (done)
                done(page.error);
        });
}

void RecordTableModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    fetching_ = true;
    // Not raised here, since the page belongs to the query already shown.
    const quint64 generation = generation_;
    const quint64 key = cursorKey_;
    worker_.post(
        [key](rec::DatabaseWorker::OnThread& on) {
            const auto cursor = on.cursors.find(key);
            // With no parked query there is nothing to read on from, and an empty page adds no
            // rows.
            if (cursor == on.cursors.end())
                return rec::RowPage{};
            rec::RowPage page = rec::readRows(cursor->second, kPageRows);
            if (!page.more)
                on.cursors.erase(cursor);
            return page;
        },
        this,
        [this, generation](const rec::RowPage& page) {
            if (generation != generation_)
                return;
            fetching_ = false;
            append(page);
        });
}

void RecordTableModel::append(const rec::RowPage& page) {
    if (!page.error.isEmpty())
        qCWarning(lcRecords).noquote() << "query page:" << page.error;
    // Taken over before the early return, so that an empty last page still ends the fetching.
    more_ = page.more;
    if (page.rows.isEmpty())
        return;
    const int first = static_cast<int>(rows_.size());
    // Both ends are inclusive: 40 rows added to 256 are announced as 256 to 295.
    beginInsertRows({}, first, first + static_cast<int>(page.rows.size()) - 1);
    rows_ += page.rows;
    endInsertRows();
}

QString RecordTableModel::id(int row) const {
    if (row < 0 || row >= rows_.size() || rows_[row].isEmpty())
        return {};
    return rows_[row].first().toString();
}

int RecordTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RecordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size() ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QVariantList& row = rows_[index.row()];
    return index.column() < row.size() ? row[index.column()] : QVariant();
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        // A title set by the page wins over the query's column name; other sections fall to the
        // base class, which numbers them from 1.
        if (const auto title = titles_.find(section); title != titles_.end())
            return *title;
        if (section >= 0 && section < columns_.size())
            return columns_[section];
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool RecordTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                     int role) {
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) ||
        section < 0 || section >= columns_.size())
        return false;
    titles_[section] = value;
    emit headerDataChanged(orientation, section, section);
    return true;
}

// While an answer is awaited this is false, so scrolling does not ask for a second page on top of
// the first.
bool RecordTableModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && more_ && !fetching_;
}

} // namespace ui::records
