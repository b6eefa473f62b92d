#pragma once

#include "server/CloudStorage.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

class CCloudServer;
class CLocalStorage;

// A Melvane Cloud server in this process for tests: HTTPS on a free port of
// 127.0.0.1 with a certificate made for it at start (clients trust caFile()),
// its data in a temporary folder (below $TMPDIR) removed afterwards. Tests of the cloud
// client use it as their server:
//
//     CTestCloudServer server;
//     const CCloudUser alice = server.addUser("alice", "secret-password");
//     client.setBaseUrl(server.baseUrl()); client.setCaFile(server.caFile());
//     ... server.refreshTokenFor(alice) signs in without the page ...
class CTestCloudServer
{
public:
    CTestCloudServer();
    ~CTestCloudServer();
    CTestCloudServer(const CTestCloudServer &) = delete;
    CTestCloudServer &operator=(const CTestCloudServer &) = delete;

    bool isRunning() const { return m_port > 0; }
    int port() const { return m_port; }
    // "https://127.0.0.1:<port>"
    std::string origin() const;
    // origin() + "/melvane/cloud", the service's base URL.
    std::string baseUrl() const;
    // The certificate to trust (PEM).
    std::string caFile() const;
    std::string dataFolder() const { return m_folder; }
    CCloudStorage &storage();

    // A new account, by default with the terms of service accepted.
    CCloudUser addUser(const std::string &name, const std::string &password, bool termsAccepted = true);
    // What a finished sign-in yields, made without the sign-in page.
    std::string refreshTokenFor(const CCloudUser &user);
    std::string idTokenFor(const CCloudUser &user);

    // Moves the server's clock on, to expire tokens, codes and URLs.
    void advanceClock(std::int64_t seconds) { m_clockOffset += seconds; }
    std::int64_t now() const;

private:
    std::string m_folder;
    std::unique_ptr<CLocalStorage> m_storage;
    std::unique_ptr<CCloudServer> m_server;
    std::thread m_thread;
    std::atomic<std::int64_t> m_clockOffset{0};
    int m_port = 0;
};
