/*
 * Runs the sync client against a scripted fake server to check its handling of answers the real
 * server never gives: names that lead out of the song folder, names the file system cannot take,
 * broken or deeply nested JSON, a download that drops halfway, and the terms refusal. serve starts
 * the fake with the root listing and a body writer: refresh always returns an id token, a GET for
 * a file returns a URL to "/blob", and "/blob" returns the scripted body, so each download takes
 * two requests. SetUp stores a refresh token so the client counts as signed in; the tests then
 * sync the root and check the folder, the summary, the trace and the recorded requests.
 */
#include "cloud/FakeCloud.h"
#include "cloud/MVCloud.h"
#include "cloud/MVDirectorySync.h"
#include "cloud/RefreshTokenStore.h"
#include "platform/Trace.h"
#include "platform/UserPrompt.h"
#include "platform/Version.h"
#include "support/HostileNames.h"
#include "support/TestHome.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

#include <httplib.h>

namespace {

// The client of a fake service that signs in anyone and answers the
// listing and the file bodies as each test scripts them.
class HostileCloudTest : public HomeTest
{
protected:
    void SetUp() override
    {
        songs = home.filePath(QStringLiteral("songs"));
        QDir().mkpath(songs);
        // A stored refresh token makes the client count as signed in; it is sent to the refresh
        // endpoint as "refresh".
        tokens.store(QStringLiteral("refresh"));
        QDir().mkpath(home.documents());
        setTraceForcedOn(true);
        QFile::remove(traceFilePath());
    }
    void TearDown() override { setTraceForcedOn(false); }

    // Starts the fake: `listing` for the root's listing, `blob` for every
    // file body.
    void serve(std::string listing, std::function<void(httplib::Response &)> blob)
    {
        // listing and blob are captured by copy; `fake` is reached through `this`, so the blob URL
        // uses the bound port.
        fake = std::make_unique<CFakeCloud>([this, listing, blob](const httplib::Request &request,
                                                                  httplib::Response &response) {
            const std::string &path = request.path;
            if (path.ends_with("/oauth/refresh"))
                response.set_content(R"({"id_token":"a.eyJuYW1lIjoiQW5uIiwiZW1haWwiOiJhbm5AZXhhbXBsZS5vcmcifQ.c"})",
                                     "application/json");
            else if (path.ends_with("/api/files"))
                response.set_content(listing, "application/json");
            else if (path.find("/api/file/") != std::string::npos && request.method == "GET")
                response.set_content(fake->origin().toStdString() + "/blob", "text/plain");
            else if (path == "/blob")
                blob(response);
            else
                response.status = 404;
        });
        // The client is created after the fake so its base URL points at the bound port.
        cloud = std::make_unique<MVCloud>(tokens);
        cloud->setBaseUrl(fake->baseUrl());
        cloud->setSongDirectory(songs);
    }

    bool syncRoot()
    {
        MVDirectorySync sync(*cloud, songs, true);
        return sync.sync();
    }

    QString trace() const { return QString::fromUtf8(readAll(traceFilePath())); }

    QString songs;
    CSettingsTokenStore tokens;
    std::unique_ptr<CFakeCloud> fake;
    std::unique_ptr<MVCloud> cloud;
};

std::string entry(const std::string &name, bool isDir = false, const std::string &mode = "")
{
    // The name is put in without JSON escaping, so a caller's backslash sequences arrive as JSON
    // escapes; each entry has size 5, a fixed time and a quoted all-zero etag.
    return R"({"name":")" + name + R"(","isDir":)" + (isDir ? "true" : "false") + R"(,"mode":")" + mode
           + R"(","size":5,"modified":1700000000,"etag":"\"00000000000000000000000000000000\""})";
}

} // namespace

// A listing could name a path outside the song folder, and the download,
// deletion or folder removal of that entry then reached it.
TEST_F(HostileCloudTest, NamesThatLeaveTheFolderAreRefusedAndSkipped)
{
    // A file and a folder beside the song folder serve as targets that a bad name could reach.
    home.writeFile(QStringLiteral("outside.pro"), "keep me");
    QDir().mkpath(home.filePath(QStringLiteral("victim")));
    // Eight bad names and one plain one; the "a\\\\b.pro" literal reaches the client as a name
    // with one backslash.
    serve("[" + entry("../outside.pro") + "," + entry("/etc/passwd") + "," + entry("a\\\\b.pro") + ","
              + entry("bad\\u0001.pro") + "," + entry("..") + "," + entry("C:evil.pro") + ","
              + entry("../victim", true, "trashed") + "," + entry("..", true) + "," + entry("good.pro") + "]",
          [](httplib::Response &response) { response.set_content("hello", "text/plain"); });
    ASSERT_TRUE(syncRoot());
    // Only good.pro is created, and no folder appears.
    EXPECT_EQ(QDir(songs).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"good.pro"});
    EXPECT_EQ(readAll(home.filePath(QStringLiteral("outside.pro"))), "keep me");
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral("victim"))).exists());
    EXPECT_EQ(trace().count(QStringLiteral("Refused name from the listing")), 8);
    // The control character is traced as '?', and the line ends right after the name.
    EXPECT_TRUE(trace().contains(QStringLiteral("Refused name from the listing: bad?.pro\n")));
}

// Whatever names the listing holds, a song lands only directly in the song
// folder under a name the file system takes: a name of 300 bytes was taken,
// never downloaded, and reported as a failure at every synchronisation.
TEST_F(HostileCloudTest, EveryNameOfTheListingIsAPlainFileOrRefused)
{
    QJsonArray listing;
    for (const HostileName &hostile : hostileNames()) {
        // Each name is listed twice, once as a file and once as a folder.
        for (const bool isDir : {false, true})
            listing.append(QJsonObject{{"name", hostile.text()}, {"isDir", isDir}, {"size", 5},
                                       {"modified", 1700000000}, {"etag", "\"00000000000000000000000000000000\""}});
    }
    serve(QJsonDocument(listing).toJson(QJsonDocument::Compact).toStdString(),
          [](httplib::Response &response) { response.set_content("hello", "text/plain"); });
    MVDirectorySync sync(*cloud, songs, true);
    ASSERT_TRUE(sync.sync());
    // Refused names do not count as failures, so the summary has no failures.
    EXPECT_TRUE(sync.summary().failed.isEmpty()) << qPrintable(sync.summary().failed.join(u' '));
    QDir folder(songs);
    // Whatever does get created in the folder must be a plain file name.
    for (const QString &name : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (name != QLatin1String(".sync")) {
            EXPECT_TRUE(isPlainFileName(name)) << qPrintable(name);
        }
    }
    // None of these paths above the song folder may exist after the sync.
    for (const char *outside : {"/../x", "/../../x", "/../..\\..\\x"})
        EXPECT_FALSE(QFileInfo::exists(songs + outside)) << outside;
}

TEST_F(HostileCloudTest, BrokenListingFailsTheSyncAndWritesNothing)
{
    // The four listings are cut off, an object instead of an array, not JSON, and empty.
    for (const std::string listing : {"[{\"name\": ", "{\"name\":\"x\"}", "not json", ""}) {
        serve(listing, [](httplib::Response &) {});
        home.writeFile(QStringLiteral("songs/mine.pro"), "mine");
        EXPECT_FALSE(syncRoot()) << listing;
        // A failed listing writes no state file.
        EXPECT_FALSE(QFile::exists(songs + QStringLiteral("/.sync")));
        // Stopping this fake before the next serve call leaves only one server running at a time.
        fake.reset();
    }
    // Members of the wrong type are read as empty, never thrown out of the parser.
    serve(R"([{"name":5,"isDir":"yes"},{"name":"odd.pro","size":"big","modified":1e300,"etag":7}, 3])",
          [](httplib::Response &response) { response.set_content("odd", "text/plain"); });
    // Members of the wrong type and the stray 3 do not stop odd.pro from being downloaded.
    EXPECT_TRUE(syncRoot());
    EXPECT_EQ(readAll(songs + QStringLiteral("/odd.pro")), "odd");
}

// A listing nested deeper than the JSON reader allows made the reader
// throw, and the synchronisation ended the program.
TEST_F(HostileCloudTest, DeeplyNestedListingFailsTheSync)
{
    // 5000 open brackets, alone or followed by one entry, go deeper than the JSON reader allows.
    for (const std::string &listing : {std::string(5000, '['), std::string(5000, '[') + "{\"name\":\"x.pro\"}"}) {
        serve(listing, [](httplib::Response &) {});
        home.writeFile(QStringLiteral("songs/mine.pro"), "mine");
        EXPECT_FALSE(syncRoot());
        // The local file survives the failed sync unchanged.
        EXPECT_EQ(readAll(songs + QStringLiteral("/mine.pro")), "mine");
        fake.reset();
    }
}

// A download broken after the 200 answer left a partial song in place of
// the good one.
TEST_F(HostileCloudTest, DroppedDownloadLeavesTheOldSongWhole)
{
    const QString path = home.writeFile(QStringLiteral("songs/good.pro"), "the whole old song");
    // The local time is set earlier than the listing's 1700000000, and good.pro is expected to be
    // downloaded.
    setFileModified(path, 1600000000);
    serve("[" + entry("good.pro") + "]", [](httplib::Response &response) {
        // The body announces 1000 bytes but sends only 7 before the provider returns false.
        response.set_content_provider(1000, "text/plain", [](size_t offset, size_t, httplib::DataSink &sink) {
            if (offset > 0)
                return false; // the connection drops after the first part
            sink.write("partial", 7);
            return true;
        });
    });
    MVDirectorySync sync(*cloud, songs, true);
    // A broken download does not fail the whole sync; it shows up in the summary instead.
    ASSERT_TRUE(sync.sync());
    EXPECT_EQ(sync.summary().failed, QStringList{"good.pro"}) << "told, and tried again next time";
    EXPECT_EQ(readAll(path), "the whole old song");
    // No temporary or partial file is left next to the song.
    EXPECT_EQ(QDir(songs).entryList(QDir::Files), QStringList{"good.pro"}) << "no temporary file left behind";
    EXPECT_TRUE(trace().contains(QStringLiteral("Could not download response")));
}

TEST_F(HostileCloudTest, RequestsCarryAgentTokenAndCompactJson)
{
    serve("[]", [](httplib::Response &) {});
    // This call sends the first request, a POST of the refresh token.
    EXPECT_FALSE(cloud->refreshIdToken().isEmpty());
    EXPECT_EQ(cloud->userName(), "Ann");
    EXPECT_EQ(cloud->userEmail(), "ann@example.org");
    SyncFileMap files;
    QStringList folders;
    EXPECT_EQ(cloud->listFiles(QStringLiteral("id-token"), QString(), &files, &folders), 200);
    const auto seen = fake->requests();
    // The name and e-mail calls added no requests: only the refresh and the listing reached the
    // fake.
    ASSERT_EQ(seen.size(), 2u);
    // The agent string is built from the program's version and the system's product name.
    const std::string agent = QStringLiteral("Melvane %1 %2").arg(getVersionString(), QSysInfo::prettyProductName()).toStdString();
    EXPECT_EQ(seen[0].userAgent, agent);
    EXPECT_EQ(seen[0].method, "POST");
    // The JSON body is compact and ends with a newline.
    EXPECT_EQ(seen[0].body, "{\"token\":\"refresh\"}\n");
    EXPECT_EQ(seen[0].contentType, "application/json");
    // The refresh request carries no Authorization header; the listing carries the id token as a
    // Bearer token.
    EXPECT_EQ(seen[0].authorization, "");
    EXPECT_EQ(seen[1].path, "/melvane/cloud/api/files");
    EXPECT_EQ(seen[1].authorization, "Bearer id-token");
    EXPECT_FALSE(trace().contains(QStringLiteral("refresh\""))) << "the refresh token never goes into the trace";
}

TEST_F(HostileCloudTest, TermsNotAcceptedOpensThePageAndAsksFirst)
{
    fake = std::make_unique<CFakeCloud>([](const httplib::Request &request, httplib::Response &response) {
        if (request.path.ends_with("/oauth/refresh"))
            response.set_content(R"({"id_token":"x"})", "application/json");
        else if (request.path.ends_with("/api/files")) {
            // Status 412 with the body "cloud/terms" stands for terms that are not yet accepted.
            response.status = 412;
            response.set_content("cloud/terms", "text/plain");
        } else
            response.status = 200;
    });
    cloud = std::make_unique<MVCloud>(tokens);
    cloud->setBaseUrl(fake->baseUrl());
    cloud->setSongDirectory(songs);
    QUrl opened;
    QObject::connect(cloud.get(), &MVCloud::termsPageRequested, [&opened](const QUrl &page) { opened = page; });
    RecordingUserPrompt prompt;
    prompt.answers = {UserPrompt::Answer::Ok};
    EXPECT_FALSE(syncRoot());
    // The client opens the terms page on the server's origin.
    EXPECT_EQ(opened.toString(), fake->origin() + QStringLiteral("/melvane/cloud/terms"));
    EXPECT_EQ(prompt.texts.size(), 1);
    EXPECT_TRUE(prompt.texts.value(0).startsWith(QStringLiteral("Please review our Terms of Services")));
    // After the Ok answer, the last request to reach the fake is acceptToS, although the sync
    // itself still fails.
    EXPECT_EQ(fake->requests().back().path, "/melvane/cloud/api/acceptToS");
}
