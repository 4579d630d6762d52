#pragma once

#include "records/PictureArchive.h"
#include "records/RecordStore.h"
#include "ui/records/MeasurementFields.h"
#include "ui/records/RecordsContext.h"

#include <QObject>
#include <QString>

class QSqlQueryModel;
class QWidget;

namespace ui::records {

// Saving the measurement on the screen, the query page, and showing stored records in the
// window's fields. Keeps the shown-record state the report reads.
class RecordsController : public QObject {
    Q_OBJECT
public:
    // Finds its widgets in window, sets both query dates to today and connects a double click
    // on the result table to QuerySelect. store: the station's records.
    RecordsController(QWidget* window, const ::records::RecordStore& store, RecordsContext context,
                      QObject* parent = nullptr);

    bool recordShown() const { return recordShown_; }
    // Time of the shown record, "yyyy年MM月dd日hh:mm".
    QString recordTime() const { return recordTime_; }
    // CapImg1 ... CapImg4 of the shown record.
    ::records::PicturePaths recordPictures() const { return recordPictures_; }
    // "下一次测量": the fields no longer show a stored record.
    void clearShown() { recordShown_ = false; }

    QSqlQueryModel* queryModel() const { return model_; }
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

private:
    void showRecord(const ::records::RecordStore::Found& found);
    void message(bool warning, const QString& title, const QString& text) const;

    RecordsContext context_;
    MeasurementFields fields_;
    const ::records::RecordStore& store_;
    QSqlQueryModel* model_;
    bool recordShown_ = false;
    QString recordTime_;
    ::records::PicturePaths recordPictures_;
};

} // namespace ui::records
