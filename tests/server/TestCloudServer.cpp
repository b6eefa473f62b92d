#include "TestCloudServer.h"

#include "server/CloudCrypto.h"
#include "server/CloudServer.h"
#include "server/LocalStorage.h"
#include "server/ServerCertificate.h"
#include "server/TokenSigner.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

CTestCloudServer::CTestCloudServer()
{
    // A peer that hangs up while bytes are still going out must cost that
    // one connection, not the whole test program (the server program does
    // the same in main()).
    std::signal(SIGPIPE, SIG_IGN);
    // mkdtemp writes the folder name into the string's own buffer, which data() makes writable.
    std::string pattern = std::filesystem::temp_directory_path().string() + "/melvane-cloud-test-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return;
    }
    m_folder = pattern;
    std::string error;
    m_storage = CLocalStorage::open(m_folder + "/data", &error);
    if (!m_storage
        || !servercertificate::makeSelfSigned(caFile(), m_folder + "/key.pem", {"127.0.0.1", "localhost"}, &error)) {
        std::fprintf(stderr, "test cloud server: %s\n", error.c_str());
        return;
    }
    CCloudServerOptions options;
    options.dataFolder = m_folder + "/data";
    // The server thread calls this lambda, so it reads m_clockOffset while the test thread may
    // change it; that is why the offset is atomic.
    options.clock = [this] { return now(); };
    m_server = std::make_unique<CCloudServer>(*m_storage, options);
    if (!m_server->bind("127.0.0.1", 0, caFile(), m_folder + "/key.pem", &error)) {
        std::fprintf(stderr, "test cloud server: %s\n", error.c_str());
        return;
    }
    m_thread = std::thread([this] { m_server->run(); });
    // port() is read only after the server reports running; a false answer keeps m_port at 0.
    if (m_server->waitUntilRunning())
        m_port = m_server->port();
}

CTestCloudServer::~CTestCloudServer()
{
    // Only a started thread needs stopping. The server is destroyed before the storage because it
    // was built on a reference to *m_storage.
    if (m_thread.joinable()) {
        m_server->stop();
        m_thread.join();
    }
    m_server.reset();
    m_storage.reset();
    if (!m_folder.empty()) {
        std::error_code ignored;
        // The error_code form keeps remove_all from throwing out of the destructor; an empty
        // m_folder means mkdtemp failed and no folder was made.
        std::filesystem::remove_all(m_folder, ignored);
    }
}

std::string CTestCloudServer::origin() const
{
    return "https://127.0.0.1:" + std::to_string(m_port);
}

std::string CTestCloudServer::baseUrl() const
{
    return origin() + "/melvane/cloud";
}

std::string CTestCloudServer::caFile() const
{
    return m_folder + "/cert.pem";
}

CCloudStorage &CTestCloudServer::storage()
{
    return *m_storage;
}

std::int64_t CTestCloudServer::now() const
{
    return std::int64_t(std::time(nullptr)) + m_clockOffset.load();
}

CCloudUser CTestCloudServer::addUser(const std::string &name, const std::string &password, bool termsAccepted)
{
    CCloudUser user;
    user.name = name;
    user.email = name + "@example.org";
    user.passwordHash = cloudcrypto::hashPassword(password);
    user.termsAccepted = termsAccepted;
    // addUser takes the user by pointer and the copy is returned after the call, so
    // refreshTokenFor and idTokenFor see whatever user.id the storage set.
    m_storage->addUser(&user);
    return user;
}

std::string CTestCloudServer::refreshTokenFor(const CCloudUser &user)
{
    const std::string token = cloudcrypto::randomHex(32);
    // Only the hash of the token goes into storage, and the raw token is returned for the client
    // to present.
    m_storage->addGrant(refreshGrantKind, cloudcrypto::grantHash(token), user.id, 0, now());
    return token;
}

std::string CTestCloudServer::idTokenFor(const CCloudUser &user)
{
    // Signed with the storage's own secret so the server accepts it; it is valid for 3600 seconds
    // from now(), including any advanced clock.
    return CTokenSigner(m_storage->signingSecret()).idToken(user, now(), 3600);
}
