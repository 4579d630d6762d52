/*
 * Moves measurements between the window's fields and the record store. savedata() collects the
 * field texts and context values into one request, lets saveRecord() store it and turns the result
 * into a status code and a message. Query() fills the result table, while QuerySelect(), goback()
 * and gonext() each look up one record and pass it to showRecord(). Saving and showing both update
 * the shown flag, time and pictures that the report reads; clearShown() drops only the flag.
 */
#include "ui/records/RecordsController.h"

#include "records/MeasurementRecord.h"
#include "records/RecordSaver.h"
#include "records/RecordTime.h"
#include "ui/records/QueryTable.h"
#include "ui/records/RecordPictures.h"

#include "platform/Logging.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QDateEdit>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

namespace ui::records {

namespace rec = ::records;

// withDefaults() runs before the body, so context_.now() can be called here whether or not the
// caller set it. The store is kept by reference and must outlive this object.
RecordsController::RecordsController(QWidget* window, const rec::RecordStore& store, RecordsContext context,
                                     QObject* parent)
    : QObject(parent), context_(withDefaults(std::move(context), window)),
      fields_(MeasurementFields::find(window)), store_(store),
      model_(new QSqlQueryModel(this)) {
    if (!fields_.missing().isEmpty())
        qCWarning(lcRecords) << "records page lacks widgets:" << fields_.missing();
    const QDate today = context_.now().date();
    if (fields_.dateStart)
        fields_.dateStart->setDate(today);
    if (fields_.dateEnd)
        fields_.dateEnd->setDate(today);
    if (fields_.table)
        connect(fields_.table, &QTableView::doubleClicked, this, &RecordsController::QuerySelect);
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

void RecordsController::savedata() {
    rec::SaveRequest request;
    request.fields = fields_.texts();
    // Read once, so the request and the shown time set after the save come from the same moment.
    request.now = context_.now();
    request.worker = context_.userName();
    request.passageBaseName = context_.passageBaseName();
    request.pictureBaseName = context_.pictureBaseName();
    request.imageDir = context_.imageDir();
    request.archiveDir = context_.archiveDir();
    request.lineCode = context_.stationLineCode();
    request.weighing = context_.weighingEnabled();
    request.axleDistances = context_.axleDistancesEnabled();
    // A stored serial number: the controlling host's save replaces the row (it keeps one serial
    // number per inspection); the operator is asked first.
    bool duplicateReported = false;
    // Captures a local by reference, so the hook may run only while savedata() is active, inside
    // saveRecord(). The status code is set before the question is asked.
    request.confirmReplace = [this, &duplicateReported] {
        duplicateReported = true;
        context_.setStatusCode(kStatusDuplicateSerial);
        if (context_.remoteControlMode())
            return true;
        return context_.ask(QString::fromUtf8(kReplaceQuestionTitle),
                            QString::fromUtf8(kReplaceQuestionText));
    };

    const rec::SaveResult result = rec::saveRecord(store_, request);
    const QString title = QStringLiteral("保存");
    // Each case but Saved returns, so the shown-record state below changes only once the record is
    // stored.
    switch (result.status) {
    case rec::SaveStatus::Incomplete:
        context_.setStatusCode(kStatusSaveIncomplete);
        message(true, title, QStringLiteral("检测信息不全，无法保存，请检查！"));
        return;
    case rec::SaveStatus::Duplicate:
        // Declined: the stored row stays and nothing more is said. A row that appeared between
        // the check and the insert was not asked about; its code tells the host.
        if (!duplicateReported)
            context_.setStatusCode(kStatusDuplicateSerial);
        return;
    case rec::SaveStatus::Failed:
        context_.setStatusCode(kStatusSaveFailed);
        message(true, title,
                QStringLiteral("测量记录保存失败，未写入任何数据：%1").arg(result.error));
        return;
    case rec::SaveStatus::Saved:
        break;
    }
    // The screen now counts as a stored record: a report printed next takes this time instead of a
    // new clock reading.
    recordShown_ = true;
    recordTime_ = rec::shownTimeText(request.now);
    recordPictures_ = result.pictures;
    context_.setStatusCode(kStatusSaved);
    QString saved = result.queued ? QStringLiteral("测量记录保存成功（记录服务器无法连接，先保存在本机，恢复后自动写入）")
                                  : QStringLiteral("测量记录保存成功");
    // The server is back: the saves that waited on this station went to it before this one.
    if (result.flushed > 0)
        saved += QStringLiteral("；本机暂存的%1条测量记录已写入记录服务器").arg(result.flushed);
    message(false, QStringLiteral("提示"), saved);
    if (context_.saved) {
        // Index 1 is camera 2. If its archived file does not exist, the hook gets 2.jpg in the
        // image folder, VMTemp/2.jpg by default.
        const QString archived = result.pictures.at(1);
        const QString camera = QDir(request.imageDir).filePath(QStringLiteral("2.jpg"));
        context_.saved(request.fields.serialNumber, QFile::exists(archived) ? archived : camera, result.queued);
    }
}

void RecordsController::Query() {
    rec::QueryFilter filter;
    filter.plate = fields_.plateQuery ? fields_.plateQuery->text() : QString();
    filter.vin = fields_.vinQuery ? fields_.vinQuery->text() : QString();
    filter.lane = fields_.laneQuery ? fields_.laneQuery->text().trimmed() : QString();
    filter.from = fields_.dateStart ? fields_.dateStart->date() : context_.now().date();
    filter.to = fields_.dateEnd ? fields_.dateEnd->date() : context_.now().date();
    QSqlQuery query = store_.select(filter);
    if (!query.isActive())
        qCWarning(lcRecords) << "query page:" << query.lastError().text();
    // A failed query is logged but still handed to the model, which then holds an inactive query,
    // so refreshQuery() does nothing until a later one succeeds.
    model_->setQuery(std::move(query));
    setUpQueryTable(fields_.table, model_);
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
    // Before the first Query() the view does not have model_ yet, and an index from another model
    // must not be used as a row of this one.
    if (fields_.table && fields_.table->model() == model_) {
        const QModelIndex current = fields_.table->currentIndex();
        if (current.isValid())
            return model_->record(current.row()).value(0).toString();
    }
    return QString();
}

// Query() reads the filter widgets again, so texts changed since the last run apply too.
void RecordsController::refreshQuery() {
    if (model_->query().isActive())
        Query();
}

void RecordsController::QuerySelect() {
    context_.toggleQueryPage();
    const QString id = selectedId();
    // With no row selected, the newest record is looked up instead.
    showRecord(id.isEmpty() ? store_.newest() : store_.find(id));
}

// Steps from the serial number in the field, not from a remembered position, so a number typed
// there becomes the starting point.
void RecordsController::goback() {
    showRecord(store_.previous(fields_.serialNumber ? fields_.serialNumber->text() : QString()));
}

void RecordsController::gonext() {
    showRecord(store_.next(fields_.serialNumber ? fields_.serialNumber->text() : QString()));
}

void RecordsController::showRecord(const rec::RecordStore::Found& found) {
    recordShown_ = true;
    fields_.lockVehicleData();
    if (found.status != rec::RecordStore::Lookup::Found)
        return;
    const rec::StoredRecord& r = found.record;
    fields_.show(r.fields);
    recordTime_ = rec::shownTimeFromStored(r.time);
    recordPictures_ = r.pictures;
    // Index 0 is the front picture and 1 the rear. The results are ignored: a lost file only
    // changes its own label.
    showPicture(fields_.frontImage, recordPictures_[0]);
    showPicture(fields_.rearImage, recordPictures_[1]);
    if (fields_.show3d && fields_.show3d->isChecked())
        context_.replayPassage(rec::rightRecordFile(r.path));
}

} // namespace ui::records
