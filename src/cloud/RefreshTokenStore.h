#pragma once

#include <QMutex>
#include <QString>

// Where the cloud refresh token is kept between runs. It signs the user in
// for good, so it never goes into the trace and never lies readable by
// other users.
class CRefreshTokenStore
{
public:
    virtual ~CRefreshTokenStore() = default;
    // The stored token, or "" when none is stored.
    virtual QString read() = 0;
    virtual bool store(const QString &token) = 0;
    virtual void remove() = 0;
};

// The value "rt" of the settings file (Base64 of the token's UTF-8), the
// file kept owner-only. For systems without a secret service, and tests.
class CSettingsTokenStore : public CRefreshTokenStore
{
public:
    QString read() override;
    bool store(const QString &token) override;
    void remove() override;
};

// The desktop's secret service; where none runs, the settings file. Each
// call waits for the service in a local event loop, so it works on any
// thread that may run one.
class CKeychainTokenStore : public CRefreshTokenStore
{
public:
    QString read() override;
    bool store(const QString &token) override;
    void remove() override;

private:
    CSettingsTokenStore m_fallback;
};

// Keeps the token of another store in memory. The secret service's jobs may
// run on the application's thread only (run from a synchronisation's worker
// they crashed the program), so only that thread asks the store; other
// threads get the kept copy, which the first read on the application's
// thread fills.
class CCachedTokenStore : public CRefreshTokenStore
{
public:
    // `store` must outlive this object.
    explicit CCachedTokenStore(CRefreshTokenStore &store);

    QString read() override;
    // On the application's thread only, like the sign-in and the sign-off.
    bool store(const QString &token) override;
    void remove() override;

private:
    static bool onApplicationThread();

    CRefreshTokenStore &m_store;
    QMutex m_mutex;
    QString m_token; // guarded by m_mutex
    bool m_known = false; // guarded by m_mutex
};
