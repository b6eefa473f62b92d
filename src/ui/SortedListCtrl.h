#pragma once

#include <QTableView>

// A model whose rows a CSortedListCtrl can order. Rows carry an id (a song's
// collection index, say) so that the selection survives a sort.
class SortableRows
{
public:
    virtual ~SortableRows() = default;
    // Orders whole rows by `column`, then `secondary` where they compare equal.
    virtual void sortRows(int column, int secondary, bool ascending) = 0;
    virtual int rowId(int row) const = 0;
    // -1 when no row has that id.
    virtual int rowOfId(int id) const = 0;
};

// A list of whole rows, several selectable, sorted when a column header is
// clicked: the same column flips the order, another starts ascending.
class CSortedListCtrl : public QTableView
{
    Q_OBJECT
public:
    explicit CSortedListCtrl(QWidget *parent = nullptr);

    // The model must also implement SortableRows.
    void setModel(QAbstractItemModel *model) override;

    int sortColumn = 0; // -1: not sorted by a column
    bool sortAscending = true;
    bool sortEnabled = true;

    // Sorts by sortColumn and sortAscending (nothing when sortColumn < 0),
    // keeping the selection and the current row in view.
    void sortByStoredColumn();
    // Selects and focuses only `row` and scrolls it into view; -1 clears the selection.
    void selectOnly(int row);
    // -1 when no row is selected.
    int firstSelectedRow() const;
    QList<int> selectedRowNumbers() const;
    // Column 0 orders ties by column 1, columns 1 and 2 by column 0.
    static int secondaryColumn(int column);

signals:
    // A header click sorted the rows (after sortColumn and sortAscending changed).
    void sortedByHeader(int column);
    // The selection or the current row changed.
    void rowSelectionChanged();

protected:
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void onHeaderClicked(int column);
    void sortRowsKeepingSelection(int column, bool ascending);
    SortableRows *sortable() const;
};
