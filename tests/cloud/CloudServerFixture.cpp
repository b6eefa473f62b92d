/*
 * Starts a fresh test cloud server for each test, adds one user to it and signs a default client
 * in through a one-time code grant, so every test begins signed in. Clients are created lazily,
 * one per song folder below the home, and all share the fixture's token store, so signing in once
 * or calling signInAs affects each of them. The helpers write files with fixed times, run one full
 * synchronisation and copy its summary, list the cloud through the default client, and read the
 * trace file. TearDown releases things in reverse: the clients, then the HTTP connections, then
 * the server.
 */
#include "cloud/CloudServerFixture.h"

#include "cloud/HttpRequest.h"
#include "cloud/MVDirectorySync.h"
#include "platform/Trace.h"
#include "server/CloudCrypto.h"
#include "server/CloudStorage.h"
#include "server/TestCloudServer.h"

#include <QDir>
#include <QFile>

RealCloudTest::RealCloudTest() = default;
RealCloudTest::~RealCloudTest() = default;

void RealCloudTest::SetUp()
{
    m_server = std::make_unique<CTestCloudServer>();
    ASSERT_TRUE(m_server->isRunning());
    userId = m_server->addUser("ann", "secret-password").id; // e-mail ann@example.org
    baseUrl = QString::fromStdString(m_server->baseUrl());
    caFile = QString::fromStdString(m_server->caFile());
    QDir().mkpath(home.documents());
    setTraceForcedOn(true);
    // Removing the old trace file while tracing is forced on means trace() returns only the lines
    // written during this test.
    QFile::remove(traceFilePath());
    // This needs the server running and userId set, because signInCode grants the code to the
    // current user.
    ASSERT_TRUE(client().signInWithCode(signInCode()));
}

void RealCloudTest::TearDown()
{
    setTraceForcedOn(false);
    // The clients go first, then the pooled connections, and the server is stopped last so nothing
    // is still connected to it when it ends.
    m_clients.clear();
    CHttpRequest::closeConnections();
    m_server.reset();
}

QString RealCloudTest::signInCode(std::int64_t user)
{
    // Only the hash of the random code is stored as a grant, valid for 300 seconds of server time;
    // passing user 0 grants it to the fixture's current user.
    const std::string code = cloudcrypto::randomHex(16);
    EXPECT_TRUE(m_server->storage().addGrant(codeGrantKind, cloudcrypto::grantHash(code), user ? user : userId,
                                             m_server->now() + 300, m_server->now()));
    return QString::fromStdString(code);
}

void RealCloudTest::signInAs(const std::string &name, bool termsAccepted)
{
    userId = m_server->addUser(name, "another-password", termsAccepted).id;
    // The refresh token goes straight into the shared store, so every client, whether already
    // created or not, acts as the new user without a sign-in code.
    tokens.store(QString::fromStdString(m_server->refreshTokenFor(*m_server->storage().userById(userId))));
}

void RealCloudTest::acceptTermsOnServer()
{
    m_server->storage().setTermsAccepted(userId);
}

QString RealCloudTest::songs(const QString &folder) const
{
    return home.filePath(folder.isEmpty() ? QStringLiteral("songs") : folder);
}

MVCloud &RealCloudTest::client(const QString &folder)
{
    // operator[] inserts an empty slot the first time a folder is seen, so each folder gets
    // exactly one client, reused for the rest of the test.
    auto &slot = m_clients[folder];
    if (!slot) {
        slot = std::make_unique<MVCloud>(tokens);
        slot->setBaseUrl(baseUrl);
        slot->setExtraCaFile(caFile);
        slot->setSongDirectory(songs(folder));
        QDir().mkpath(songs(folder));
    }
    return *slot;
}

QString RealCloudTest::put(const QString &relativePath, const QByteArray &bytes, qint32 modified)
{
    const QString path = home.writeFile(relativePath, bytes);
    EXPECT_TRUE(setFileModified(path, modified));
    return path;
}

bool RealCloudTest::syncFolder(const QString &folder)
{
    MVDirectorySync sync(client(folder), songs(folder), true);
    const bool synced = sync.sync();
    const SyncSummary &summary = sync.summary();
    // The summary is copied because the sync object, and the summary it owns, are destroyed when
    // this method returns.
    lastSummary = {summary.uploaded, summary.downloaded, summary.deletedLocally, summary.deletedRemotely,
                   summary.conflictCopies, summary.failed};
    return synced;
}

SyncFileMap RealCloudTest::cloudFiles(const QString &folder)
{
    // The listing always goes through the default client, whatever folder is listed; `folder` is
    // the remote folder, and the sub-folder names are thrown away.
    MVCloud &cloud = client();
    SyncFileMap files;
    QStringList folders;
    EXPECT_EQ(cloud.listFiles(cloud.refreshIdToken(), folder, &files, &folders), 200);
    return files;
}

QString RealCloudTest::trace() const
{
    return QString::fromUtf8(readAll(traceFilePath()));
}
