#include "BenchMain.h"

#include "cloud/HttpRequest.h"
#include "cloud/MVCloud.h"
#include "cloud/MVDirectorySync.h"
#include "cloud/RefreshTokenStore.h"
#include "server/CloudCrypto.h"
#include "server/CloudServer.h"
#include "server/LocalStorage.h"
#include "server/ServerCertificate.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>
#include <thread>

namespace {

std::string fileMd5Of(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toStdString();
}

// The real server on a loopback HTTPS port with one signed-in user, kept
// for the whole program.
struct LocalService {
    QTemporaryDir dir;
    std::unique_ptr<CLocalStorage> storage;
    std::unique_ptr<CCloudServer> server;
    std::thread thread;
    CSettingsTokenStore tokens;
    std::unique_ptr<MVCloud> cloud;
    std::int64_t userId = 0;

    LocalService()
    {
        const std::string data = dir.filePath(QStringLiteral("server")).toStdString();
        QDir().mkpath(QString::fromStdString(data));
        const std::string cert = data + "/cert.pem", key = data + "/key.pem";
        std::string error;
        servercertificate::makeSelfSigned(cert, key, {"127.0.0.1"}, &error);
        storage = CLocalStorage::open(data, &error);
        CCloudUser user;
        user.name = "bench";
        user.email = "bench@example.org";
        user.passwordHash = "unused";
        user.termsAccepted = true;
        storage->addUser(&user);
        userId = user.id;
        CCloudServerOptions options;
        options.dataFolder = data;
        server = std::make_unique<CCloudServer>(*storage, options);
        server->bind("127.0.0.1", 0, cert, key, &error);
        thread = std::thread([this] { server->run(); });
        server->waitUntilRunning();
        const std::string code = cloudcrypto::randomHex(16);
        storage->addGrant("code", cloudcrypto::toHex(cloudcrypto::sha256(code)), user.id, std::time(nullptr) + 300);
        cloud = std::make_unique<MVCloud>(tokens);
        cloud->setBaseUrl(QStringLiteral("https://127.0.0.1:%1/melvane/cloud").arg(server->port()));
        cloud->setExtraCaFile(QString::fromStdString(cert));
        cloud->signInWithCode(QString::fromStdString(code));
        atBenchmarksEnd([this] {
            CHttpRequest::closeConnections();
            server->stop();
            thread.join();
        });
    }
};

LocalService &service()
{
    static LocalService instance;
    return instance;
}

// A song folder of 5,000 small songs, synchronised once, so every further
// synchronisation finds nothing to do: the scan, the listing, the state file
// and 5,000 decisions.
void BM_SyncOfFiveThousandUnchangedFiles(benchmark::State &state)
{
    LocalService &local = service();
    const QString songs = local.dir.filePath(QStringLiteral("songs"));
    QDir().mkpath(songs);
    // The cloud side is filled through the storage: 5,000 uploads would
    // time the uploads, not the synchronisation.
    const QByteArray content("{title: Song}\n[C]Words\n");
    auto blob = local.storage->newBlob(local.userId);
    blob->write(content.constData(), std::size_t(content.size()));
    blob->finish();
    const std::string etag = fileMd5Of(content);
    for (int i = 0; i < 5000; ++i) {
        const QString name = QStringLiteral("song%1.pro").arg(i);
        QFile file(songs + u'/' + name);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        file.close();
        setFileModified(file.fileName(), 1700000000);
        CCloudEntry entry;
        entry.name = name.toStdString();
        entry.size = content.size();
        entry.modified = 1700000000;
        entry.etag = etag;
        entry.blobKey = blob->blobKey();
        local.storage->commitFile(local.userId, std::string(), entry);
    }
    local.cloud->setSongDirectory(songs);
    {
        MVDirectorySync first(*local.cloud, songs, true);
        if (!first.sync())
            state.SkipWithError("the first synchronisation failed");
    }
    for (auto _ : state) {
        MVDirectorySync sync(*local.cloud, songs, true);
        benchmark::DoNotOptimize(sync.sync());
        if (!sync.summary().uploaded.isEmpty() || !sync.summary().downloaded.isEmpty())
            state.SkipWithError("found work to do");
    }
}
BENCHMARK(BM_SyncOfFiveThousandUnchangedFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

// MD5 of a 100 MB file, as the identical-file check reads it.
void BM_Md5OfHundredMegabytes(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.pdf"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    const QByteArray block(1 << 20, 'x');
    for (int i = 0; i < 100; ++i)
        file.write(block);
    file.close();
    for (auto _ : state)
        benchmark::DoNotOptimize(fileMd5(path));
    state.SetBytesProcessed(state.iterations() * 100 * (1 << 20));
}
BENCHMARK(BM_Md5OfHundredMegabytes)->Unit(benchmark::kMillisecond);

} // namespace
