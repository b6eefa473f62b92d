/*
 * Drives a CTestCloudServer over real HTTPS and checks the cloud protocol end to end: sign-in and
 * token exchange, terms of service, two-step uploads, listings, signed download URLs, folders,
 * deletion, name checks and separation between users. gtest builds a fresh fixture, and so a fresh
 * server, for each test. The helpers send the bearer token only to the API; the upload and
 * download URLs that the API hands out are then used without one. Some tests move the server clock
 * forward to reach expiry times.
 */
#include "TestCloudServer.h"

#include "server/CloudCrypto.h"
#include "server/LocalStorage.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <memory>

namespace {

// One HTTPS client that trusts the test server's certificate.
class CloudServerTest : public ::testing::Test
{
protected:
    // Each call opens a new client that checks the server certificate against the test CA file.
    // Tests take one per request, or keep one across several.
    std::unique_ptr<httplib::SSLClient> client()
    {
        auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", server.port());
        c->set_ca_cert_path(server.caFile().c_str());
        c->enable_server_certificate_verification(true);
        return c;
    }

    static httplib::Headers bearer(const std::string &token) { return {{"Authorization", "Bearer " + token}}; }

    // Parse errors are ignored. On bad or empty text the result stays null, so reading a field
    // yields an empty string or zero, which the assertions then catch.
    static Json::Value parse(const std::string &text)
    {
        Json::Value value;
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        reader->parse(text.data(), text.data() + text.size(), &value, &errors);
        return value;
    }

    // Path and query of a full URL this server handed out.
    std::string localPart(const std::string &url)
    {
        // The URL must begin with the origin followed by "/". Dropping the origin leaves the path
        // and query, which the local client can request.
        EXPECT_EQ(url.rfind(server.origin() + "/", 0), 0u) << url;
        return url.substr(server.origin().size());
    }

    // An empty folder lists the root. Otherwise "/" plus the folder is appended, so "Rock" lists
    // /files/Rock.
    httplib::Result list(const std::string &token, const std::string &folder = std::string())
    {
        return client()->Get(("/melvane/cloud/api/files" + (folder.empty() ? "" : "/" + folder)).c_str(), bearer(token));
    }

    // Both steps of an upload; the status of the second.
    int upload(const std::string &token, const std::string &address, const std::string &bytes, std::int64_t modified)
    {
        auto c = client();
        // The address is the escaped name, then "/" and the folder. Time and size go in the query,
        // and the server binds them into the returned upload URL.
        const std::string path = "/melvane/cloud/api/file/" + address + "?lastModified=" + std::to_string(modified)
            + "&fileSize=" + std::to_string(bytes.size());
        // The first PUT has an empty body, and its answer body is the upload URL.
        const httplib::Result ticket = c->Put(path.c_str(), bearer(token), std::string(), "");
        // A refusal at this step, such as 412, 400 or 413, is returned unchanged. 0 means there
        // was no response at all.
        if (!ticket || ticket->status != 200)
            return ticket ? ticket->status : 0;
        // The bytes go to the handed-out URL without a bearer token.
        const httplib::Result put = c->Put(localPart(ticket->body).c_str(), bytes, "application/octet-stream");
        return put ? put->status : 0;
    }

    std::string downloadUrl(const std::string &token, const std::string &address)
    {
        // With noredirect=true the signed URL comes back as a 200 body instead of a 302 Location.
        const httplib::Result answer =
            client()->Get(("/melvane/cloud/api/file/" + address + "?noredirect=true").c_str(), bearer(token));
        // On failure this returns an empty string, which then fails the origin check in localPart.
        return answer && answer->status == 200 ? answer->body : std::string();
    }

    CTestCloudServer server;
};

TEST_F(CloudServerTest, SignInPageRedirectsWithACodeThatBecomesRefreshAndIdTokens)
{
    const CCloudUser alice = server.addUser("alice", "correct horse");
    const std::string redirect = server.baseUrl() + "/winlogon";
    auto c = client();

    // The form needs both lang and redirect_uri.
    const httplib::Result page = c->Get(("/melvane/cloud/oauth/login?lang=en&redirect_uri=" + redirect).c_str());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<form method=\"post\""), std::string::npos);

    // A correct sign-in answers 302 to the redirect with a code appended as the query.
    const httplib::Result signedIn = c->Post("/melvane/cloud/oauth/login",
        httplib::Params{{"name", "alice"}, {"password", "correct horse"}, {"redirect_uri", redirect}});
    ASSERT_TRUE(signedIn);
    ASSERT_EQ(signedIn->status, 302);
    const std::string location = signedIn->get_header_value("Location");
    ASSERT_EQ(location.rfind(redirect + "?code=", 0), 0u) << location;
    // This takes everything after "code=", so the code must be the last parameter.
    const std::string code = location.substr(location.find("code=") + 5);

    // The state field is sent along with the code.
    const std::string exchange = "{\"code\":\"" + code + "\",\"state\":\"windows\"}\n";
    const httplib::Result refresh = c->Post("/melvane/cloud/oauth/code", exchange, "application/json");
    ASSERT_TRUE(refresh);
    ASSERT_EQ(refresh->status, 200);
    const std::string refreshToken = parse(refresh->body)["refresh_token"].asString();
    ASSERT_FALSE(refreshToken.empty());

    // A code is good for one exchange only.
    const httplib::Result again = c->Post("/melvane/cloud/oauth/code", exchange, "application/json");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 400);
    EXPECT_TRUE(parse(again->body)["refresh_token"].isNull());

    // The refresh token is exchanged for an id token.
    const httplib::Result id = c->Post("/melvane/cloud/oauth/refresh", "{\"token\":\"" + refreshToken + "\"}\n",
                                       "application/json");
    ASSERT_TRUE(id);
    ASSERT_EQ(id->status, 200);
    const std::string idToken = parse(id->body)["id_token"].asString();
    // The middle of the three dot-separated parts is the payload. For "h.p.s" the dots are at 1
    // and 3, so substr(2, 1) gives "p".
    const std::string payloadPart = idToken.substr(idToken.find('.') + 1, idToken.rfind('.') - idToken.find('.') - 1);
    std::string payload;
    ASSERT_TRUE(cloudcrypto::base64UrlDecode(payloadPart, &payload));
    EXPECT_EQ(parse(payload)["name"].asString(), "alice");
    EXPECT_EQ(parse(payload)["email"].asString(), alice.email);

    const httplib::Result listing = list(idToken);
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->status, 200);
    // A new user's root listing is an empty JSON array.
    EXPECT_EQ(listing->body, "[]");
}

TEST_F(CloudServerTest, WrongPasswordOrUnknownUserGetsTheFormAgainWithoutACode)
{
    server.addUser("alice", "correct horse");
    const std::string redirect = server.baseUrl() + "/winlogon";
    const struct
    {
        const char *name;
        const char *password;
    } attempts[] = {{"alice", "wrong horse"}, {"alice", ""}, {"mallory", "correct horse"}, {"<b>x</b>\"", "x"}};
    for (const auto &attempt : attempts) {
        const httplib::Result answer = client()->Post("/melvane/cloud/oauth/login",
            httplib::Params{{"name", attempt.name}, {"password", attempt.password}, {"redirect_uri", redirect}});
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 401) << attempt.name;
        EXPECT_FALSE(answer->has_header("Location"));
        EXPECT_EQ(answer->body.find("<b>"), std::string::npos) << "the echoed name must be escaped";
    }
}

TEST_F(CloudServerTest, SignInSendsCodesOnlyBackToTheProgram)
{
    server.addUser("alice", "correct horse");
    const std::string own = server.baseUrl() + "/winlogon";
    const struct
    {
        std::string redirect;
        bool allowed;
    } cases[] = {
        {own, true},
        {"mvcloudoauth:signin", true},
        {"http://127.0.0.1:5555/done", true},
        {"https://evil.example/melvane/cloud/winlogon", false},
        {"https://127.0.0.1:1@evil.example/melvane/cloud/winlogon", false},
        {"https://127.0.0.1.evil.example/melvane/cloud/winlogon", false},
        {"https://localhost.evil.example/", false},
        {"javascript:alert(1)", false},
        {"mvcloudoauth:\"><script>", false},
        {"", false},
    };
    for (const auto &test : cases) {
        const httplib::Result page = client()->Get("/melvane/cloud/oauth/login",
                                                   httplib::Params{{"lang", "en"}, {"redirect_uri", test.redirect}},
                                                   httplib::Headers());
        ASSERT_TRUE(page);
        // A refused redirect fails both the form and the sign-in with 400, and then no Location
        // header is sent.
        EXPECT_EQ(page->status, test.allowed ? 200 : 400) << test.redirect;
        const httplib::Result post = client()->Post("/melvane/cloud/oauth/login",
            httplib::Params{{"name", "alice"}, {"password", "correct horse"}, {"redirect_uri", test.redirect}});
        ASSERT_TRUE(post);
        EXPECT_EQ(post->status, test.allowed ? 302 : 400) << test.redirect;
        EXPECT_EQ(post->has_header("Location"), test.allowed) << test.redirect;
    }
}

TEST_F(CloudServerTest, ExpiredOrForgedTokensAndCodesAreRefused)
{
    const CCloudUser alice = server.addUser("alice", "correct horse");
    const std::string token = server.idTokenFor(alice);
    ASSERT_EQ(list(token)->status, 200);

    std::string forged = token;
    // This flips one bit of the third character after the first dot, inside the payload, while the
    // old signature stays.
    forged[forged.find('.') + 3] ^= 1; // the payload, signature unchanged
    const std::string header = cloudcrypto::base64UrlEncode(R"({"alg":"none","typ":"JWT"})");
    // The header is swapped for alg none and the signature is emptied. For "h.p.s", substr(1, 2)
    // is ".p", giving "H.p.".
    const std::string unsigned_ = header + token.substr(token.find('.'), token.rfind('.') - token.find('.')) + ".";
    // The cases also include a token with its signature cut off, three junk parts, and an empty
    // token.
    for (const std::string &bad : {forged, unsigned_, token.substr(0, token.rfind('.')), std::string("x.y.z"),
                                   std::string()}) {
        const httplib::Result answer = list(bad);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 401) << bad;
    }
    // A request with no Authorization header at all gets 401.
    EXPECT_EQ(client()->Get("/melvane/cloud/api/files")->status, 401);

    // An unknown refresh token gives 401 and an empty id_token.
    const httplib::Result badRefresh = client()->Post("/melvane/cloud/oauth/refresh", "{\"token\":\"nope\"}", "application/json");
    EXPECT_EQ(badRefresh->status, 401);
    EXPECT_EQ(parse(badRefresh->body)["id_token"].asString(), "");

    // 3601 seconds later the same id token is refused, so tokens live no longer than that.
    server.advanceClock(3601);
    EXPECT_EQ(list(token)->status, 401);
}

TEST_F(CloudServerTest, AnUnusedCodeExpires)
{
    server.addUser("alice", "correct horse");
    const httplib::Result signedIn = client()->Post("/melvane/cloud/oauth/login",
        httplib::Params{{"name", "alice"}, {"password", "correct horse"}, {"redirect_uri", "mvcloudoauth:x"}});
    ASSERT_EQ(signedIn->status, 302);
    const std::string location = signedIn->get_header_value("Location");
    const std::string code = location.substr(location.find("code=") + 5);
    // 301 seconds after issue an unused code is refused.
    server.advanceClock(301);
    EXPECT_EQ(client()->Post("/melvane/cloud/oauth/code", "{\"code\":\"" + code + "\"}", "application/json")->status, 400);
}

TEST_F(CloudServerTest, FilesWaitForTheTermsOfServiceUntilAccepted)
{
    // Judging by the 412 answers below, the third argument false leaves bob with the terms not yet
    // accepted.
    const CCloudUser bob = server.addUser("bob", "correct horse", false);
    const std::string token = server.idTokenFor(bob);
    const httplib::Result first = list(token);
    EXPECT_EQ(first->status, 412);
    // The 412 body names the terms path, and that page is readable without a token.
    EXPECT_EQ(first->body, "cloud/terms");
    EXPECT_EQ(upload(token, "a.pro", "x", 1), 412);
    EXPECT_EQ(client()->Get("/melvane/cloud/terms")->status, 200);

    // Acceptance is a PUT with an empty body. After it, both listing and upload work.
    const httplib::Result accept = client()->Put("/melvane/cloud/api/acceptToS", bearer(token), std::string(), "");
    EXPECT_EQ(accept->status, 200);
    EXPECT_EQ(list(token)->status, 200);
    EXPECT_EQ(upload(token, "a.pro", "x", 1), 200);
}

TEST_F(CloudServerTest, UploadListAndDownloadKeepEveryByteWithEtagSizeAndTime)
{
    const CCloudUser alice = server.addUser("alice", "correct horse");
    const std::string token = server.idTokenFor(alice);
    const std::string fox = "The quick brown fox jumps over the lazy dog";
    std::string binary;
    // The pattern i*7 plus i/256 runs through every byte value, including zero, and shifts each
    // 256-byte block, so a lost, reordered or altered byte changes the content.
    for (int i = 0; i < 300000; ++i)
        binary += char((i * 7 + i / 256) & 0xff);

    ASSERT_EQ(upload(token, "Fox.pro", fox, 1700000000), 200);
    // "%20" decodes to a space. The file lands in folder Rock, which the upload creates.
    ASSERT_EQ(upload(token, "Fox%20Live.pdf/Rock", binary, 1700000123), 200);

    const Json::Value root = parse(list(token)->body);
    ASSERT_EQ(root.size(), 2u);
    // Folders are listed before files.
    EXPECT_EQ(root[0]["name"].asString(), "Rock");
    EXPECT_TRUE(root[0]["isDir"].asBool());
    EXPECT_EQ(root[1]["name"].asString(), "Fox.pro");
    EXPECT_FALSE(root[1]["isDir"].asBool());
    // The etag is 32 hex digits in quotes, fixed by the content alone, so it can be a constant
    // here.
    EXPECT_EQ(root[1]["etag"].asString(), "\"9e107d9d372bb6826bd81d3542a419d6\"");
    EXPECT_EQ(root[1]["size"].asInt64(), std::int64_t(fox.size()));
    EXPECT_EQ(root[1]["modified"].asInt64(), 1700000000);

    const Json::Value rock = parse(list(token, "Rock")->body);
    ASSERT_EQ(rock.size(), 1u);
    EXPECT_EQ(rock[0]["name"].asString(), "Fox Live.pdf");
    EXPECT_EQ(rock[0]["size"].asInt64(), 300000);
    EXPECT_EQ(rock[0]["modified"].asInt64(), 1700000123);

    const std::string url = downloadUrl(token, "Fox%20Live.pdf/Rock");
    ASSERT_FALSE(url.empty());
    const httplib::Result bytes = client()->Get(localPart(url).c_str()); // no bearer: the URL is the permission
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->status, 200);
    EXPECT_TRUE(bytes->body == binary) << "downloaded " << bytes->body.size() << " bytes";

    // Without noredirect the same file is a redirect to a signed URL.
    const httplib::Result redirect = client()->Get("/melvane/cloud/api/file/Fox.pro", bearer(token));
    EXPECT_EQ(redirect->status, 302);
    // The redirect points under baseUrl plus "/blob/", the same signed URL form.
    EXPECT_EQ(redirect->get_header_value("Location").rfind(server.baseUrl() + "/blob/", 0), 0u);

    // A zero-byte file is a file too.
    ASSERT_EQ(upload(token, "Empty.pro", std::string(), 5), 200);
    const std::string emptyUrl = downloadUrl(token, "Empty.pro");
    EXPECT_EQ(client()->Get(localPart(emptyUrl).c_str())->body, "");
}

TEST_F(CloudServerTest, TheListingSpellsEveryAllowedNameAsValidJson)
{
    const std::string token = server.idTokenFor(server.addUser("alice", "correct horse"));
    const std::string names[] = {"Say \"Hi\".pro", "Ünïcödé – Lied 🎸.pro", "a'b&c<d>.pro", "50% {live}.pro"};
    for (const std::string &name : names) {
        std::string encoded;
        // Every byte is percent-encoded, so quotes, ampersands and multi-byte characters reach the
        // server unchanged. For example, 'a' becomes "%61".
        for (unsigned char c : name) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            encoded += hex;
        }
        ASSERT_EQ(upload(token, encoded, name, 1), 200) << name;
    }
    const Json::Value root = parse(list(token)->body);
    ASSERT_EQ(root.size(), std::size(names));
    std::set<std::string> listed;
    for (const Json::Value &entry : root)
        listed.insert(entry["name"].asString());
    // Comparing sets ignores the order of the listing.
    EXPECT_EQ(listed, std::set<std::string>(std::begin(names), std::end(names)));
}

TEST_F(CloudServerTest, AnUploadBrokenOffKeepsTheOldContentAndLeavesNoBytesBehind)
{
    const CCloudUser alice = server.addUser("alice", "correct horse");
    const std::string token = server.idTokenFor(alice);
    ASSERT_EQ(upload(token, "a.pro", "old content", 1), 200);
    const httplib::Result ticket =
        client()->Put("/melvane/cloud/api/file/a.pro?lastModified=2&fileSize=200000", bearer(token), std::string(), "");
    ASSERT_EQ(ticket->status, 200);
    const std::string half(100000, 'n');
    // The declared length is 200000, but the provider writes 100000 bytes and then returns false
    // on its next call, which aborts the request.
    const httplib::Result broken = client()->Put(
        localPart(ticket->body).c_str(), 200000,
        [&](std::size_t offset, std::size_t, httplib::DataSink &sink) {
            if (offset > 0)
                return false; // the connection drops halfway
            sink.write(half.data(), half.size());
            return true;
        },
        "application/octet-stream");
    // An aborted send either gets no response or a non-200 status.
    EXPECT_TRUE(!broken || broken->status != 200);

    const Json::Value root = parse(list(token)->body);
    ASSERT_EQ(root.size(), 1u);
    // modified still reads 1, so the aborted upload changed nothing.
    EXPECT_EQ(root[0]["modified"].asInt(), 1);
    EXPECT_EQ(client()->Get(localPart(downloadUrl(token, "a.pro")).c_str())->body, "old content");
    // Replacing and deleting leave no orphaned or half-written bytes either.
    ASSERT_EQ(upload(token, "a.pro", "new content", 3), 200);
    ASSERT_EQ(upload(token, "b.pro", "other", 3), 200);
    EXPECT_EQ(client()->Delete("/melvane/cloud/api/file/b.pro", bearer(token))->status, 200);
    const auto blobs = std::filesystem::directory_iterator(server.dataFolder() + "/data/blobs/" + std::to_string(alice.id));
    // After a replace, and an upload then delete of b.pro, exactly one blob remains in the user's
    // folder. Old, partial and deleted blobs are all removed.
    EXPECT_EQ(std::distance(std::filesystem::begin(blobs), std::filesystem::end(blobs)), 1);
}

TEST_F(CloudServerTest, ANameDifferingOnlyInCaseReplacesTheFile)
{
    const std::string token = server.idTokenFor(server.addUser("alice", "correct horse"));
    ASSERT_EQ(upload(token, "Song.pro", "one", 1), 200);
    // Names match without regard to case. The latest spelling and content win, and any spelling
    // finds the file.
    ASSERT_EQ(upload(token, "song.pro", "two!", 2), 200);
    const Json::Value root = parse(list(token)->body);
    ASSERT_EQ(root.size(), 1u);
    EXPECT_EQ(root[0]["name"].asString(), "song.pro");
    EXPECT_EQ(root[0]["size"].asInt(), 4);
    EXPECT_EQ(client()->Get(localPart(downloadUrl(token, "SONG.PRO")).c_str())->body, "two!");
}

TEST_F(CloudServerTest, PreSignedUrlsExpireAndRefuseAnyChange)
{
    const std::string token = server.idTokenFor(server.addUser("alice", "correct horse"));
    ASSERT_EQ(upload(token, "a.pro", "hello", 1), 200);
    const std::string download = localPart(downloadUrl(token, "a.pro"));
    auto c = client();
    const httplib::Result ticket = c->Put("/melvane/cloud/api/file/b.pro?lastModified=7&fileSize=5", bearer(token), std::string(), "");
    ASSERT_EQ(ticket->status, 200);
    const std::string uploadUrl = localPart(ticket->body);

    std::string otherSignature = download;
    // This changes the second-to-last character of the download URL.
    otherSignature[otherSignature.size() - 2] ^= 1;
    std::string otherBlob = download;
    // The digit after "/blob/1/" is swapped between 0 and 1. This assumes alice's id is 1.
    char &keyDigit = otherBlob[otherBlob.find("/blob/1/") + 8];
    keyDigit = keyDigit == '0' ? '1' : '0';
    std::string otherUser = download;
    // The user segment is moved to 2.
    otherUser.replace(otherUser.find("/blob/1/"), 8, "/blob/2/");
    std::string longerLife = download;
    // The first digit of expires becomes 9, a later time that the signature does not cover.
    longerLife.replace(longerLife.find("expires=") + 8, 1, "9");
    for (const std::string &bad : {otherSignature, otherBlob, otherUser, longerLife})
        EXPECT_EQ(c->Get(bad.c_str())->status, 403) << bad;

    // The upload URL fixes the name, time and size it was given for.
    std::string otherTicket = uploadUrl;
    // This flips one bit of the character two places after "/upload/".
    otherTicket[otherTicket.find("/upload/") + 10] ^= 1;
    EXPECT_EQ(c->Put(otherTicket.c_str(), "hello", "application/octet-stream")->status, 403);
    // One byte more or one byte less than the signed fileSize gives 400 and stores nothing.
    EXPECT_EQ(c->Put(uploadUrl.c_str(), "hello!", "application/octet-stream")->status, 400);
    EXPECT_EQ(c->Put(uploadUrl.c_str(), "hell", "application/octet-stream")->status, 400);
    EXPECT_EQ(parse(list(token)->body).size(), 1u) << "a refused upload stores nothing";

    // After 901 seconds both URLs answer 403, so they live less than that.
    server.advanceClock(901);
    EXPECT_EQ(c->Get(download.c_str())->status, 403);
    EXPECT_EQ(c->Put(uploadUrl.c_str(), "hello", "application/octet-stream")->status, 403);
}

TEST_F(CloudServerTest, DeleteRemovesTheFileAndItsBytes)
{
    const std::string token = server.idTokenFor(server.addUser("alice", "correct horse"));
    ASSERT_EQ(upload(token, "a.pro", "hello", 1), 200);
    const std::string download = localPart(downloadUrl(token, "a.pro"));
    auto c = client();
    EXPECT_EQ(c->Delete("/melvane/cloud/api/file/a.pro", bearer(token))->status, 200);
    EXPECT_EQ(list(token)->body, "[]");
    EXPECT_EQ(c->Delete("/melvane/cloud/api/file/a.pro", bearer(token))->status, 404);
    // The signature is still valid here, but the blob is gone, so the answer is 404 rather than
    // 403.
    EXPECT_EQ(c->Get(download.c_str())->status, 404) << "a URL handed out before must not bring it back";
}

TEST_F(CloudServerTest, FoldersAreCreatedTrashedAndBroughtBack)
{
    const std::string token = server.idTokenFor(server.addUser("alice", "correct horse"));
    auto c = client();
    EXPECT_EQ(c->Put("/melvane/cloud/api/folder/Rock", bearer(token), std::string(), "")->status, 200);
    // A folder PUT without a name also answers 200.
    EXPECT_EQ(c->Put("/melvane/cloud/api/folder", bearer(token), std::string(), "")->status, 200);
    ASSERT_EQ(upload(token, "a.pro/Rock", "hello", 1), 200);
    Json::Value root = parse(list(token)->body);
    ASSERT_EQ(root.size(), 1u);
    EXPECT_TRUE(root[0]["isDir"].asBool());
    // A live folder lists with an empty mode.
    EXPECT_EQ(root[0]["mode"].asString(), "");

    EXPECT_EQ(c->Delete("/melvane/cloud/api/folder/Rock", bearer(token))->status, 200);
    root = parse(list(token)->body);
    ASSERT_EQ(root.size(), 1u);
    EXPECT_EQ(root[0]["name"].asString(), "Rock");
    // A trashed folder stays in its parent's listing, marked "trashed", but listing inside it
    // gives 404.
    EXPECT_EQ(root[0]["mode"].asString(), "trashed");
    EXPECT_EQ(list(token, "Rock")->status, 404);

    EXPECT_EQ(c->Put("/melvane/cloud/api/folder/Rock", bearer(token), std::string(), "")->status, 200);
    EXPECT_EQ(parse(list(token)->body)[0]["mode"].asString(), "");
    // Putting the folder again restores it empty; a.pro is not brought back.
    EXPECT_EQ(list(token, "Rock")->body, "[]") << "trashed files stay gone";
}

// A listing kept from an earlier request must never hide a change: every
// kind of change, right after the same folder was listed, shows at once.
TEST_F(CloudServerTest, AListingShowsEachChangeRightAfterTheSameListing)
{
    const std::string token = server.idTokenFor(server.addUser("alice", "correct horse"));
    auto c = client();
    // This yields the names separated by spaces, with trashed folders marked, or the status when
    // the listing fails.
    auto names = [&](const std::string &folder) {
        const httplib::Result answer = list(token, folder);
        if (!answer || answer->status != 200)
            return std::string(answer ? std::to_string(answer->status) : "no answer");
        std::string out;
        for (const Json::Value &entry : parse(answer->body))
            out += entry["name"].asString() + (entry["mode"].asString() == "trashed" ? "(trashed) " : " ");
        return out;
    };
    struct Change
    {
        const char *what;
        std::function<bool()> make;
        const char *root;
        const char *band;
    };
    // Each row expects the state left by the rows before it, so their order matters. "404" means
    // Band does not exist yet or is trashed.
    const Change changes[] = {
        {"upload", [&] { return upload(token, "a.pro", "one", 1) == 200; }, "a.pro ", "404"},
        {"upload into a new folder", [&] { return upload(token, "b.pro/Band", "two", 2) == 200; }, "Band a.pro ", "b.pro "},
        {"replace", [&] { return upload(token, "A.PRO", "three", 3) == 200; }, "Band A.PRO ", "b.pro "},
        {"delete", [&] { return c->Delete("/melvane/cloud/api/file/b.pro/Band", bearer(token))->status == 200; },
         "Band A.PRO ", ""},
        {"trash a folder", [&] { return c->Delete("/melvane/cloud/api/folder/Band", bearer(token))->status == 200; },
         "Band(trashed) A.PRO ", "404"},
        {"bring the folder back",
         [&] { return c->Put("/melvane/cloud/api/folder/Band", bearer(token), std::string(), "")->status == 200; },
         "Band A.PRO ", ""},
    };
    for (const Change &change : changes) {
        // Both folders are listed just before each change, so any listing kept from then would
        // show if it were reused.
        names(std::string());
        names("Band");
        ASSERT_TRUE(change.make()) << change.what;
        EXPECT_EQ(names(std::string()), change.root) << change.what;
        EXPECT_EQ(names("Band"), change.band) << change.what;
    }
}

// Several servers may share one storage: a change made through another one
// shows in this server's next listing of a folder it has listed before.
TEST_F(CloudServerTest, AChangeThroughAnotherServerOnTheSameStorageShowsAtOnce)
{
    const CCloudUser alice = server.addUser("alice", "correct horse");
    const std::string token = server.idTokenFor(alice);
    ASSERT_EQ(upload(token, "a.pro", "one", 1), 200);
    ASSERT_EQ(parse(list(token)->body).size(), 1u);

    std::string error;
    // A second CLocalStorage on the same data folder stands for another server, changing storage
    // without HTTP.
    const std::unique_ptr<CLocalStorage> other = CLocalStorage::open(server.dataFolder() + "/data", &error);
    ASSERT_TRUE(other) << error;
    const std::unique_ptr<CBlobWriter> blob = other->newBlob(alice.id);
    // The blob is written and finished first. commitFile then records it under the root, given as
    // the empty folder string.
    ASSERT_TRUE(blob && blob->write("two", 3) && blob->finish());
    CCloudEntry entry;
    entry.name = "b.pro";
    entry.size = 3;
    entry.modified = 2;
    // Any 32 hex digits are enough here; nothing checks the etag against the content.
    entry.etag = "0123456789abcdef0123456789abcdef";
    entry.blobKey = blob->blobKey();
    ASSERT_TRUE(other->commitFile(alice.id, std::string(), entry));
    const Json::Value root = parse(list(token)->body);
    ASSERT_EQ(root.size(), 2u);
    // b.pro comes after a.pro.
    EXPECT_EQ(root[1]["name"].asString(), "b.pro");

    ASSERT_TRUE(other->removeFile(alice.id, std::string(), "a.pro"));
    EXPECT_EQ(parse(list(token)->body).size(), 1u);
}

TEST_F(CloudServerTest, NamesThatCouldLeaveTheUsersFilesAreRefused)
{
    const std::string token = server.idTokenFor(server.addUser("alice", "correct horse"));
    // Each address is refused with 400 by upload, download and delete alike, never with 404.
    const char *addresses[] = {"..", "../x.pro", "%2E%2E/Rock", ".sync", "a%5Cb.pro", "%01x.pro", "a%7F.pro",
                               "C%3Ax.pro", "x.pro/..", "x.pro/Rock/../..", "x.pro/%2Fetc", "x.pro/Rock//x",
                               "x.pro/Rock%5C..", "%C0%AE%C0%AE", "x%FF.pro"};
    auto c = client();
    for (const char *address : addresses) {
        EXPECT_EQ(upload(token, address, "x", 1), 400) << address;
        const std::string path = std::string("/melvane/cloud/api/file/") + address;
        EXPECT_EQ(c->Get((path + "?noredirect=true").c_str(), bearer(token))->status, 400) << address;
        EXPECT_EQ(c->Delete(path.c_str(), bearer(token))->status, 400) << address;
    }
    // Bad folder names are refused both when creating a folder and when listing one.
    for (const char *folder : {"..", "Rock/..", "%2E%2E", "a%5Cb", "Rock%00"}) {
        EXPECT_EQ(c->Put((std::string("/melvane/cloud/api/folder/") + folder).c_str(), bearer(token), std::string(), "")->status,
                  400) << folder;
        EXPECT_EQ(list(token, folder)->status, 400) << folder;
    }
    // None of the refused requests stored anything.
    EXPECT_EQ(list(token)->body, "[]");
}

TEST_F(CloudServerTest, AUserNeverSeesOrTouchesAnotherUsersFiles)
{
    const std::string alice = server.idTokenFor(server.addUser("alice", "correct horse"));
    const std::string bob = server.idTokenFor(server.addUser("bob", "battery staple"));
    ASSERT_EQ(upload(alice, "secret.pro/Rock", "alice's", 1), 200);
    auto c = client();
    EXPECT_EQ(list(bob)->body, "[]");
    // Another user's folder answers 404, exactly as if it did not exist.
    EXPECT_EQ(list(bob, "Rock")->status, 404);
    EXPECT_EQ(c->Get("/melvane/cloud/api/file/secret.pro/Rock?noredirect=true", bearer(bob))->status, 404);
    EXPECT_EQ(c->Delete("/melvane/cloud/api/file/secret.pro/Rock", bearer(bob))->status, 404);
    EXPECT_EQ(c->Delete("/melvane/cloud/api/folder/Rock", bearer(bob))->status, 404);
    // The same address used by bob is his own file and leaves alice's untouched.
    ASSERT_EQ(upload(bob, "secret.pro/Rock", "bob's", 2), 200);
    EXPECT_EQ(c->Get(localPart(downloadUrl(alice, "secret.pro/Rock")).c_str())->body, "alice's");
    EXPECT_EQ(c->Get(localPart(downloadUrl(bob, "secret.pro/Rock")).c_str())->body, "bob's");
}

TEST_F(CloudServerTest, TheUpdateCheckFileIsServedWhenPresent)
{
    const char path[] = "/melvane/melvanesetup.exe.version.xml";
    EXPECT_EQ(client()->Get(path)->status, 404);
    const std::string xml = "<versioninfo><version>2.5.0.0</version></versioninfo>\n";
    // The file is written while the server runs and is served on the next request.
    std::ofstream(server.dataFolder() + "/data/melvanesetup.exe.version.xml") << xml;
    const httplib::Result answer = client()->Get(path);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, xml);
}

TEST_F(CloudServerTest, LargeBodiesAreRefusedBeforeTheyAreRead)
{
    const std::string big(200000, 'x');
    // Refused unread, the connection may close before the client has sent
    // it all; then the client sees the hang-up instead of the 413.
    const httplib::Result refused = client()->Post("/melvane/cloud/oauth/code", big, "application/json");
    EXPECT_TRUE(!refused || refused->status == 413) << refused->status;
    const std::string token = server.idTokenFor(server.addUser("alice", "correct horse"));
    const httplib::Result tooLarge =
        client()->Put("/melvane/cloud/api/file/big.pdf?lastModified=1&fileSize=100000001", bearer(token), std::string(), "");
    EXPECT_EQ(tooLarge->status, 413);
    const httplib::Result largest =
        client()->Put("/melvane/cloud/api/file/big.pdf?lastModified=1&fileSize=100000000", bearer(token), std::string(), "");
    EXPECT_EQ(largest->status, 200);
}

} // namespace
