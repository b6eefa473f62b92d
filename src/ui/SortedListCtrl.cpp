/*
 * A table of whole rows that sorts itself when a header is clicked, through the SortableRows
 * interface its model must also implement. Before sorting, it turns the selected and current rows
 * into row ids; after the model has reordered, it turns them back into row numbers so the same
 * items stay selected. Selection is read as ranges, so large selections stay cheap. Dragging hands
 * the model's MIME data for column 0 of each selected row to a copy-only drag.
 */
#include "ui/SortedListCtrl.h"

#include "platform/Trace.h"

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>

CSortedListCtrl::CSortedListCtrl(QWidget *parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    // A fixed row height lets the view compute positions instead of asking each row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &CSortedListCtrl::onHeaderClicked);
}

void CSortedListCtrl::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    if (!model)
        return;
    // Rows of equal height: the view then never measures 50,000 rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // setModel() replaces the selection model, so these connections must be made after it; both
    // changes go out as one signal.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit rowSelectionChanged(); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { emit rowSelectionChanged(); });
}

SortableRows *CSortedListCtrl::sortable() const
{
    // Null when the model does not implement SortableRows; sorting then does nothing.
    return dynamic_cast<SortableRows *>(model());
}

int CSortedListCtrl::secondaryColumn(int column)
{
    switch (column) {
    case 0:
        return 1;
    case 1:
    case 2:
        return 0;
    default:
        return column;
    }
}

void CSortedListCtrl::onHeaderClicked(int column)
{
    // Clicking the sorted column again flips the order; any other column starts ascending.
    sortAscending = column != sortColumn ? true : !sortAscending;
    sortColumn = column;
    sortRowsKeepingSelection(sortColumn, sortAscending);
    emit sortedByHeader(column);
}

void CSortedListCtrl::sortByStoredColumn()
{
    if (sortColumn < 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    sortRowsKeepingSelection(sortColumn, sortAscending);
    QApplication::restoreOverrideCursor();
}

void CSortedListCtrl::sortRowsKeepingSelection(int column, bool ascending)
{
    SortableRows *rows = sortable();
    if (!rows || !sortEnabled || column < 0 || column >= model()->columnCount())
        return;
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);

    // Selected rows are remembered by id, because sorting changes the row numbers.
    QList<int> selectedIds;
    for (int row : selectedRowNumbers())
        selectedIds.append(rows->rowId(row));
    const int currentId = currentIndex().isValid() ? rows->rowId(currentIndex().row()) : -1;

    rows->sortRows(column, secondaryColumn(column), ascending);

    QItemSelection selection;
    for (int id : selectedIds) {
        const int row = rows->rowOfId(id);
        // Ids that no longer map to a row (-1) are skipped.
        if (row >= 0)
            selection.select(model()->index(row, 0), model()->index(row, model()->columnCount() - 1));
    }
    const int currentRow = currentId >= 0 ? rows->rowOfId(currentId) : -1;
    // Blocking also silences the view's own selection slots, hence the explicit viewport update
    // below.
    const QSignalBlocker quiet(selectionModel());
    if (currentRow >= 0)
        selectionModel()->setCurrentIndex(model()->index(currentRow, 0), QItemSelectionModel::NoUpdate);
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    viewport()->update();
    if (currentRow >= 0)
        scrollTo(model()->index(currentRow, 0));
}

void CSortedListCtrl::selectOnly(int row)
{
    if (!model() || row < 0 || row >= model()->rowCount()) {
        clearSelection();
        return;
    }
    const QModelIndex index = model()->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

int CSortedListCtrl::firstSelectedRow() const
{
    const QList<int> rows = selectedRowNumbers();
    return rows.isEmpty() ? -1 : rows.first();
}

QList<int> CSortedListCtrl::selectedRowNumbers() const
{
    if (!selectionModel())
        return {};
    QList<int> rows;
    // Ranges, not single indexes: selecting 50,000 rows stays one range.
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    // Ranges can overlap and come in any order, so the rows are sorted and duplicates removed.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void CSortedListCtrl::startDrag(Qt::DropActions supportedActions)
{
    Q_UNUSED(supportedActions);
    QModelIndexList indexes;
    for (int row : selectedRowNumbers())
        indexes.append(model()->index(row, 0));
    if (indexes.isEmpty())
        return;
    // Drags with no selection, or where the model gives no data, are not started.
    QMimeData *data = model()->mimeData(indexes);
    if (!data)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    // Only copying is offered, whatever actions the view supports.
    if (drag->exec(Qt::CopyAction) == Qt::IgnoreAction)
        MV_TRACE("drop cancelled");
}
