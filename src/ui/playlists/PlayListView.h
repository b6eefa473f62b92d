#pragma once

#include <QTableView>

// The playlist's rows: several may be selected, dragged within the list to
// a new place (the list scrolls near its edges meanwhile) or out of it as
// song files. A drag is only ever a copy, so nothing that takes the files
// can move them away from the song folder.
class CPlayListView : public QTableView
{
    Q_OBJECT
public:
    explicit CPlayListView(QWidget *parent = nullptr);

    // The row a drop at `viewportPos` lands on: the row 5 pixels below the
    // point; above the rows 0, below them the row count; -1 where a drop
    // means nothing (between the columns' ends, say).
    int dropRow(const QPoint &viewportPos) const;

signals:
    // The selected rows were dropped on `targetRow` of this list.
    void rowsDropped(int targetRow);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool isOwnRowDrag(const QDropEvent *event) const;

    bool m_droppedHere = false;
};
