#include "ui/records/QueryTable.h"

#include <QAbstractItemView>
#include <QAbstractItemModel>
#include <QTableView>

namespace ui::records {
namespace {

struct ShownColumn {
    int column;
    const char* title;
    int width; // pixels
};

const ShownColumn kShownColumns[] = {
    {0, "流水号", 120}, {1, "车牌号", 80},    {2, "车型", 50},  {3, "长", 50},        {4, "宽", 50},
    {5, "高", 60},      {6, "识别代码", 130}, {7, "时间", 110}, {9, "所属单位", 200},
    {12, "已上传", 60},
};

// worker, and linecode up to the measured cargo-box width; CapImg3 onwards stay visible. The
// upload mark shows which records the inspection service does not have yet.
bool hiddenColumn(int column) {
    return column == 8 || (column >= 10 && column <= 25 && column != 12);
}

} // namespace

void setUpQueryTable(QTableView* view, QAbstractItemModel* model) {
    if (!model)
        return;
    for (const ShownColumn& c : kShownColumns)
        model->setHeaderData(c.column, Qt::Horizontal, QString::fromUtf8(c.title));
    if (!view)
        return;
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (view->model() != model)
        view->setModel(model);
    for (const ShownColumn& c : kShownColumns)
        view->setColumnWidth(c.column, c.width);
    for (int column = 0; column < model->columnCount(); ++column)
        view->setColumnHidden(column, hiddenColumn(column));
}

} // namespace ui::records
