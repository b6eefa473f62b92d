/*
 * Shows a fixed-size bar from 0 to 100 with a centred Cancel button; the worker feeds it through
 * syncProgress and closes it through syncEnded. Two flags keep the two ends apart. m_windowEnded
 * is set in done() and drops percentages that arrive after the window has closed. m_syncEnded lets
 * showEvent close a window whose worker finished before it appeared. Every reject first calls the
 * stored cancel function, which syncEnded clears through detach.
 */
#include "ui/cloud/SyncProgressDlg.h"

#include <QDialogButtonBox>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

CMVSyncProgressDlg::CMVSyncProgressDlg(QWidget *parent)
    // No close button: only Cancel stops a running synchronisation.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(tr("Melvane Cloud Sync"));
    auto *layout = new QVBoxLayout(this);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    // About 75 average characters wide, so the width follows the font rather than a fixed pixel
    // count.
    m_bar->setMinimumWidth(fontMetrics().averageCharWidth() * 75);
    layout->addWidget(m_bar);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->setCenterButtons(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMVSyncProgressDlg::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int CMVSyncProgressDlg::progress() const
{
    return m_bar->value();
}

void CMVSyncProgressDlg::syncProgress(int percent)
{
    if (m_windowEnded)
        return;
    m_bar->setValue(qBound(0, percent, 100));
}

void CMVSyncProgressDlg::syncEnded()
{
    m_syncEnded = true;
    detach();
    if (isVisible())
        accept();
}

void CMVSyncProgressDlg::reject()
{
    if (m_cancel)
        m_cancel();
    QDialog::reject();
}

void CMVSyncProgressDlg::done(int result)
{
    m_windowEnded = true;
    QDialog::done(result);
}

void CMVSyncProgressDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The worker may have ended before the window appeared, with nobody
    // left to close it.
    if (m_syncEnded)
        QTimer::singleShot(0, this, &QDialog::accept);
}
