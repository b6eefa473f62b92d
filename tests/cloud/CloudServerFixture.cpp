#include "cloud/CloudServerFixture.h"

#include "cloud/HttpRequest.h"
#include "cloud/MVDirectorySync.h"
#include "platform/Trace.h"
#include "server/CloudCrypto.h"
#include "server/CloudServer.h"
#include "server/LocalStorage.h"
#include "server/ServerCertificate.h"

#include <QDir>
#include <QFile>

CloudServerTest::CloudServerTest() = default;
CloudServerTest::~CloudServerTest() = default;

void CloudServerTest::SetUp()
{
    const std::string data = home.filePath(QStringLiteral("server")).toStdString();
    QDir().mkpath(QString::fromStdString(data));
    std::string error;
    caFile = home.filePath(QStringLiteral("server/cert.pem"));
    const std::string key = home.filePath(QStringLiteral("server/key.pem")).toStdString();
    ASSERT_TRUE(servercertificate::makeSelfSigned(caFile.toStdString(), key, {"127.0.0.1", "localhost"}, &error)) << error;
    m_storage = CLocalStorage::open(data, &error);
    ASSERT_TRUE(m_storage) << error;
    CCloudUser user;
    user.name = "Ann Player";
    user.email = "ann@example.org";
    user.passwordHash = "unused"; // the tests sign in with codes; a real hash costs a second
    user.termsAccepted = true;
    ASSERT_TRUE(m_storage->addUser(&user));
    userId = user.id;
    CCloudServerOptions options;
    options.dataFolder = data;
    m_server = std::make_unique<CCloudServer>(*m_storage, options);
    ASSERT_TRUE(m_server->bind("127.0.0.1", 0, caFile.toStdString(), key, &error)) << error;
    m_thread = std::thread([this] { m_server->run(); });
    m_server->waitUntilRunning();
    baseUrl = QStringLiteral("https://127.0.0.1:%1/melvane/cloud").arg(m_server->port());
    QDir().mkpath(home.documents());
    setTraceForcedOn(true);
    QFile::remove(traceFilePath());
    ASSERT_TRUE(client().signInWithCode(signInCode()));
}

void CloudServerTest::TearDown()
{
    setTraceForcedOn(false);
    m_clients.clear();
    CHttpRequest::closeConnections();
    if (m_server)
        m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

QString CloudServerTest::signInCode()
{
    const std::string code = cloudcrypto::randomHex(16);
    EXPECT_TRUE(m_storage->addGrant("code", cloudcrypto::toHex(cloudcrypto::sha256(code)), userId, std::time(nullptr) + 300));
    return QString::fromStdString(code);
}

void CloudServerTest::acceptTermsOnServer()
{
    m_storage->setTermsAccepted(userId);
}

QString CloudServerTest::songs(const QString &folder) const
{
    return home.filePath(folder.isEmpty() ? QStringLiteral("songs") : folder);
}

MVCloud &CloudServerTest::client(const QString &folder)
{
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

QString CloudServerTest::put(const QString &relativePath, const QByteArray &bytes, qint32 modified)
{
    const QString path = home.writeFile(relativePath, bytes);
    EXPECT_TRUE(setFileModified(path, modified));
    return path;
}

bool CloudServerTest::syncFolder(const QString &folder)
{
    MVDirectorySync sync(client(folder), songs(folder), true);
    const bool synced = sync.sync();
    const SyncSummary &summary = sync.summary();
    lastSummary = {summary.uploaded, summary.downloaded, summary.deletedLocally, summary.deletedRemotely,
                   summary.conflictCopies};
    return synced;
}

SyncFileMap CloudServerTest::cloudFiles(const QString &folder)
{
    MVCloud &cloud = client();
    SyncFileMap files;
    QStringList folders;
    EXPECT_EQ(cloud.listFiles(cloud.refreshIdToken(), folder, &files, &folders), 200);
    return files;
}

QString CloudServerTest::trace() const
{
    return QString::fromUtf8(readAll(traceFilePath()));
}
