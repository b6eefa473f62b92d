/*
 * Serves the cloud service's HTTP routes on cpp-httplib. Sign-in hands out a one-time code for a
 * browser redirect; the code buys a refresh token, and the refresh token buys id tokens. Bearer id
 * tokens authorize the file API, which lists and changes folders and returns pre-signed URLs;
 * signed blob download and upload routes serve those URLs without a token. bind builds the server,
 * installs the routes and claims the port, so it must come before run; stop ends run from another
 * thread, and waitUntilRunning lets such a thread wait until it listens. Per-user listings are
 * cached as finished JSON under the storage generation they were built at.
 */
#include "server/CloudServer.h"

#include "server/CloudCrypto.h"
#include "server/CloudNames.h"
#include "server/JsonText.h"
#include "server/SignInPages.h"
#include "server/TokenSigner.h"
#include "server/UploadTicket.h"

#include <httplib.h>
#include <json/json.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Every route hangs below this prefix, and the signed blob and upload paths that signatures cover
// are built from it.
const std::string basePath = "/melvane/cloud";
// The only redirect target isAllowedRedirect is given besides the origin; the route below shows a
// closing page there.
const std::string winlogonPath = basePath + "/winlogon";
// What a 412 answer carries: the terms page below the product's web site
// folder "melvane/", which this server also answers.
const char termsPagePath[] = "cloud/terms";
// Bodies other than file uploads are small JSON objects or sign-in forms.
constexpr std::size_t maxSmallBody = 64 * 1024;
// The size of the stack buffer each blob download call fills, so no call sends more than 64 KiB.
constexpr std::size_t blobChunk = 64 * 1024;

void sendJson(httplib::Response &response, int status, const Json::Value &value)
{
    response.status = status;
    response.set_content(jsontext::compact(value), "application/json");
}

void sendError(httplib::Response &response, int status, const std::string &error)
{
    Json::Value value(Json::objectValue);
    value["error"] = error;
    sendJson(response, status, value);
}

void sendHtml(httplib::Response &response, int status, const std::string &html)
{
    response.status = status;
    // Sign-in pages are never cached or shown inside a frame, and their policy allows only inline
    // styles.
    response.set_header("Cache-Control", "no-store");
    response.set_header("X-Frame-Options", "DENY");
    response.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'");
    response.set_content(html, "text/html; charset=utf-8");
}

// A whole decimal number without sign, or nothing.
std::optional<std::int64_t> parseCount(const std::string &text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a leading '-', so value < 0 refuses "-1"; "12x" fails the end check and
    // "" the empty test.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

// Everything after the prefix of a matched path ("" when nothing follows).
std::string pathRest(const httplib::Request &request, std::size_t group)
{
    // matches[0] is the whole path. An optional group that did not match converts to "", and a
    // group the route lacks also gives "".
    return request.matches.size() > group ? std::string(request.matches[group]) : std::string();
}

// "/api/file/<name>[/<folder>]": the name, then the folder it lies in.
bool fileAddress(const httplib::Request &request, std::string *name, std::string *folder)
{
    *name = pathRest(request, 1);
    *folder = pathRest(request, 2);
    // The folder may be empty, meaning a file in the top folder.
    return cloudnames::isSafeName(*name) && cloudnames::isSafeFolder(*folder);
}

bool isSafeHost(const std::string &host)
{
    // Only host name, port and IPv6 bracket characters under 256 bytes are let into generated
    // URLs; anything else falls back to the local address.
    return !host.empty() && host.size() < 256
        && host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:[]") == std::string::npos;
}

// The inside of a JSON string; names are checked UTF-8, so bytes above 0x7f
// pass as they are.
void appendJsonChars(std::string &out, const std::string &text)
{
    static const char digits[] = "0123456789abcdef";
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Plain bytes, including UTF-8 ones above 0x7f, are only skipped here and copied later in
        // one run.
        if (c != '"' && c != '\\' && c >= 0x20)
            continue;
        // Runs of plain characters go in at once.
        out.append(text, plainFrom, i - plainFrom);
        plainFrom = i + 1;
        if (c < 0x20) {
            out += "\\u00";
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += '\\';
            out += char(c);
        }
    }
    // The run after the last escaped byte, or the whole text when nothing needed escaping.
    out.append(text, plainFrom, std::string::npos);
}

void appendNumber(std::string &out, std::int64_t value)
{
    // 24 characters hold any int64, whose longest form is 20 characters with its sign.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// Written directly into one buffer: building JsonCpp values for a folder of
// 5,000 songs took longer than everything else of the request together.
std::string listingJson(const std::vector<CCloudEntry> &entries)
{
    std::string out;
    std::size_t size = 2;
    for (const CCloudEntry &entry : entries)
        size += entry.name.size() + entry.etag.size() + 120;
    out.reserve(size);
    out += '[';
    for (const CCloudEntry &entry : entries) {
        // Until the first object is written, `out` holds only "[", so this puts a comma before
        // every object but the first.
        if (out.size() > 1)
            out += ',';
        out += "{\"name\":\"";
        appendJsonChars(out, entry.name);
        out += '"';
        out += entry.isDir ? ",\"isDir\":true" : ",\"isDir\":false";
        // An entry's mode is "trashed" or the empty string.
        out += entry.trashed ? ",\"mode\":\"trashed\"" : ",\"mode\":\"\"";
        out += ",\"size\":";
        appendNumber(out, entry.size);
        out += ",\"modified\":";
        appendNumber(out, entry.modified);
        // An etag is quoted inside its JSON string.
        out += ",\"etag\":\"";
        if (!entry.etag.empty()) {
            // The etag value reads "\"<md5>\"" in JSON: the digest with its quotes, the same form
            // the ETag header of an upload carries.
            out += "\\\"";
            appendJsonChars(out, entry.etag);
            out += "\\\"";
        }
        out += '"';
        out += '}';
    }
    out += ']';
    return out;
}

} // namespace

CCloudServer::CCloudServer(CCloudStorage &storage, CCloudServerOptions options)
    : m_storage(storage)
    , m_options(std::move(options))
    , m_signer(std::make_unique<CTokenSigner>(storage.signingSecret()))
{
    // Without an injected clock, times are wall-clock seconds.
    if (!m_options.clock)
        m_options.clock = [] { return std::int64_t(std::time(nullptr)); };
    // Trailing slashes are stripped so that origin plus a path starting with "/" never gives "//".
    while (!m_options.publicUrl.empty() && m_options.publicUrl.back() == '/')
        m_options.publicUrl.pop_back();
}

CCloudServer::~CCloudServer() = default;

bool CCloudServer::bind(const std::string &host, int port, const std::string &certPath, const std::string &keyPath,
                        std::string *error)
{
    // A certificate path switches to TLS; keyPath is used only then.
    m_tls = !certPath.empty();
    if (m_tls) {
        auto tls = std::make_unique<httplib::SSLServer>(certPath.c_str(), keyPath.c_str());
        // The minimum protocol is set only on a valid server; an invalid one fails the check below
        // with a message.
        if (tls->is_valid())
            SSL_CTX_set_min_proto_version(tls->ssl_context(), TLS1_2_VERSION);
        m_http = std::move(tls);
    } else {
        m_http = std::make_unique<httplib::Server>();
    }
    if (!m_http->is_valid()) {
        *error = "cannot use the certificate " + certPath + " with the key " + keyPath;
        return false;
    }
    // A kept-alive connection holds its thread until it closes, so a few
    // idle clients must not leave the others waiting.
    m_http->new_task_queue = [] { return new httplib::ThreadPool(32); };
    // Routes are installed before binding, so the server never listens without them.
    addRoutes();
    // Port 0 takes any free port and keeps its number; a fixed port gives itself, or -1 when
    // binding fails.
    m_port = port == 0 ? m_http->bind_to_any_port(host) : (m_http->bind_to_port(host, port) ? port : -1);
    if (m_port <= 0) {
        *error = "cannot listen on " + host + ":" + std::to_string(port);
        return false;
    }
    return true;
}

bool CCloudServer::run()
{
    // Blocks in listen_after_bind until stop; false when no server was built.
    return m_http && m_http->listen_after_bind();
}

void CCloudServer::stop()
{
    if (m_http)
        m_http->stop();
}

bool CCloudServer::waitUntilRunning() const
{
    // Polls every millisecond for up to ten seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_http && !m_http->is_running()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return m_http != nullptr;
}

std::int64_t CCloudServer::now() const
{
    // Every expiry time and every token check reads this one clock.
    return m_options.clock();
}

void CCloudServer::addRoutes()
{
    httplib::Server &http = *m_http;
    // Answers are small and come in two writes (head, body): without this,
    // Nagle's algorithm and delayed acknowledgements add 40 ms to each.
    http.set_tcp_nodelay(true);
    // A connection may carry up to 1000 requests before it is closed.
    http.set_keep_alive_max_count(1000);
    // A library-wide cap just above maxFileSize; uploadBlob enforces the exact announced size
    // itself.
    http.set_payload_max_length(std::size_t(m_options.maxFileSize) + 1);
    // Only a pre-signed upload may carry a large body; anything else is
    // refused before its body is read into memory.
    http.set_pre_routing_handler([](const httplib::Request &request, httplib::Response &response) {
        // rfind from position 0 is a prefix test; upload paths skip the small-body limit.
        if (request.path.rfind(basePath + "/upload/", 0) == 0)
            return httplib::Server::HandlerResponse::Unhandled;
        const bool chunked = request.get_header_value("Transfer-Encoding").find("chunked") != std::string::npos;
        // A chunked body has no length to check in advance, so outside uploads it is refused
        // outright; a missing Content-Length counts as 0.
        if (chunked || request.get_header_value<std::uint64_t>("Content-Length") > maxSmallBody) {
            sendError(response, 413, "request body too large");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_exception_handler([](const httplib::Request &, httplib::Response &response, std::exception_ptr) {
        // Any exception escaping a handler becomes a JSON 500 with no details.
        sendError(response, 500, "internal error");
    });
    if (m_options.logRequests) {
        // The path only: queries carry signatures and codes. A decoded path
        // may hold line breaks, which must not forge log lines.
        http.set_logger([](const httplib::Request &request, const httplib::Response &response) {
            // Logged paths are cut to 300 bytes, and control bytes become '?'.
            std::string path = request.path.substr(0, 300);
            for (char &c : path) {
                if (uint8_t(c) < 0x20 || c == 0x7f)
                    c = '?';
            }
            std::fprintf(stderr, "%s %s %s %d\n", request.remote_addr.c_str(), request.method.c_str(), path.c_str(),
                         response.status);
        });
    }

    // Wraps a member handler into the function type the library expects, bound to this server.
    auto route = [this](void (CCloudServer::*handler)(const httplib::Request &, httplib::Response &)) {
        return [this, handler](const httplib::Request &request, httplib::Response &response) {
            (this->*handler)(request, response);
        };
    };
    // A PUT of the API has no body, and clients send it without any
    // Content-Length; routed like uploads, it is answered without waiting
    // for a body that never comes. A small body is read and ignored.
    auto bodiless = [this](void (CCloudServer::*handler)(const httplib::Request &, httplib::Response &)) {
        return [this, handler](const httplib::Request &request, httplib::Response &response,
                               const httplib::ContentReader &reader) {
            // A body announced as non-empty is read to the end and thrown away; a failed read
            // answers 400 without calling the handler.
            if (request.get_header_value<std::uint64_t>("Content-Length") > 0
                && !reader([](const char *, std::size_t) { return true; })) {
                sendError(response, 400, "cannot read the request");
                return;
            }
            (this->*handler)(request, response);
        };
    };
    http.Get(basePath + "/oauth/login", route(&CCloudServer::showLogin));
    http.Post(basePath + "/oauth/login", route(&CCloudServer::signIn));
    http.Post(basePath + "/oauth/code", route(&CCloudServer::exchangeCode));
    http.Post(basePath + "/oauth/refresh", route(&CCloudServer::refreshToken));
    http.Get(winlogonPath, [](const httplib::Request &, httplib::Response &response) {
        sendHtml(response, 200, signinpages::messagePage("Melvane Cloud", "You are signed in. You can close this window."));
    });
    http.Get(basePath + "/terms", [this](const httplib::Request &, httplib::Response &response) {
        serveDataFile("terms.html", "text/html; charset=utf-8", response, signinpages::defaultTermsPage());
    });
    // "(.+)" takes the rest of the path with its slashes, so group 1 is the whole folder path.
    http.Get(basePath + "/api/files(?:/(.+))?", route(&CCloudServer::listFiles));
    // The file name comes first and cannot contain '/'; everything after it is the folder, so
    // "a.txt/x/y" names a.txt in x/y.
    http.Get(basePath + "/api/file/([^/]+)(?:/(.+))?", route(&CCloudServer::fileDownloadUrl));
    http.Put(basePath + "/api/file/([^/]+)(?:/(.+))?", bodiless(&CCloudServer::fileUploadUrl));
    http.Delete(basePath + "/api/file/([^/]+)(?:/(.+))?", route(&CCloudServer::deleteFile));
    http.Put(basePath + "/api/folder(?:/(.+))?", bodiless(&CCloudServer::createFolder));
    // The folder is required here, so the top folder cannot be trashed.
    http.Delete(basePath + "/api/folder/(.+)", route(&CCloudServer::trashFolder));
    http.Put(basePath + "/api/acceptToS", bodiless(&CCloudServer::acceptTerms));
    // A user id and a lower-case hex blob key; the URL signature, not a token, authorizes it.
    http.Get(basePath + "/blob/([0-9]+)/([0-9a-f]+)", route(&CCloudServer::downloadBlob));
    // The ticket travels in base64url characters; the raw ContentReader lets uploadBlob stream the
    // body instead of buffering it.
    http.Put(basePath + "/upload/([A-Za-z0-9_-]+)",
             [this](const httplib::Request &request, httplib::Response &response, const httplib::ContentReader &reader) {
                 uploadBlob(request, response, reader);
             });
    http.Get("/melvane/melvanesetup.exe.version.xml", [this](const httplib::Request &, httplib::Response &response) {
        // Outside basePath; with an empty fallback a missing file answers 404.
        serveDataFile("melvanesetup.exe.version.xml", "text/xml; charset=utf-8", response, std::string());
    });
}

std::string CCloudServer::publicOrigin(const httplib::Request &request) const
{
    // A configured public URL wins over the Host header.
    if (!m_options.publicUrl.empty())
        return m_options.publicUrl;
    std::string host = request.get_header_value("Host");
    if (!isSafeHost(host))
        host = request.local_addr + ':' + std::to_string(request.local_port);
    return std::string(m_tls ? "https://" : "http://") + host;
}

std::optional<CCloudUser> CCloudServer::authorize(const httplib::Request &request, httplib::Response &response,
                                                  bool needTerms)
{
    const std::string header = request.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    std::optional<std::int64_t> userId;
    // Only a header starting with "Bearer " is read; any other leaves userId empty and ends in
    // 401.
    if (header.compare(0, prefix.size(), prefix) == 0)
        userId = m_signer->idTokenUser(header.substr(prefix.size()), now());
    // A valid token for a user who no longer exists is refused too.
    std::optional<CCloudUser> user = userId ? m_storage.userById(*userId) : std::nullopt;
    if (!user) {
        response.set_header("WWW-Authenticate", "Bearer error=\"invalid_token\"");
        sendError(response, 401, "invalid_token");
        return std::nullopt;
    }
    // 412 carries the terms page path as plain text; acceptTerms passes false so an unaccepted
    // user can still accept.
    if (needTerms && !user->termsAccepted) {
        response.status = 412;
        response.set_content(termsPagePath, "text/plain; charset=utf-8");
        return std::nullopt;
    }
    return user;
}

void CCloudServer::showLogin(const httplib::Request &request, httplib::Response &response)
{
    const std::string redirectUri = request.get_param_value("redirect_uri");
    // The redirect target is checked before any page is shown, so the form never posts toward an
    // unchecked address.
    if (!signinpages::isAllowedRedirect(redirectUri, publicOrigin(request), winlogonPath)) {
        sendHtml(response, 400, signinpages::messagePage("Melvane Cloud", "This sign-in link is not valid."));
        return;
    }
    sendHtml(response, 200, signinpages::loginPage(basePath + "/oauth/login", redirectUri, std::string(), std::string()));
}

void CCloudServer::signIn(const httplib::Request &request, httplib::Response &response)
{
    const std::string redirectUri = request.get_param_value("redirect_uri");
    const std::string name = request.get_param_value("name");
    if (!signinpages::isAllowedRedirect(redirectUri, publicOrigin(request), winlogonPath)) {
        sendHtml(response, 400, signinpages::messagePage("Melvane Cloud", "This sign-in link is not valid."));
        return;
    }
    const std::optional<CCloudUser> user = m_storage.userByName(name);
    // An unknown name costs as much time as a wrong password, so the answer
    // time does not tell which names exist.
    static const std::string dummyHash = cloudcrypto::hashPassword("no such user");
    bool passwordOk;
    {
        // The slow hash on every core at once would stall everybody's sync:
        // a flood of sign-in attempts waits its turn here instead.
        std::lock_guard turn(m_passwordCheckTurn);
        // The lock is held only for the hash check, serializing it across request threads.
        passwordOk = cloudcrypto::verifyPassword(request.get_param_value("password"),
                                                 user ? user->passwordHash : dummyHash);
    }
    // Unknown name and wrong password give the same page, with the name filled back in.
    if (!user || !passwordOk) {
        sendHtml(response, 401, signinpages::loginPage(basePath + "/oauth/login", redirectUri, name,
                                                       "The user name or the password is wrong."));
        return;
    }
    // 24 random bytes give a 48-character code; only its grantHash is stored.
    const std::string code = cloudcrypto::randomHex(24);
    if (code.empty()
        || !m_storage.addGrant(codeGrantKind, cloudcrypto::grantHash(code), user->id,
                               now() + m_options.codeLifetime, now())) {
        sendHtml(response, 500, signinpages::messagePage("Melvane Cloud", "Signing in failed; please try again."));
        return;
    }
    response.set_header("Cache-Control", "no-store");
    // The code goes back to the checked redirect target, and the no-store header keeps it out of
    // caches.
    response.set_redirect(signinpages::redirectWithCode(redirectUri, code), 302);
}

void CCloudServer::exchangeCode(const httplib::Request &request, httplib::Response &response)
{
    Json::Value body;
    // The body must be a JSON object whose "code" is a string.
    if (!jsontext::parseObject(request.body, &body) || !body["code"].isString()) {
        sendError(response, 400, "invalid_request");
        return;
    }
    const std::string hash = cloudcrypto::grantHash(body["code"].asString());
    const std::optional<std::int64_t> userId = m_storage.grantUser(codeGrantKind, hash, now(), true);
    if (!userId) {
        sendError(response, 400, "invalid_grant");
        return;
    }
    // 32 random bytes give a 64-character refresh token; like the code, only its hash is stored.
    const std::string refreshToken = cloudcrypto::randomHex(32);
    if (refreshToken.empty()
        || !m_storage.addGrant(refreshGrantKind, cloudcrypto::grantHash(refreshToken), *userId, 0, now())) {
        sendError(response, 500, "server_error");
        return;
    }
    Json::Value answer(Json::objectValue);
    answer["refresh_token"] = refreshToken;
    response.set_header("Cache-Control", "no-store");
    sendJson(response, 200, answer);
}

void CCloudServer::refreshToken(const httplib::Request &request, httplib::Response &response)
{
    Json::Value body;
    if (!jsontext::parseObject(request.body, &body) || !body["token"].isString()) {
        sendError(response, 400, "invalid_request");
        return;
    }
    const std::string hash = cloudcrypto::grantHash(body["token"].asString());
    const std::optional<std::int64_t> userId = m_storage.grantUser(refreshGrantKind, hash, now(), false);
    // The grant must resolve to an existing user before an id token is signed.
    const std::optional<CCloudUser> user = userId ? m_storage.userById(*userId) : std::nullopt;
    if (!user) {
        sendError(response, 401, "invalid_grant");
        return;
    }
    Json::Value answer(Json::objectValue);
    answer["id_token"] = m_signer->idToken(*user, now(), m_options.idTokenLifetime);
    // expires_in repeats the lifetime the token was signed with.
    answer["expires_in"] = Json::Int64(m_options.idTokenLifetime);
    response.set_header("Cache-Control", "no-store");
    sendJson(response, 200, answer);
}

void CCloudServer::listFiles(const httplib::Request &request, httplib::Response &response)
{
    const std::optional<CCloudUser> user = authorize(request, response, true);
    if (!user)
        return;
    // Empty when the path has no folder part: the top folder.
    const std::string folder = pathRest(request, 1);
    if (!cloudnames::isSafeFolder(folder)) {
        sendError(response, 400, "bad folder name");
        return;
    }
    // Read before the listing: a change in between makes the stored body
    // newer than its generation, never older.
    const std::int64_t generation = m_storage.generation(user->id);
    // A cached body is used only when stored under the same user, folder and generation.
    std::shared_ptr<const std::string> body = m_listings.find(user->id, folder, generation);
    if (!body) {
        const std::optional<std::vector<CCloudEntry>> entries = m_storage.list(user->id, folder);
        // No entries means the folder does not exist, which answers 404.
        if (!entries) {
            sendError(response, 404, "no such folder");
            return;
        }
        body = std::make_shared<const std::string>(listingJson(*entries));
        m_listings.store(user->id, folder, generation, body);
    }
    response.status = 200;
    // Sent from the shared body: a folder of 5,000 songs is over half a
    // megabyte, and copying it for every request cost more than sending it.
    response.set_content_provider(body->size(), "application/json",
                                  [body](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                                      // The lambda holds the shared body, so it outlives a cache
                                      // replacement during sending; std::min trims the last chunk.
                                      return sink.write(body->data() + offset, std::min(length, body->size() - offset));
                                  });
}

void CCloudServer::fileDownloadUrl(const httplib::Request &request, httplib::Response &response)
{
    const std::optional<CCloudUser> user = authorize(request, response, true);
    if (!user)
        return;
    std::string name, folder;
    if (!fileAddress(request, &name, &folder)) {
        sendError(response, 400, "bad file name");
        return;
    }
    const std::optional<CCloudEntry> entry = m_storage.file(user->id, folder, name);
    if (!entry) {
        sendError(response, 404, "no such file");
        return;
    }
    // The path names the owner and blob key directly; the signature over it is what stops any
    // other path being fetched.
    const std::string path = basePath + "/blob/" + std::to_string(user->id) + '/' + entry->blobKey;
    const std::int64_t expires = now() + m_options.urlLifetime;
    const std::string url = publicOrigin(request) + path + "?expires=" + std::to_string(expires)
        + "&signature=" + m_signer->urlSignature("GET", path, expires);
    // With noredirect=true the URL comes back as text instead of a 302.
    if (request.get_param_value("noredirect") == "true") {
        response.status = 200;
        response.set_content(url, "text/plain; charset=utf-8");
    } else {
        response.set_redirect(url, 302);
    }
}

void CCloudServer::fileUploadUrl(const httplib::Request &request, httplib::Response &response)
{
    const std::optional<CCloudUser> user = authorize(request, response, true);
    if (!user)
        return;
    std::string name, folder;
    if (!fileAddress(request, &name, &folder)) {
        sendError(response, 400, "bad file name");
        return;
    }
    // Both query values must be whole non-negative numbers; a missing one parses as "" and is
    // refused.
    const std::optional<std::int64_t> modified = parseCount(request.get_param_value("lastModified"));
    const std::optional<std::int64_t> size = parseCount(request.get_param_value("fileSize"));
    if (!modified || !size) {
        sendError(response, 400, "lastModified and fileSize must be whole numbers");
        return;
    }
    // Refused before a ticket exists, so no signed URL is issued for an oversize file.
    if (*size > m_options.maxFileSize) {
        sendError(response, 413, "file too large");
        return;
    }
    // The ticket names what the upload will become; the signature makes it
    // unchangeable, so the upload itself needs no token.
    const CUploadTicket ticket{user->id, folder, name, *modified, *size};
    // The encoded ticket is part of the signed path, so changing any field breaks the signature.
    const std::string path = basePath + "/upload/" + encodeUploadTicket(ticket);
    const std::int64_t expires = now() + m_options.urlLifetime;
    response.status = 200;
    response.set_content(publicOrigin(request) + path + "?expires=" + std::to_string(expires)
                             + "&signature=" + m_signer->urlSignature("PUT", path, expires),
                         "text/plain; charset=utf-8");
}

void CCloudServer::deleteFile(const httplib::Request &request, httplib::Response &response)
{
    const std::optional<CCloudUser> user = authorize(request, response, true);
    if (!user)
        return;
    std::string name, folder;
    if (!fileAddress(request, &name, &folder)) {
        sendError(response, 400, "bad file name");
        return;
    }
    // A file that does not exist answers 404.
    if (!m_storage.removeFile(user->id, folder, name)) {
        sendError(response, 404, "no such file");
        return;
    }
    sendJson(response, 200, Json::Value(Json::objectValue));
}

void CCloudServer::createFolder(const httplib::Request &request, httplib::Response &response)
{
    const std::optional<CCloudUser> user = authorize(request, response, true);
    if (!user)
        return;
    const std::string folder = pathRest(request, 1);
    if (!cloudnames::isSafeFolder(folder)) {
        sendError(response, 400, "bad folder name");
        return;
    }
    // A storage failure here answers 500, not 404.
    if (!m_storage.createFolder(user->id, folder, now())) {
        sendError(response, 500, "cannot create the folder");
        return;
    }
    sendJson(response, 200, Json::Value(Json::objectValue));
}

void CCloudServer::trashFolder(const httplib::Request &request, httplib::Response &response)
{
    const std::optional<CCloudUser> user = authorize(request, response, true);
    if (!user)
        return;
    const std::string folder = pathRest(request, 1);
    if (!cloudnames::isSafeFolder(folder)) {
        sendError(response, 400, "bad folder name");
        return;
    }
    // A folder that cannot be trashed answers 404.
    if (!m_storage.trashFolder(user->id, folder, now())) {
        sendError(response, 404, "no such folder");
        return;
    }
    sendJson(response, 200, Json::Value(Json::objectValue));
}

void CCloudServer::acceptTerms(const httplib::Request &request, httplib::Response &response)
{
    // The terms check is off here; with it on, a user could never accept the terms.
    const std::optional<CCloudUser> user = authorize(request, response, false);
    if (!user)
        return;
    if (!m_storage.setTermsAccepted(user->id)) {
        sendError(response, 500, "cannot record the acceptance");
        return;
    }
    sendJson(response, 200, Json::Value(Json::objectValue));
}

void CCloudServer::downloadBlob(const httplib::Request &request, httplib::Response &response)
{
    const std::optional<std::int64_t> expires = parseCount(request.get_param_value("expires"));
    // The signature is checked against the path exactly as requested, so the user id and blob key
    // are bound by it.
    if (!expires
        || !m_signer->isUrlSignatureValid("GET", request.path, *expires, request.get_param_value("signature"), now())) {
        sendError(response, 403, "the link is not valid or has expired");
        return;
    }
    // The user id comes from the signed path, as a non-negative decimal.
    const std::optional<std::int64_t> userId = parseCount(pathRest(request, 1));
    std::shared_ptr<CBlobReader> reader = userId ? m_storage.openBlob(*userId, pathRest(request, 2)) : nullptr;
    if (!reader) {
        sendError(response, 404, "no such file");
        return;
    }
    response.status = 200;
    // The announced length is the blob's size when it was opened.
    response.set_content_provider(std::size_t(reader->size()), "application/octet-stream",
                                  [reader](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                                      // 64 KiB on the stack for each provider call; a read never
                                      // asks for more than the buffer holds.
                                      char buffer[blobChunk];
                                      const std::int64_t count =
                                          reader->read(std::int64_t(offset), buffer, std::min(length, sizeof buffer));
                                      // A file cut short under us ends the transfer; the client sees
                                      // fewer bytes than announced.
                                      if (count <= 0)
                                          return false;
                                      return sink.write(buffer, std::size_t(count));
                                  });
}

void CCloudServer::uploadBlob(const httplib::Request &request, httplib::Response &response,
                              const httplib::ContentReader &reader)
{
    const std::optional<std::int64_t> expires = parseCount(request.get_param_value("expires"));
    // The ticket is decoded only after the signature and expiry passed.
    const std::optional<CUploadTicket> ticket =
        expires && m_signer->isUrlSignatureValid("PUT", request.path, *expires, request.get_param_value("signature"), now())
        ? decodeUploadTicket(pathRest(request, 1))
        : std::nullopt;
    if (!ticket) {
        sendError(response, 403, "the link is not valid or has expired");
        return;
    }
    const std::int64_t userId = ticket->user;
    const std::int64_t size = ticket->size;
    const std::string &folder = ticket->folder;
    CCloudEntry entry;
    entry.name = ticket->name;
    entry.modified = ticket->modified;
    entry.size = size;
    // Names and the user are checked again because a ticket can outlive its user.
    if (!cloudnames::isSafeName(entry.name) || !cloudnames::isSafeFolder(folder) || !m_storage.userById(userId)) {
        sendError(response, 403, "the link is not valid");
        return;
    }
    // A Content-Length, when present, must match the ticket's size; a chunked body is measured
    // while reading.
    if (request.has_header("Content-Length") && request.get_header_value<std::uint64_t>("Content-Length") != std::uint64_t(size)) {
        sendError(response, 400, "the body must have the announced size");
        return;
    }
    // A blob writer that cannot be created answers 507.
    std::unique_ptr<CBlobWriter> blob = m_storage.newBlob(userId);
    if (!blob) {
        sendError(response, 507, "cannot store the file");
        return;
    }
    cloudcrypto::CMd5 md5;
    std::int64_t received = 0;
    bool stored = true;
    // Returning false stops the read: on a body longer than announced, or after the first failed
    // write.
    const bool read = reader([&](const char *data, std::size_t length) {
        received += std::int64_t(length);
        if (received > size)
            return false;
        md5.add(data, length);
        stored = stored && blob->write(data, length);
        return stored;
    });
    // A short body, an overlong one or a broken read all answer 400.
    if (!read || received != size) {
        sendError(response, 400, "the body must have the announced size");
        return;
    }
    // The etag is the MD5 of exactly the bytes received.
    entry.etag = md5.hexDigest();
    entry.blobKey = blob->blobKey();
    // Even a fully read body answers 507 when a write failed or finishing or committing the blob
    // fails.
    if (!stored || !blob->finish() || !m_storage.commitFile(userId, folder, entry)) {
        sendError(response, 507, "cannot store the file");
        return;
    }
    // The header quotes the etag, the same form the listing gives.
    response.set_header("ETag", '"' + entry.etag + '"');
    sendJson(response, 200, Json::Value(Json::objectValue));
}

void CCloudServer::serveDataFile(const std::string &fileName, const std::string &contentType,
                                 httplib::Response &response, const std::string &fallback)
{
    std::ifstream file(m_options.dataFolder + '/' + fileName, std::ios::binary);
    std::ostringstream content;
    // An empty data folder would open "/" + fileName, so it counts as having no file.
    if (file && !m_options.dataFolder.empty()) {
        content << file.rdbuf();
        response.status = 200;
        response.set_content(content.str(), contentType);
    } else if (!fallback.empty()) {
        response.status = 200;
        response.set_content(fallback, contentType);
    } else {
        sendError(response, 404, "not found");
    }
}
