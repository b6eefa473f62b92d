/*
 * Runs a CSyncJob once on a QThread of its own and reports back on the owner's thread. Percentages
 * go out through syncProgress on the worker thread. The end goes out through finished, after the
 * thread has been joined. m_running spans start() to workerEnded(), and cancel reaches the job
 * only while it is set. runSyncWithProgress ties one run to a modal progress window through a
 * guarded pointer.
 */
#include "ui/cloud/SyncRun.h"

#include "ui/cloud/SyncProgressDlg.h"

#include <QPointer>
#include <QThread>

CSyncRun::CSyncRun(std::unique_ptr<CSyncJob> job, QObject *parent)
    : QObject(parent)
    , m_job(std::move(job))
{
}

CSyncRun::~CSyncRun()
{
    if (!m_thread)
        return;
    if (m_running)
        m_job->cancel();
    m_thread->wait();
}

void CSyncRun::start()
{
    if (m_thread)
        return;
    m_running = true;
    // m_synced is atomic because the worker writes it and workerEnded reads it on this thread.
    m_thread.reset(QThread::create([this] {
        m_synced = m_job->run([this](int percent) { emit syncProgress(percent); });
    }));
    // Queued: the thread object lives here, the signal comes from the worker.
    connect(m_thread.get(), &QThread::finished, this, &CSyncRun::workerEnded, Qt::QueuedConnection);
    m_thread->start();
}

void CSyncRun::cancel()
{
    if (m_running)
        m_job->cancel();
}

void CSyncRun::workerEnded()
{
    m_thread->wait();
    m_running = false;
    emit finished(m_synced);
}

void runSyncWithProgress(CSyncRun &run, QWidget *parent)
{
    CMVSyncProgressDlg dialog(parent);
    QPointer<CSyncRun> guarded(&run);
    dialog.setSyncObject([guarded] {
        if (guarded)
            guarded->cancel();
    });
    // The dialog as context: messages that arrive after it is gone are dropped.
    QObject::connect(&run, &CSyncRun::syncProgress, &dialog, &CMVSyncProgressDlg::syncProgress,
                     Qt::QueuedConnection);
    QObject::connect(&run, &CSyncRun::finished, &dialog, &CMVSyncProgressDlg::syncEnded);
    run.start();
    dialog.exec();
}
