/*
 * Times the cloud client against a real server running in the same process. One shared
 * LocalService starts the server with a signed-in user. The sync benchmark fills both sides with
 * 5,000 identical songs and times repeat synchronisations that should find no work, and the MD5
 * benchmark hashes a 100 MiB file. The service's connections and server are released through
 * atBenchmarksEnd.
 */
#include "BenchMain.h"
#include "TestCloudServer.h"

#include "cloud/HttpRequest.h"
#include "cloud/MVCloud.h"
#include "cloud/MVDirectorySync.h"
#include "cloud/RefreshTokenStore.h"
#include "server/CloudStorage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>


namespace {

std::string fileMd5Of(const QByteArray &bytes)
{
    // Lower-case hex MD5, used as the etag of every cloud entry below.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toStdString();
}

// The real server on a loopback HTTPS port with one signed-in user, kept
// for the whole program.
struct LocalService {
    QTemporaryDir dir;
    // Held by pointer so the end hook can destroy the server before the application object goes.
    std::unique_ptr<CTestCloudServer> server = std::make_unique<CTestCloudServer>();
    CSettingsTokenStore tokens;
    std::unique_ptr<MVCloud> cloud = std::make_unique<MVCloud>(tokens);
    std::int64_t userId = 0;
    CCloudStorage &storage() { return server->storage(); }

    LocalService()
    {
        const CCloudUser user = server->addUser("bench", "bench-password");
        userId = user.id;
        // The user's refresh token is stored, and the client is pointed at the server's address
        // and CA file, so it talks to the local server as that user.
        tokens.store(QString::fromStdString(server->refreshTokenFor(user)));
        cloud->setBaseUrl(QString::fromStdString(server->baseUrl()));
        cloud->setExtraCaFile(QString::fromStdString(server->caFile()));
        // Capturing `this` works because the instance is a function-local static, which outlives
        // the release loop in main. Connections are closed before the server is reset.
        atBenchmarksEnd([this] {
            CHttpRequest::closeConnections();
            server.reset();
        });
    }
};

LocalService &service()
{
    // Built on first use and shared by every benchmark in this file.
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
    // One blob holds the content, and every entry points at its key: 5,000 entries, one stored
    // body.
    auto blob = local.storage().newBlob(local.userId);
    blob->write(content.constData(), std::size_t(content.size()));
    blob->finish();
    const std::string etag = fileMd5Of(content);
    for (int i = 0; i < 5000; ++i) {
        const QString name = QStringLiteral("song%1.pro").arg(i);
        QFile file(songs + u'/' + name);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        file.close();
        // The file on disk and the cloud entry get the same modification value, alongside the same
        // size and etag.
        setFileModified(file.fileName(), 1700000000);
        CCloudEntry entry;
        entry.name = name.toStdString();
        entry.size = content.size();
        entry.modified = 1700000000;
        entry.etag = etag;
        entry.blobKey = blob->blobKey();
        local.storage().commitFile(local.userId, std::string(), entry);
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
        // Any upload or download means this pass had work to do, which is reported as an error
        // rather than a time.
        if (!sync.summary().uploaded.isEmpty() || !sync.summary().downloaded.isEmpty())
            state.SkipWithError("found work to do");
    }
}
// Three iterations, since each one walks all 5,000 files.
BENCHMARK(BM_SyncOfFiveThousandUnchangedFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

// MD5 of a 100 MB file, as the identical-file check reads it.
void BM_Md5OfHundredMegabytes(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.pdf"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // 100 writes of one 1 MiB block make 104,857,600 bytes, the figure reported as bytes processed
    // per iteration.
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
