#pragma once

#include "cloud/MVCloud.h"
#include "cloud/RefreshTokenStore.h"
#include "support/TestHome.h"

#include <map>
#include <memory>

class CTestCloudServer;

// The real Melvane Cloud server on a loopback HTTPS port, with a
// certificate of its own that the clients trust as their extra CA file, and
// one signed-in user. Each test gets a fresh server, home and settings.
class RealCloudTest : public HomeTest
{
protected:
    RealCloudTest();
    ~RealCloudTest() override;
    void SetUp() override;
    void TearDown() override;

    // A client whose song folder is `folder` below the home ("" for "songs").
    MVCloud &client(const QString &folder = QString());
    QString songs(const QString &folder = QString()) const;
    // Writes a file below the home with the given modification time.
    QString put(const QString &relativePath, const QByteArray &bytes, qint32 modified);
    // A full synchronisation of a song folder; its summary lands in `lastSummary`.
    bool syncFolder(const QString &folder = QString());
    // The cloud's listing of a folder, as the client reads it.
    SyncFileMap cloudFiles(const QString &folder = QString());
    // The trace written since the test began.
    QString trace() const;
    // Accepts the terms for the user, as the server's page would.
    void acceptTermsOnServer();
    QString signInCode(std::int64_t user = 0);
    // Adds an account and signs the clients in as it.
    void signInAs(const std::string &name, bool termsAccepted);

    QString baseUrl;
    QString caFile;
    std::int64_t userId = 0;
    CSettingsTokenStore tokens;
    struct SummaryCopy {
        QStringList uploaded, downloaded, deletedLocally, deletedRemotely, conflictCopies, failed;
    } lastSummary;

private:
    std::unique_ptr<CTestCloudServer> m_server;
    std::map<QString, std::unique_ptr<MVCloud>> m_clients;
};

// Seconds since 1970 of a fixed past day, so times compare exactly.
constexpr qint32 dayOne = 1700000000;
