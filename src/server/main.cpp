/*
 * Command-line entry point of the sync server. main answers --help and --version first, then
 * parseArguments fills CServerArguments and the data folder is opened as storage. Next, either the
 * adduser command runs against that storage or the server starts. Starting needs, in order: a
 * certificate from prepareCertificate unless plain HTTP was chosen, SIGINT and SIGTERM blocked for
 * a dedicated waiter thread, and a successful bind. Then run() serves until that waiter calls
 * stop(). The exit status is 0 on success, 1 on failure and 2 for bad arguments.
 */
#include "server/CloudCrypto.h"
#include "server/CloudServer.h"
#include "server/LocalStorage.h"
#include "server/ServerCertificate.h"

#include "version.h"

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Printed to stdout for --help and to stderr after an argument error.
const char usage[] =
    "Usage: melvane-cloud-server --data DIR [--listen ADDRESS:PORT] [OPTION]...\n"
    "  or:  melvane-cloud-server --data DIR adduser NAME EMAIL\n"
    "\n"
    "Melvane Cloud: keeps the song folders that Melvane synchronises.\n"
    "\n"
    "Options:\n"
    "  --data DIR          folder for accounts, files and the certificate (created when missing)\n"
    "  --listen ADDR:PORT  address to answer on (default 0.0.0.0:443; [::1]:8443 for IPv6;\n"
    "                      port 0 picks a free port)\n"
    "  --cert FILE         PEM certificate (chain) for HTTPS; without it a self-signed one is\n"
    "                      made in DIR/tls at first start and its fingerprint printed\n"
    "  --key FILE          PEM private key of --cert\n"
    "  --public-url URL    scheme, host and port that clients reach this server by, used in\n"
    "                      the links it hands out (default: the Host the client asked for)\n"
    "  --plain-http        answer without TLS; refused unless ADDRESS is a loopback address\n"
    "  --quiet             do not log requests to standard error\n"
    "  --help              show this text\n"
    "  --version           show the version\n"
    "\n"
    "adduser NAME EMAIL reads the new user's password from standard input (asked twice\n"
    "without echo on a terminal).\n";

// The defaults match the usage text: every IPv4 address on port 443, over TLS. Words that are not
// options collect in command, whose first word names the subcommand.
struct CServerArguments
{
    std::string dataFolder;
    std::string host = "0.0.0.0";
    int port = 443;
    std::string certPath;
    std::string keyPath;
    std::string publicUrl;
    bool plainHttp = false;
    bool quiet = false;
    std::vector<std::string> command;
};

// Returns 1 so callers can exit with "return fail(...)".
int fail(const std::string &message)
{
    std::fprintf(stderr, "melvane-cloud-server: %s\n", message.c_str());
    return 1;
}

// "host:port" or "[v6 address]:port".
bool parseListen(const std::string &text, std::string *host, int *port)
{
    // The last colon splits address from port. "[::1]:8443" gives host "::1" and port 8443, while
    // a leading colon leaves no address and fails.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    std::string address = text.substr(0, colon);
    if (address.front() == '[') {
        if (address.back() != ']')
            return false;
        address = address.substr(1, address.size() - 2);
    }
    const std::string portText = text.substr(colon + 1);
    // At most five digits keeps std::stoi from overflowing. 70000 passes this test and is rejected
    // by the range check below; port 0 is allowed.
    if (portText.empty() || portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *port = std::stoi(portText);
    *host = address;
    return *port <= 65535 && !address.empty();
}

// Receives hosts already stripped of brackets, so IPv6 loopback appears as the plain "::1".
bool isLoopback(const std::string &host)
{
    if (host == "localhost" || host == "::1")
        return true;
    in_addr address;
    return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

// Nothing on success; otherwise the message to show.
std::string parseArguments(int argc, char *argv[], CServerArguments *arguments)
{
    // Arguments are read left to right, and a repeated option overwrites the earlier value.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Takes the next argument as the value and moves i past it; at the end of the list it
        // fails without moving.
        auto value = [&](std::string *target) {
            if (i + 1 >= argc)
                return false;
            *target = argv[++i];
            return true;
        };
        std::string listen;
        if (argument == "--data") {
            if (!value(&arguments->dataFolder))
                return "--data needs a folder";
        } else if (argument == "--listen") {
            if (!value(&listen) || !parseListen(listen, &arguments->host, &arguments->port))
                return "--listen needs ADDRESS:PORT";
        } else if (argument == "--cert") {
            if (!value(&arguments->certPath))
                return "--cert needs a file";
        } else if (argument == "--key") {
            if (!value(&arguments->keyPath))
                return "--key needs a file";
        } else if (argument == "--public-url") {
            if (!value(&arguments->publicUrl))
                return "--public-url needs a URL";
        } else if (argument == "--plain-http") {
            arguments->plainHttp = true;
        } else if (argument == "--quiet") {
            arguments->quiet = true;
        } else if (argument.rfind("--", 0) == 0) {
            return "unknown option " + argument;
        } else {
            arguments->command.push_back(argument);
        }
    }
    if (arguments->dataFolder.empty())
        return "--data DIR is required";
    // Either both files are given or neither; in the second case prepareCertificate fills them in
    // later.
    if (arguments->certPath.empty() != arguments->keyPath.empty())
        return "--cert and --key go together";
    // Checked after the loop, so the rule holds whichever order --listen and --plain-http came in.
    if (arguments->plainHttp && !isLoopback(arguments->host))
        return "--plain-http is only allowed on a loopback address";
    return {};
}

bool readLine(std::string *line)
{
    return static_cast<bool>(std::getline(std::cin, *line));
}

// Reads a password without echo on a terminal.
bool askPassword(const char *prompt, std::string *password)
{
    termios saved;
    // Echo is turned off only when standard input is a terminal whose settings can be read. Piped
    // input is read as one line, with no prompt.
    const bool terminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        std::fputs(prompt, stderr);
        termios quiet = saved;
        // Clearing only ECHO keeps line input, so the password still ends at Enter; TCSAFLUSH also
        // drops anything typed before the prompt.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const bool read = readLine(password);
    // The saved settings come back whether or not a line was read. The newline stands in for the
    // Enter that was not echoed.
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    return read;
}

int addUser(CCloudStorage &storage, const std::vector<std::string> &command)
{
    // command[0] is "adduser" itself, so exactly a name and an e-mail address must follow it.
    if (command.size() != 3)
        return fail("adduser needs NAME and EMAIL");
    CCloudUser user;
    user.name = command[1];
    user.email = command[2];
    const auto isControl = [](char c) { return uint8_t(c) < 0x20 || c == 0x7f; };
    // The 64 limit counts bytes, so a name in a multi-byte encoding allows fewer characters.
    if (user.name.empty() || user.name.size() > 64 || std::any_of(user.name.begin(), user.name.end(), isControl))
        return fail("a user name has 1 to 64 characters and no control characters");
    if (user.email.find('@') == std::string::npos
        || user.email.find(' ') != std::string::npos
        || std::any_of(user.email.begin(), user.email.end(), isControl))
        return fail("\"" + user.email + "\" is not an e-mail address");
    // The name is checked before the password is asked, so a duplicate fails without any prompt.
    if (storage.userByName(user.name))
        return fail("a user named \"" + user.name + "\" exists already");
    std::string password, again;
    if (!askPassword("Password: ", &password))
        return fail("no password given");
    // The second prompt happens only on a terminal; piped input supplies the password once.
    if (::isatty(STDIN_FILENO) && (!askPassword("Password again: ", &again) || again != password))
        return fail("the passwords differ");
    // The length test comes after confirmation and counts bytes.
    if (password.size() < 8)
        return fail("a password has at least 8 characters");
    user.passwordHash = cloudcrypto::hashPassword(password);
    // An empty hash means hashing failed, and the user is then not stored.
    if (user.passwordHash.empty() || !storage.addUser(&user))
        return fail("cannot add the user");
    std::printf("Added user %s <%s>\n", user.name.c_str(), user.email.c_str());
    return 0;
}

// The certificate made at first start, or the one given; false with a
// message when neither is usable.
bool prepareCertificate(CServerArguments *arguments)
{
    // A certificate given on the command line is used as it is, with no check here.
    if (!arguments->certPath.empty())
        return true;
    const std::string folder = arguments->dataFolder + "/tls";
    // The generated paths are written back into the arguments, where main later reads them for
    // bind.
    arguments->certPath = folder + "/cert.pem";
    arguments->keyPath = folder + "/key.pem";
    // If both files are readable, an earlier start made them and they are reused unchanged.
    if (::access(arguments->certPath.c_str(), R_OK) == 0 && ::access(arguments->keyPath.c_str(), R_OK) == 0)
        return true;
    ::mkdir(folder.c_str(), 0700);
    std::vector<std::string> hosts = {"localhost", "127.0.0.1", "::1"};
    // One byte is held back so the name stays terminated even when gethostname truncates it.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) == 0 && name[0] && std::string(name) != "localhost")
        hosts.insert(hosts.begin(), name);
    // Wildcard and loopback listen addresses are not added.
    if (arguments->host != "0.0.0.0" && arguments->host != "::" && !isLoopback(arguments->host))
        hosts.insert(hosts.begin(), arguments->host);
    std::string error;
    if (!servercertificate::makeSelfSigned(arguments->certPath, arguments->keyPath, hosts, &error)) {
        fail(error);
        return false;
    }
    std::printf("Made a self-signed certificate: %s\n", arguments->certPath.c_str());
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // --help and --version win wherever they stand and before any other check, so even a missing
    // --data does not stop them.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("melvane-cloud-server %d.%d.%d.%d\n", MELVANE_VERSION_MAJOR, MELVANE_VERSION_MINOR,
                        MELVANE_VERSION_PATCH, MELVANE_VERSION_TWEAK);
            return 0;
        }
    }
    CServerArguments arguments;
    const std::string problem = parseArguments(argc, argv, &arguments);
    if (!problem.empty()) {
        fail(problem);
        std::fputs(usage, stderr);
        return 2;
    }
    ::umask(077);
    std::string error;
    std::unique_ptr<CLocalStorage> storage = CLocalStorage::open(arguments.dataFolder, &error);
    if (!storage)
        return fail(error);
    // A command runs against the opened storage and then exits without starting the server.
    if (!arguments.command.empty()) {
        if (arguments.command.front() == "adduser")
            return addUser(*storage, arguments.command);
        return fail("unknown command " + arguments.command.front());
    }
    if (!arguments.plainHttp && !prepareCertificate(&arguments))
        return 1;

    // Signals go to a thread of their own, which stops the server cleanly.
    sigset_t signals;
    // The mask is set before the waiter thread starts, and threads inherit it. SIGINT and SIGTERM
    // therefore stay pending for sigwait instead of ending the process.
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // With SIGPIPE ignored, a write to a connection the client has closed returns an error instead
    // of killing the process.
    std::signal(SIGPIPE, SIG_IGN);

    CCloudServerOptions options;
    options.publicUrl = arguments.publicUrl;
    options.dataFolder = arguments.dataFolder;
    options.logRequests = !arguments.quiet;
    CCloudServer server(*storage, options);
    // Empty certificate and key paths are how plain HTTP is selected.
    if (!server.bind(arguments.host, arguments.port, arguments.plainHttp ? std::string() : arguments.certPath,
                     arguments.plainHttp ? std::string() : arguments.keyPath, &error))
        return fail(error);
    // A colon in the host means IPv6, which a URL needs in brackets. server.port() gives the real
    // port when 0 was asked for.
    const bool v6 = arguments.host.find(':') != std::string::npos;
    std::printf("Melvane Cloud listening on %s://%s%s%s:%d/melvane/cloud\n", arguments.plainHttp ? "http" : "https",
                v6 ? "[" : "", arguments.host.c_str(), v6 ? "]" : "", server.port());
    if (!arguments.plainHttp)
        std::printf("Certificate %s, SHA-256 fingerprint %s\n", arguments.certPath.c_str(),
                    servercertificate::fingerprint(arguments.certPath).c_str());
    std::fflush(stdout);

    // Captures signals and server by reference; both outlive the thread because main joins it
    // before returning.
    std::thread signalWaiter([&] {
        int signal = 0;
        sigwait(&signals, &signal);
        server.stop();
    });
    // Blocks until stop() is called or the server fails on its own.
    const bool ran = server.run();
    if (signalWaiter.joinable()) {
        // run() also ends on its own failure: wake the waiter to let it go.
        ::kill(::getpid(), SIGTERM);
        signalWaiter.join();
    }
    return ran ? 0 : 1;
}
