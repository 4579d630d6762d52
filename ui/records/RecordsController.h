#pragma once

#include "records/PictureArchive.h"
#include "records/RecordSaver.h"
#include "records/RecordStore.h"
#include "ui/records/MeasurementFields.h"
#include "ui/records/RecordsContext.h"

#include <QObject>
#include <QString>
#include <QTimer>

class QWidget;

namespace records {
class DatabaseWorker;
}

namespace ui::records {

class RecordTableModel;

// Saving the measurement on the screen, the query page, and showing stored records in the
// window's fields. Keeps the shown-record state the report reads.
//
// Every statement runs on the station's records thread: a database that another program holds
// locked delays a save or a lookup (within a bound, with "正在保存…" on the status line while a
// save waits), never the window. Each operation ends with a signal once its outcome is shown.
class RecordsController : public QObject {
    Q_OBJECT
public:
    // Finds its widgets in window, sets both query dates to today and connects a double click
    // on the result table to QuerySelect. worker: the station's records thread.
    RecordsController(QWidget* window, ::records::DatabaseWorker& worker, RecordsContext context,
                      QObject* parent = nullptr);

    bool recordShown() const { return recordShown_; }
    // Time of the shown record, "yyyy年MM月dd日hh:mm".
    QString recordTime() const { return recordTime_; }
    // CapImg1 ... CapImg4 of the shown record.
    ::records::PicturePaths recordPictures() const { return recordPictures_; }
    // "下一次测量": the fields no longer show a stored record.
    void clearShown() { recordShown_ = false; }
    // A save has begun and not ended yet.
    bool saving() const { return saving_; }

    RecordTableModel* queryModel() const { return model_; }
    // The id of the query page's selected row; empty when none is selected.
    QString selectedId() const;
    // Runs the query page's last query again, if it ran one (its upload marks follow).
    void refreshQuery();
    const MeasurementFields& fields() const { return fields_; }

public slots:
    void savedata();
    void Query();
    void QueryReset();
    void QuerySelect();
    void goback();
    void gonext();

signals:
    // A save ended, whatever its outcome; its status code and message are out.
    void saveFinished();
    // The query page shows the rows of its query.
    void queryFinished();
    // A stored record asked for (select, previous, next) is shown, or none was found.
    void lookupFinished();

private:
    // What a save does with a stored record of the same serial number.
    enum class Existing {
        Ask,       // the operator decides
        Replace,   // the controlling host's save: replaced without asking
        Confirmed, // the operator said yes
    };
    void run(::records::SaveRequest request, Existing existing);
    void saved(const ::records::SaveRequest& request, const ::records::SaveResult& result,
               bool duplicateReported);
    void endSave(const QString& outcome);
    void lookUp(QString key, ::records::RecordStore::Found (*how)(const ::records::RecordStore&,
                                                                 const QString&));
    void showRecord(const ::records::RecordStore::Found& found);
    void message(bool warning, const QString& title, const QString& text) const;

    RecordsContext context_;
    MeasurementFields fields_;
    ::records::DatabaseWorker& worker_;
    RecordTableModel* model_;
    bool recordShown_ = false;
    QString recordTime_;
    ::records::PicturePaths recordPictures_;
    bool saving_ = false;
    bool waitShown_ = false; // "正在保存…" is on the status line
    QTimer waitText_;        // puts it there once a save takes long enough to be noticed
};

} // namespace ui::records
