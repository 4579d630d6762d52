#pragma once

class QAbstractItemModel;
class QTableView;

namespace ui::records {

// The query page's table: column titles and widths of the shown MEASURE columns, the others
// hidden, whole rows selected, nothing editable. Called after every query, since a new query
// resets the model's header data.
void setUpQueryTable(QTableView* view, QAbstractItemModel* model);

} // namespace ui::records
