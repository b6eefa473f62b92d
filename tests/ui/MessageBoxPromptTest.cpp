#include "ui/MessageBoxPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

// The synchronisation asks its terms question on its worker thread; a
// message box made there is a widget off the window thread and crashed.
TEST(MessageBoxPrompt, AQuestionFromAWorkerShowsOnTheWindowThread)
{
    MessageBoxPrompt prompt;
    std::atomic<int> answer = -1;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        answer = int(prompt.message(QStringLiteral("Accept the terms?"), UserPrompt::Icon::Warning,
                                    UserPrompt::Buttons::OkCancel));
    }));
    // The box runs its own loop on this thread; the timer answers it there.
    QString shownText;
    bool onWindowThread = false;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        answerer.stop();
        shownText = box->text();
        onWindowThread = box->thread() == qApp->thread();
        box->button(QMessageBox::Cancel)->click();
    });
    answerer.start(10);
    worker->start();
    const QDeadlineTimer deadline(10000);
    while (!worker->isFinished() && !deadline.hasExpired())
        QTest::qWait(10);

    ASSERT_TRUE(worker->wait(1000));
    EXPECT_EQ(shownText, QStringLiteral("Accept the terms?"));
    EXPECT_TRUE(onWindowThread);
    EXPECT_EQ(answer, int(UserPrompt::Answer::Cancel));
}

} // namespace
