#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QThread;
class QWidget;

// One full synchronisation, as the worker thread runs it.
class CSyncJob
{
public:
    virtual ~CSyncJob() = default;
    // Runs on the worker thread and reports percentages through `progress`
    // from there. True when the synchronisation went through.
    virtual bool run(const std::function<void(int percent)> &progress) = 0;
    // Called from the window's thread while run() works: stop after the
    // file being handled.
    virtual void cancel() = 0;
};

// Runs a job on a worker thread of its own. Only the cancel call and the
// progress signal cross between the threads.
class CSyncRun : public QObject
{
    Q_OBJECT
public:
    explicit CSyncRun(std::unique_ptr<CSyncJob> job, QObject *parent = nullptr);
    // A job still running is cancelled and waited for.
    ~CSyncRun() override;

    void start();
    void cancel();
    // From start() until finished is emitted.
    bool isRunning() const { return m_running; }

signals:
    // Emitted on the worker thread.
    void syncProgress(int percent);
    // On this object's thread, after the worker ended.
    void finished(bool synced);

private:
    void workerEnded();

    std::unique_ptr<CSyncJob> m_job;
    std::unique_ptr<QThread> m_thread;
    std::atomic_bool m_synced = false;
    bool m_running = false;
};

// Starts `run` and shows the progress window until the job ends or the
// user cancels. `run` may finish, and be deleted, while the window shows.
void runSyncWithProgress(CSyncRun &run, QWidget *parent);
