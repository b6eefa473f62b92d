#pragma once

#include <QDialog>

#include <functional>

class QProgressBar;

// The progress of one full synchronisation, with Cancel. The worker reaches
// it only through queued calls of syncProgress and syncEnded. While a
// synchronisation runs, every way of closing the window (Cancel, Esc, the
// window manager's close) is Cancel: the synchronisation is told to stop
// after the file it is handling, and the window closes at once.
class CMVSyncProgressDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CMVSyncProgressDlg(QWidget *parent = nullptr);

    // What Cancel calls; set before the window shows. detach() forgets it,
    // so a late Cancel touches nothing once the synchronisation is gone.
    void setSyncObject(std::function<void()> cancel) { m_cancel = std::move(cancel); }
    void detach() { m_cancel = {}; }

    int progress() const;

    // A percentage from the worker; dropped once the window has ended.
    void syncProgress(int percent);
    // The worker is done: the window closes now, or as soon as it shows
    // when the worker ended first.
    void syncEnded();

    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QProgressBar *m_bar = nullptr;
    std::function<void()> m_cancel;
    bool m_syncEnded = false;
    bool m_windowEnded = false;
};
