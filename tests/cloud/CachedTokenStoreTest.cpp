/*
 * Checks that CCachedTokenStore answers worker-thread reads with a token it already keeps, and
 * asks the wrapped store only on the application's thread. CountingStore records each read and
 * whether it ran off that thread; readOnWorker runs one read on a fresh thread and waits for it.
 */
#include "cloud/RefreshTokenStore.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

// Counts which threads ask it, as the desktop's secret store would mind.
class CountingStore : public CRefreshTokenStore
{
public:
    QString read() override
    {
        ++reads;
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++readsOffThread;
        return token;
    }
    bool store(const QString &value) override
    {
        token = value;
        return true;
    }
    void remove() override { token.clear(); }

    QString token;
    // Atomic because read can run on a worker thread while the test thread reads the counts
    // afterwards.
    std::atomic_int reads = 0;
    std::atomic_int readsOffThread = 0;
};

QString readOnWorker(CRefreshTokenStore &store)
{
    QString token;
    std::unique_ptr<QThread> worker(QThread::create([&] { token = store.read(); }));
    worker->start();
    // Waiting before returning ensures the read has finished and that the by-reference capture of
    // token is still valid.
    worker->wait();
    return token;
}

// The secret store's jobs crashed the program when the synchronisation's
// worker asked for the token: only the application's thread may ask.
TEST(CachedTokenStore, WorkersGetTheKeptTokenAndNeverAskTheStore)
{
    CountingStore keychain;
    keychain.token = QStringLiteral("refresh-1");
    CCachedTokenStore tokens(keychain);

    EXPECT_EQ(readOnWorker(tokens), QString()) << "nothing kept yet: signed out for the worker";
    // The first read on the application's thread fetches from the store and keeps the result.
    // Later reads on either thread use the kept token, so the store sees only one read.
    EXPECT_EQ(tokens.read(), QStringLiteral("refresh-1"));
    EXPECT_EQ(readOnWorker(tokens), QStringLiteral("refresh-1"));
    EXPECT_EQ(tokens.read(), QStringLiteral("refresh-1"));
    EXPECT_EQ(keychain.reads, 1);
    EXPECT_EQ(keychain.readsOffThread, 0);

    // store writes through to the wrapped store and updates the kept token; remove clears it.
    ASSERT_TRUE(tokens.store(QStringLiteral("refresh-2")));
    EXPECT_EQ(keychain.token, QStringLiteral("refresh-2"));
    EXPECT_EQ(readOnWorker(tokens), QStringLiteral("refresh-2"));
    tokens.remove();
    EXPECT_EQ(readOnWorker(tokens), QString());
    EXPECT_EQ(keychain.readsOffThread, 0);
}

} // namespace
