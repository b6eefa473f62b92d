/*
 * A table view whose drags are always copies: startDrag asks the model for mime data of the
 * selected rows and runs the drag. The drop handlers accept only that same data when it comes back
 * from this view. dropRow() turns the pointer position into an insertion row, and dropEvent()
 * hands it on through the queued rowsDropped signal. m_droppedHere tells startDrag whether the
 * drag ended in a drop here.
 */
#include "ui/playlists/PlayListView.h"

#include "platform/Trace.h"
#include "ui/playlists/PlayListModel.h"

#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>

#include <algorithm>

namespace {

// Where under the pointer a drop counts, as the rows are read.
constexpr int dropOffset = 5;

} // namespace

CPlayListView::CPlayListView(QWidget *parent) : QTableView(parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setDropIndicatorShown(true);
    setAutoScroll(true);
    // Auto-scroll starts when the pointer comes within 10 pixels of the viewport's edge during a
    // drag.
    setAutoScrollMargin(10);
}

int CPlayListView::dropRow(const QPoint &viewportPos) const
{
    if (!model() || model()->rowCount() == 0)
        return 0;
    // The row 5 pixels below the pointer is read: with 20-pixel rows, a pointer at y 17 reads the
    // row at 22, so the drop lands on row 1.
    const int hit = rowAt(viewportPos.y() + dropOffset);
    if (hit >= 0)
        return hit;
    const int first = std::max(rowAt(0), 0);
    if (viewportPos.y() < rowViewportPosition(first) + dropOffset)
        return 0;
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = model()->rowCount() - 1;
    // With no row hit, a point below the top of the last visible row counts as past the end, so
    // the drop goes after every row.
    if (viewportPos.y() > rowViewportPosition(last))
        return model()->rowCount();
    return -1;
}

void CPlayListView::startDrag(Qt::DropActions supportedActions)
{
    Q_UNUSED(supportedActions);
    QModelIndexList indexes;
    // Only whole selected rows are dragged, taken from the selection model rather than the index
    // list the base would pass.
    for (const QModelIndex &index : selectionModel()->selectedRows())
        indexes.append(index);
    if (indexes.isEmpty() || !model())
        return;
    QMimeData *data = model()->mimeData(indexes);
    if (!data)
        return;
    // The flag is reset before exec, so a flag left by an earlier drag cannot hide a cancel.
    m_droppedHere = false;
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    if (drag->exec(Qt::CopyAction) == Qt::IgnoreAction && !m_droppedHere)
        MV_TRACE("drop cancelled");
}

bool CPlayListView::isOwnRowDrag(const QDropEvent *event) const
{
    return event->source() == this && event->mimeData()->hasFormat(QString::fromLatin1(CPlayListModel::rowsType));
}

void CPlayListView::dragEnterEvent(QDragEnterEvent *event)
{
    // The base runs first; a drag of this view's own rows is then forced to a copy and accepted,
    // whatever the base decided.
    QTableView::dragEnterEvent(event);
    if (!isOwnRowDrag(event))
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CPlayListView::dragMoveEvent(QDragMoveEvent *event)
{
    // The base draws the drop mark and scrolls near the edges.
    QTableView::dragMoveEvent(event);
    if (!isOwnRowDrag(event) || dropRow(event->position().toPoint()) < 0) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CPlayListView::dropEvent(QDropEvent *event)
{
    // The base dropEvent is not called, so the auto-scroll and drag state it would end are ended
    // here, and the drop mark is repainted away.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    const int target = isOwnRowDrag(event) ? dropRow(event->position().toPoint()) : -1;
    if (target < 0) {
        event->ignore();
        return;
    }
    // This is set before exec returns in startDrag, so the cancel trace is skipped.
    m_droppedHere = true;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // After the drag has ended: the pane rebuilds the rows.
    QMetaObject::invokeMethod(this, [this, target] { emit rowsDropped(target); }, Qt::QueuedConnection);
}
