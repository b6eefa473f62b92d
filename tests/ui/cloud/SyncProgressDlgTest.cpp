#include "ui/cloud/SyncProgressDlg.h"
#include "ui/cloud/SyncRun.h"

#include <QPushButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <semaphore>

namespace {

// A synchronisation of `files` files as the worker sees it: each file
// reports its progress, and the file numbered `heldFile` waits in its
// transfer until the test lets it go.
class FakeSync : public CSyncJob
{
public:
    struct Shared
    {
        std::atomic_int started = 0;
        std::atomic_int done = 0;
        std::atomic_bool cancelled = false;
        std::atomic_bool stateSaved = false;
        std::binary_semaphore release{0};
    };

    FakeSync(std::shared_ptr<Shared> shared, int files, int heldFile)
        : m_shared(std::move(shared))
        , m_files(files)
        , m_heldFile(heldFile)
    {
    }

    bool run(const std::function<void(int)> &progress) override
    {
        for (int file = 1; file <= m_files && !m_shared->cancelled; ++file) {
            m_shared->started = file;
            if (file == m_heldFile)
                m_shared->release.acquire();
            m_shared->done = file;
            progress(100 * file / m_files);
        }
        m_shared->stateSaved = true;
        return true;
    }

    void cancel() override { m_shared->cancelled = true; }

private:
    std::shared_ptr<Shared> m_shared;
    int m_files;
    int m_heldFile;
};

CMVSyncProgressDlg *progressWindowOf(QWidget &parent)
{
    return parent.findChild<CMVSyncProgressDlg *>();
}

void clickCancel(CMVSyncProgressDlg &dialog)
{
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
}

// Waits for `condition` while the event loop runs.
template <typename Condition>
bool waitFor(Condition condition, int ms = 10000)
{
    const QDeadlineTimer deadline(ms);
    while (!condition() && !deadline.hasExpired())
        QTest::qWait(5);
    return condition();
}

TEST(SyncProgress, CancelDuringTheThirdFileClosesAtOnceAndLetsThatFileFinish)
{
    auto shared = std::make_shared<FakeSync::Shared>();
    QWidget parent;
    auto *run = new CSyncRun(std::make_unique<FakeSync>(shared, 5, 3), &parent);
    QSignalSpy finished(run, &CSyncRun::finished);

    int progressWhileHeld = -1;
    bool closedWhileHeld = false;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(waitFor([&] { return shared->started == 3; }));
        CMVSyncProgressDlg *dialog = progressWindowOf(parent);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(waitFor([&] { return dialog->progress() == 40; }));
        progressWhileHeld = dialog->progress();
        clickCancel(*dialog);
        closedWhileHeld = !dialog->isVisible() && shared->done == 2;
    });
    runSyncWithProgress(*run, &parent);

    // The window closed while the third file was still in its transfer.
    EXPECT_TRUE(closedWhileHeld);
    EXPECT_EQ(progressWhileHeld, 40);
    EXPECT_TRUE(shared->cancelled);
    EXPECT_EQ(progressWindowOf(parent), nullptr);

    // That transfer finishes; no further file is handled; the state is kept.
    shared->release.release();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(shared->done, 3);
    EXPECT_EQ(shared->started, 3);
    EXPECT_TRUE(shared->stateSaved);
    EXPECT_FALSE(run->isRunning());
}

TEST(SyncProgress, MessagesAfterTheWindowEndedAreDropped)
{
    // A late message from the worker must neither show nor touch a window
    // that has ended, nor one that is gone.
    CMVSyncProgressDlg dialog;
    dialog.open();
    dialog.syncProgress(40);
    EXPECT_EQ(dialog.progress(), 40);
    dialog.reject();
    std::unique_ptr<QThread> worker(QThread::create([&dialog] {
        QMetaObject::invokeMethod(&dialog, [&dialog] { dialog.syncProgress(90); }, Qt::QueuedConnection);
    }));
    worker->start();
    worker->wait();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.progress(), 40);
    EXPECT_FALSE(dialog.isVisible());

    // The window of a whole run is gone by the time the held file reports.
    auto shared = std::make_shared<FakeSync::Shared>();
    QWidget parent;
    CSyncRun run(std::make_unique<FakeSync>(shared, 4, 2));
    QSignalSpy finished(&run, &CSyncRun::finished);
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(waitFor([&] { return shared->started == 2; }));
        clickCancel(*progressWindowOf(parent));
    });
    runSyncWithProgress(run, &parent);
    shared->release.release();
    ASSERT_TRUE(finished.wait(10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(shared->done, 2);
}

TEST(SyncProgress, ClosesWhenTheWorkerEndedBeforeTheWindowShowed)
{
    // A synchronisation that ends at once (no id token) left a window open
    // that nobody would close.
    CMVSyncProgressDlg dialog;
    bool cancelled = false;
    dialog.setSyncObject([&] { cancelled = true; });
    dialog.syncEnded();
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &dialog, &QDialog::reject);
    guard.start(10000);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(guard.isActive());
    // Detached when the worker ended: closing it cancelled nothing.
    EXPECT_FALSE(cancelled);

    // The same through a run whose worker is done before the window shows.
    auto shared = std::make_shared<FakeSync::Shared>();
    QWidget parent;
    CSyncRun run(std::make_unique<FakeSync>(shared, 0, 0));
    QSignalSpy finished(&run, &CSyncRun::finished);
    QTimer::singleShot(10000, &parent, [&] {
        if (CMVSyncProgressDlg *left = progressWindowOf(parent))
            left->reject();
    });
    runSyncWithProgress(run, &parent);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_TRUE(shared->stateSaved);
    EXPECT_FALSE(shared->cancelled);
}

TEST(SyncProgress, EveryWayOfClosingARunningSyncCancelsIt)
{
    CMVSyncProgressDlg dialog;
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    int cancels = 0;
    dialog.setSyncObject([&] { ++cancels; });
    dialog.open();
    dialog.close(); // the window manager's close
    EXPECT_EQ(cancels, 1);
    dialog.open();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(cancels, 2);
    // Once the synchronisation let go, Cancel reaches nothing.
    dialog.open();
    dialog.detach();
    dialog.reject();
    EXPECT_EQ(cancels, 2);
}

} // namespace
