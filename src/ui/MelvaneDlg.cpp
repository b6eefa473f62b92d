#include "ui/MelvaneDlg.h"

#include "app/Options.h"
#include "platform/Trace.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

CMelvaneDlg::CMelvaneDlg(COptions &options, QWidget *parent)
    : QDialog(parent)
    , m_options(options)
{
    setWindowTitle(QStringLiteral("Melvane"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    applyPlacement();
}

CMelvaneDlg::~CMelvaneDlg() = default;

void CMelvaneDlg::applyPlacement()
{
    QRect screen;
    if (const QScreen *primary = QGuiApplication::primaryScreen()) {
        screen = primary->virtualGeometry();
        if (screen.width() == 0 || screen.height() == 0)
            screen = primary->availableGeometry();
    }
    int x = m_options.x;
    int y = m_options.y;
    int cx = m_options.cx;
    int cy = m_options.cy;
    if (x >= 0 && y >= 0 && screen.isValid()) {
        if (x + cx > screen.width())
            x = screen.width() - cx;
        if (y + cy > screen.height())
            y = screen.height() - cy;
        if (x < 0 && cx <= screen.width())
            x = 0;
        if (y < 0 && cy <= screen.height())
            y = 0;
    }
    if (x < 0 || y < 0) {
        if (screen.isValid()) {
            cx = qMin(cx, screen.width());
            cy = qMin(cy, screen.height());
        }
        resize(cx, cy);
        if (screen.isValid())
            move(screen.center() - rect().center());
    } else {
        setGeometry(x, y, cx, cy);
    }
    if (m_options.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void CMelvaneDlg::storePlacement()
{
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    m_options.maximized = isMaximized() ? 1 : 0;
    m_options.x = normal.x();
    m_options.y = normal.y();
    m_options.cx = normal.width();
    m_options.cy = normal.height();
}

void CMelvaneDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_published)
        return;
    m_published = true;
    m_instanceChecker.publishMainWindow(this);
    emit published();
}

void CMelvaneDlg::keyPressEvent(QKeyEvent *event)
{
    // Esc never closes the main window; the close button does.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CMelvaneDlg::done(int result)
{
    storePlacement();
    MV_TRACE("Destroying CMelvaneDlg");
    QDialog::done(result);
}

void CMelvaneDlg::onCommand(int commandId)
{
    emit commandReceived(commandId);
}

bool CMelvaneDlg::handleDeleteKey()
{
    return false;
}

bool CMelvaneDlg::songKeysApply() const
{
    return false;
}
