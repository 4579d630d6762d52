#include "ui/records/RecordsController.h"

#include "records/DatabaseWorker.h"
#include "records/LockWait.h"
#include "records/MeasurementRecord.h"
#include "records/RecordTime.h"
#include "station/StatusCodes.h"
#include "ui/records/QueryTable.h"
#include "ui/records/RecordPictures.h"
#include "ui/records/RecordTableModel.h"

#include "platform/Logging.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>

namespace ui::records {

namespace rec = ::records;

namespace {

// A save that takes longer than this says so on the status line; a quick one leaves it alone.
constexpr int kWaitTextAfterMs = 200;

const char* const kSavingText = "正在保存…";
const char* const kSavedText = "测量记录保存成功";
const char* const kSaveFailedText = "测量记录保存失败，未写入任何数据：%1";

// What the operator reads when the save failed: why, and for a database that another program
// held for the whole bound, that it was that.
QString failureReason(const rec::SaveResult& result) {
    if (!result.locked)
        return result.error;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(rec::kLockBound).count();
    return QStringLiteral("数据库正被其他程序占用，%1秒内未能写入，请关闭占用数据库的程序后重新保存（%2）")
        .arg(seconds)
        .arg(result.error);
}

} // namespace

RecordsController::RecordsController(QWidget* window, rec::DatabaseWorker& worker,
                                     RecordsContext context, QObject* parent)
    : QObject(parent), context_(withDefaults(std::move(context), window)),
      fields_(MeasurementFields::find(window)), worker_(worker),
      model_(new RecordTableModel(worker, this)) {
    if (!fields_.missing().isEmpty())
        qCWarning(lcRecords) << "records page lacks widgets:" << fields_.missing();
    const QDate today = context_.now().date();
    if (fields_.dateStart)
        fields_.dateStart->setDate(today);
    if (fields_.dateEnd)
        fields_.dateEnd->setDate(today);
    if (fields_.table)
        connect(fields_.table, &QTableView::doubleClicked, this, &RecordsController::QuerySelect);
    waitText_.setSingleShot(true);
    waitText_.setInterval(kWaitTextAfterMs);
    connect(&waitText_, &QTimer::timeout, this, [this] {
        waitShown_ = true;
        context_.status(QString::fromUtf8(kSavingText));
    });
}

// In remote control mode no box is opened; the status code that savedata() sets beforehand is then
// the only report.
void RecordsController::message(bool warning, const QString& title, const QString& text) const {
    if (context_.remoteControlMode())
        return;
    if (warning)
        context_.warn(title, text);
    else
        context_.inform(title, text);
}

// ---- saving: the duplicate check, the operator's answer, then the record ----

void RecordsController::savedata() {
    if (saving_) {
        // The button pressed again, or the host's save sent twice: the first one goes on.
        context_.status(QString::fromUtf8(kSavingText));
        return;
    }
    rec::SaveRequest request;
    request.fields = fields_.texts();
    request.now = context_.now();
    request.worker = context_.userName();
    request.passageBaseName = context_.passageBaseName();
    request.pictureBaseName = context_.pictureBaseName();
    request.imageDir = context_.imageDir();
    request.archiveDir = context_.archiveDir();
    request.lineCode = context_.stationLineCode();
    request.weighing = context_.weighingEnabled();
    request.axleDistances = context_.axleDistancesEnabled();
    if (!rec::hasRequiredFields(request.fields)) {
        context_.setStatusCode(station::status::kSaveIncomplete);
        message(true, QStringLiteral("保存"), QStringLiteral("检测信息不全，无法保存，请检查！"));
        emit saveFinished();
        return;
    }
    saving_ = true;
    waitShown_ = false;
    waitText_.start();
    context_.saveUnderWay(true);
    run(std::move(request), context_.remoteControlMode() ? Existing::Replace : Existing::Ask);
}

// One job on the records thread: the duplicate check and, unless the operator is to be asked
// first, the save itself, so that a save once begun is finished even if the window closes.
void RecordsController::run(rec::SaveRequest request, Existing existing) {
    struct Step {
        bool ask = false;      // the serial number is stored: ask the operator, then save
        bool replaced = false; // it is stored and the controlling host's save takes its place
        rec::SaveResult result;
    };
    worker_.post(
        [request, existing](rec::DatabaseWorker::OnThread& on) {
            const rec::RecordStore store(on.connection);
            Step step;
            rec::RecordStore::Lookup stored = rec::RecordStore::Lookup::Failed;
            QSqlError error;
            rec::retryWhileLocked(rec::kLockBound, [&] {
                stored = store.contains(request.fields.serialNumber, &error);
                return stored == rec::RecordStore::Lookup::Failed && rec::lockedByAnother(error);
            });
            if (stored == rec::RecordStore::Lookup::Failed && rec::lockedByAnother(error)) {
                step.result.locked = true;
                step.result.error = QStringLiteral("duplicate check failed: %1").arg(error.text());
                return step;
            }
            if (stored == rec::RecordStore::Lookup::Failed) // the insert checks again and decides
                qCWarning(lcRecords).noquote() << "saving without the duplicate check:" << error.text();
            rec::SaveRequest attempt = request;
            if (stored == rec::RecordStore::Lookup::Found) {
                if (existing == Existing::Ask) {
                    step.ask = true;
                    return step;
                }
                step.replaced = true;
                attempt.confirmReplace = [] { return true; };
            }
            step.result = rec::saveRecordWithin(store, attempt, rec::kLockBound);
            return step;
        },
        this,
        [this, request, existing](const Step& step) {
            // A stored serial number: the controlling host's save replaces the row (it keeps
            // one serial number per inspection); the operator is asked first.
            const bool told = existing == Existing::Confirmed;
            if ((step.ask || step.replaced) && !told)
                context_.setStatusCode(station::status::kSaveDuplicate);
            if (!step.ask) {
                saved(request, step.result, step.replaced || told);
                return;
            }
            const bool replace = context_.ask(QString::fromUtf8(kReplaceQuestionTitle),
                                              QString::fromUtf8(kReplaceQuestionText));
            if (!replace) {
                endSave({});
                return;
            }
            run(request, Existing::Confirmed);
        });
}

void RecordsController::saved(const rec::SaveRequest& request, const rec::SaveResult& result,
                              bool duplicateReported) {
    const QString title = QStringLiteral("保存");
    switch (result.status) {
    case rec::SaveStatus::Incomplete:
        context_.setStatusCode(station::status::kSaveIncomplete);
        message(true, title, QStringLiteral("检测信息不全，无法保存，请检查！"));
        endSave({});
        return;
    case rec::SaveStatus::Duplicate:
        // Declined: the stored row stays and nothing more is said. A row that appeared between
        // the check and the insert was not asked about; its code tells the host.
        if (!duplicateReported)
            context_.setStatusCode(station::status::kSaveDuplicate);
        endSave({});
        return;
    case rec::SaveStatus::Failed: {
        context_.setStatusCode(station::status::kSaveFailed);
        const QString text = QString::fromUtf8(kSaveFailedText).arg(failureReason(result));
        message(true, title, text);
        endSave(text);
        return;
    }
    case rec::SaveStatus::Saved:
        break;
    }
    recordShown_ = true;
    recordTime_ = rec::shownTimeText(request.now);
    recordPictures_ = result.pictures;
    context_.setStatusCode(station::status::kSaved);
    QString text = result.queued ? QStringLiteral("测量记录保存成功（记录服务器无法连接，先保存在本机，恢复后自动写入）")
                                 : QString::fromUtf8(kSavedText);
    // The server is back: the saves that waited on this station went to it before this one.
    if (result.flushed > 0)
        text += QStringLiteral("；本机暂存的%1条测量记录已写入记录服务器").arg(result.flushed);
    message(false, QStringLiteral("提示"), text);
    if (context_.saved) {
        const QString archived = result.pictures.at(1);
        const QString camera = QDir(request.imageDir).filePath(QStringLiteral("2.jpg"));
        context_.saved(request.fields.serialNumber, QFile::exists(archived) ? archived : camera, result.queued);
    }
    endSave(text);
}

void RecordsController::endSave(const QString& outcome) {
    waitText_.stop();
    // The status line said the save was waiting; now it says how it ended.
    if (waitShown_ && !outcome.isEmpty())
        context_.status(outcome);
    waitShown_ = false;
    saving_ = false;
    context_.saveUnderWay(false);
    emit saveFinished();
}

// ---- the query page and stored records ----

void RecordsController::Query() {
    rec::QueryFilter filter;
    filter.plate = fields_.plateQuery ? fields_.plateQuery->text() : QString();
    filter.vin = fields_.vinQuery ? fields_.vinQuery->text() : QString();
    filter.lane = fields_.laneQuery ? fields_.laneQuery->text().trimmed() : QString();
    filter.from = fields_.dateStart ? fields_.dateStart->date() : context_.now().date();
    filter.to = fields_.dateEnd ? fields_.dateEnd->date() : context_.now().date();
    model_->run(filter, [this](const QString& error) {
        if (!error.isEmpty())
            context_.status(QStringLiteral("查询测量记录失败：%1").arg(error));
        setUpQueryTable(fields_.table, model_);
        emit queryFinished();
    });
}

void RecordsController::QueryReset() {
    if (fields_.plateQuery)
        fields_.plateQuery->clear();
    const QDate today = context_.now().date();
    if (fields_.dateStart)
        fields_.dateStart->setDate(today);
    if (fields_.dateEnd)
        fields_.dateEnd->setDate(today);
}

QString RecordsController::selectedId() const {
    if (fields_.table && fields_.table->model() == model_) {
        const QModelIndex current = fields_.table->currentIndex();
        if (current.isValid())
            return model_->id(current.row());
    }
    return QString();
}

void RecordsController::refreshQuery() {
    if (model_->hasRun())
        Query();
}

void RecordsController::QuerySelect() {
    context_.toggleQueryPage();
    lookUp(selectedId(), [](const rec::RecordStore& store, const QString& id) {
        return id.isEmpty() ? store.newest() : store.find(id);
    });
}

void RecordsController::goback() {
    lookUp(fields_.serialNumber ? fields_.serialNumber->text() : QString(),
           [](const rec::RecordStore& store, const QString& key) { return store.previous(key); });
}

void RecordsController::gonext() {
    lookUp(fields_.serialNumber ? fields_.serialNumber->text() : QString(),
           [](const rec::RecordStore& store, const QString& key) { return store.next(key); });
}

void RecordsController::lookUp(QString key,
                               rec::RecordStore::Found (*how)(const rec::RecordStore&, const QString&)) {
    worker_.post(
        [key, how](rec::DatabaseWorker::OnThread& on) {
            const rec::RecordStore store(on.connection);
            rec::RecordStore::Found found;
            rec::retryWhileLocked(rec::kLockBound, [&] {
                found = how(store, key);
                return found.status == rec::RecordStore::Lookup::Failed && found.locked;
            });
            return found;
        },
        this,
        [this](const rec::RecordStore::Found& found) {
            showRecord(found);
            emit lookupFinished();
        });
}

void RecordsController::showRecord(const rec::RecordStore::Found& found) {
    recordShown_ = true;
    fields_.lockVehicleData();
    if (found.status == rec::RecordStore::Lookup::Failed)
        context_.status(QStringLiteral("读取测量记录失败：%1").arg(found.error));
    if (found.status != rec::RecordStore::Lookup::Found)
        return;
    const rec::StoredRecord& r = found.record;
    fields_.show(r.fields);
    recordTime_ = rec::shownTimeFromStored(r.time);
    recordPictures_ = r.pictures;
    showPicture(fields_.frontImage, recordPictures_[0]);
    showPicture(fields_.rearImage, recordPictures_[1]);
    if (fields_.show3d && fields_.show3d->isChecked())
        context_.replayPassage(rec::rightRecordFile(r.path));
}

} // namespace ui::records
