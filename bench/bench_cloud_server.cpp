#include "TestCloudServer.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

// One server per folder size for the whole run: filling 5,000 entries
// commits 5,000 transactions.
CTestCloudServer &serverWithFolderOf(int fileCount, CCloudUser *user)
{
    static std::map<int, std::pair<std::unique_ptr<CTestCloudServer>, CCloudUser>> servers;
    auto &[server, owner] = servers[fileCount];
    if (!server) {
        // Listing reads only; a memory-backed folder keeps the filling short.
        if (::access("/dev/shm", W_OK) == 0)
            ::setenv("TMPDIR", "/dev/shm", 1);
        server = std::make_unique<CTestCloudServer>();
        owner = server->addUser("bench", "bench password");
        for (int i = 0; i < fileCount; ++i) {
            CCloudEntry entry;
            entry.name = "Song number " + std::to_string(i) + ".pro";
            entry.size = 1000 + i;
            entry.modified = 1700000000 + i;
            entry.etag = "9e107d9d372bb6826bd81d3542a419d6";
            entry.blobKey = "0";
            server->storage().commitFile(owner.id, std::string(), entry);
        }
    }
    *user = owner;
    return *server;
}


// Listing requests a second over one kept-alive HTTPS connection; with
// changeFirst, each listing follows a change to the user's files, so no
// listing written before can be sent again.
void runListings(benchmark::State &state, bool changeFirst)
{
    CCloudUser user;
    CTestCloudServer &server = serverWithFolderOf(int(state.range(0)), &user);
    if (!server.isRunning()) {
        state.SkipWithError("the server did not start");
        return;
    }
    httplib::SSLClient client("127.0.0.1", server.port());
    client.set_ca_cert_path(server.caFile().c_str());
    client.enable_server_certificate_verification(true);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true); // as libcurl does
    const httplib::Headers headers = {{"Authorization", "Bearer " + server.idTokenFor(user)}};
    CCloudEntry changed;
    changed.name = "Setlist.pro";
    changed.etag = "9e107d9d372bb6826bd81d3542a419d6";
    changed.blobKey = "0";
    for (auto _ : state) {
        if (changeFirst) {
            state.PauseTiming();
            ++changed.modified;
            server.storage().commitFile(user.id, std::string(), changed);
            state.ResumeTiming();
        }
        const httplib::Result listing = client.Get("/melvane/cloud/api/files", headers);
        if (!listing || listing->status != 200) {
            state.SkipWithError("the listing failed");
            break;
        }
        benchmark::DoNotOptimize(listing->body.data());
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// Listing requests a second that one client gets from the server on this
// machine, for a folder of 100, 1,000 and 5,000 songs (budget: 500 listings
// a second of a band's song folder). The client runs in the same process
// and shares the two cores.
static void BM_CloudListing(benchmark::State &state)
{
    runListings(state, false);
}
BENCHMARK(BM_CloudListing)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same, each listing right after a change (as during a sync that
// uploads between listings): the listing is read and written anew.
static void BM_CloudListingAfterChange(benchmark::State &state)
{
    runListings(state, true);
}
BENCHMARK(BM_CloudListingAfterChange)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
