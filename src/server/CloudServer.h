#pragma once

#include "server/CloudStorage.h"
#include "server/ListingCache.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class CTokenSigner;
namespace httplib {
class Server;
struct Request;
struct Response;
class ContentReader;
} // namespace httplib

struct CCloudServerOptions
{
    // Scheme, host and port of the URLs the server hands out
    // ("https://songs.example.org"); empty: taken from each request's Host.
    std::string publicUrl;
    // Where the update-check file and an own terms page may lie.
    std::string dataFolder;
    std::int64_t idTokenLifetime = 3600;
    std::int64_t urlLifetime = 900;
    std::int64_t codeLifetime = 300;
    std::int64_t maxFileSize = 100000000;
    bool logRequests = false;
    // Seconds since 1970; tests move it to expire tokens and URLs.
    std::function<std::int64_t()> clock;
};

// The cloud service over HTTP(S): sign-in pages, token exchange and the file
// API below "/melvane/cloud", with pre-signed URLs for the file bytes. All
// state lives in the storage; this object only answers requests.
class CCloudServer
{
public:
    CCloudServer(CCloudStorage &storage, CCloudServerOptions options);
    ~CCloudServer();
    CCloudServer(const CCloudServer &) = delete;
    CCloudServer &operator=(const CCloudServer &) = delete;

    // Binds HTTPS with a PEM certificate and key (or plain HTTP when both
    // are empty) to host and port; port 0 picks a free one.
    bool bind(const std::string &host, int port, const std::string &certPath, const std::string &keyPath,
              std::string *error);
    int port() const { return m_port; }
    bool isTls() const { return m_tls; }
    // Answers requests until stop(); call after bind().
    bool run();
    void stop();

    // Blocks until run() accepts connections; false when it did not start
    // within ten seconds.
    bool waitUntilRunning() const;

private:
    void addRoutes();
    std::int64_t now() const;
    std::string publicOrigin(const httplib::Request &request) const;
    // The signed-in user of a request with a valid bearer token, or nothing
    // with 401 (or 412 while the terms are not accepted and needTerms) set.
    std::optional<CCloudUser> authorize(const httplib::Request &request, httplib::Response &response, bool needTerms);

    void showLogin(const httplib::Request &request, httplib::Response &response);
    void signIn(const httplib::Request &request, httplib::Response &response);
    void exchangeCode(const httplib::Request &request, httplib::Response &response);
    void refreshToken(const httplib::Request &request, httplib::Response &response);
    void listFiles(const httplib::Request &request, httplib::Response &response);
    void fileDownloadUrl(const httplib::Request &request, httplib::Response &response);
    void fileUploadUrl(const httplib::Request &request, httplib::Response &response);
    void deleteFile(const httplib::Request &request, httplib::Response &response);
    void createFolder(const httplib::Request &request, httplib::Response &response);
    void trashFolder(const httplib::Request &request, httplib::Response &response);
    void acceptTerms(const httplib::Request &request, httplib::Response &response);
    void downloadBlob(const httplib::Request &request, httplib::Response &response);
    void uploadBlob(const httplib::Request &request, httplib::Response &response, const httplib::ContentReader &reader);
    void serveDataFile(const std::string &fileName, const std::string &contentType, httplib::Response &response,
                       const std::string &fallback);

    CCloudStorage &m_storage;
    CCloudServerOptions m_options;
    std::unique_ptr<CTokenSigner> m_signer;
    std::unique_ptr<httplib::Server> m_http;
    int m_port = 0;
    bool m_tls = false;
    std::mutex m_passwordCheckTurn;
    CListingCache m_listings;
};
