/*
 * Runs the built server program as a child process against a temporary data folder. run() feeds
 * standard input through a shell and returns the exit code. start() forks the server on a loopback
 * port and reads its stdout up to the fingerprint line, and the test then signs in over HTTPS
 * trusting only the certificate that start wrote. SetUp makes the folder; TearDown kills any
 * server still recorded in m_pid and removes the folder, so a failed assertion leaves no process
 * behind.
 */
#include "server/ServerCertificate.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The program as an operator runs it: adduser, then a start that makes its
// certificate, prints where it listens and the fingerprint, and answers.
class ServerProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/melvane-cloud-program-XXXXXX";
        // mkdtemp replaces the XXXXXX in the array itself, so pattern holds the real folder name
        // afterwards; a failed ASSERT here ends the test before any program runs.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        // m_pid is still positive only when start() ran and the test stopped before its own
        // SIGTERM; waitpid reaps the killed child.
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        std::filesystem::remove_all(m_folder);
    }

    // Exit status of the program run with the arguments and the given input.
    int run(const std::string &arguments, const std::string &input)
    {
        const std::string command = std::string(MELVANE_CLOUD_SERVER) + " --data " + m_folder + "/data " + arguments
            + " > /dev/null 2>&1";
        // Mode "w" connects the pipe to the program's standard input, which is how the password
        // reaches adduser; the redirect in the command throws its output away.
        FILE *pipe = ::popen(command.c_str(), "w");
        if (!pipe)
            return -1;
        std::fputs(input.c_str(), pipe);
        const int status = ::pclose(pipe);
        // pclose yields a wait status: a normal exit gives its code, and a death by signal gives
        // -1, which no expectation here accepts.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Starts the server and returns what it printed before answering.
    std::string start()
    {
        int out[2];
        if (::pipe(out) != 0)
            return {};
        // The child points its stdout at the pipe and execs the server with port 0, so the system
        // picks a free port and only the printed URL reveals it; _exit(127) ends a child whose
        // exec failed without running the test program's exit handlers.
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            const std::string data = m_folder + "/data";
            ::execl(MELVANE_CLOUD_SERVER, MELVANE_CLOUD_SERVER, "--data", data.c_str(), "--listen", "127.0.0.1:0",
                    "--quiet", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        std::string printed;
        char buffer[512];
        ssize_t count;
        // Closing the parent's copy of the write end lets read return 0 once the child exits. The
        // loop stops when the text holds "fingerprint" and ends in a newline; on empty text the
        // find check is already true, so back() is never reached.
        while (printed.find("fingerprint") == std::string::npos || printed.back() != '\n') {
            count = ::read(out[0], buffer, sizeof buffer);
            if (count <= 0)
                break;
            printed.append(buffer, std::size_t(count));
        }
        ::close(out[0]);
        return printed;
    }

    std::string m_folder;
    // -1 means there is no child to kill or reap.
    pid_t m_pid = -1;
};

TEST_F(ServerProgramTest, AddsAUserStartsWithItsOwnCertificateAndStopsOnTerm)
{
    EXPECT_EQ(run("adduser carol carol@example.org", "long enough\n"), 0);
    EXPECT_NE(run("adduser carol other@example.org", "long enough\n"), 0) << "a name is taken once";
    EXPECT_NE(run("adduser dave dave@example.org", "short\n"), 0) << "a short password is refused";
    EXPECT_NE(run("adduser erin not-an-address", "long enough\n"), 0);
    // Exit code 2 for plain HTTP off loopback is kept apart from code 1, which marks a start that
    // fails on an unreadable certificate.
    EXPECT_EQ(run("--listen 0.0.0.0:0 --plain-http", ""), 2) << "plain HTTP only on loopback";
    EXPECT_EQ(run("--listen 127.0.0.1:0 --cert " + m_folder + "/none.pem --key " + m_folder + "/none.key", ""), 1)
        << "a certificate that cannot be read stops the start";

    const std::string printed = start();
    std::smatch port, fingerprint;
    ASSERT_TRUE(std::regex_search(printed, port, std::regex("https://127\\.0\\.0\\.1:([0-9]+)/melvane/cloud"))) << printed;
    // The match is fixed at 95 characters of upper-case hex digits and colons, and it must equal
    // what fingerprint() computes from the certificate file the start wrote under data/tls.
    ASSERT_TRUE(std::regex_search(printed, fingerprint, std::regex("fingerprint ([0-9A-F:]{95})"))) << printed;
    const std::string certificate = m_folder + "/data/tls/cert.pem";
    EXPECT_EQ(fingerprint[1].str(), servercertificate::fingerprint(certificate));

    httplib::SSLClient client("127.0.0.1", std::stoi(port[1].str()));
    client.set_ca_cert_path(certificate.c_str());
    // Trusting only that file makes the handshake fail unless the server presents the certificate
    // it made itself.
    client.enable_server_certificate_verification(true);
    const httplib::Result signedIn = client.Post("/melvane/cloud/oauth/login",
        httplib::Params{{"name", "carol"}, {"password", "long enough"}, {"redirect_uri", "mvcloudoauth:x"}});
    ASSERT_TRUE(signedIn);
    EXPECT_EQ(signedIn->status, 302);
    // The trailing space shows the password is compared as sent, not trimmed: the answer is 401
    // instead of the 302 redirect.
    const httplib::Result wrong = client.Post("/melvane/cloud/oauth/login",
        httplib::Params{{"name", "carol"}, {"password", "long enough "}, {"redirect_uri", "mvcloudoauth:x"}});
    EXPECT_EQ(wrong->status, 401);

    ASSERT_EQ(::kill(m_pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(m_pid, &status, 0), m_pid);
    // Cleared so TearDown does not kill or wait on a process already reaped.
    m_pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
