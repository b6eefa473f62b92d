#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

// A scriptable stand-in for the cloud service on a loopback plain-HTTP
// port, for answers the real server never gives: hostile names, broken
// JSON, a connection dropped in the middle of a body.
class CFakeCloud
{
public:
    using Handler = std::function<void(const httplib::Request &, httplib::Response &)>;

    explicit CFakeCloud(Handler handler);
    ~CFakeCloud();

    QString baseUrl() const; // "http://127.0.0.1:<port>/melvane/cloud"
    QString origin() const;  // "http://127.0.0.1:<port>"

    struct Seen {
        std::string method, path, userAgent, authorization, contentType, body;
    };
    std::vector<Seen> requests() const;

private:
    Handler m_handler;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<Seen> m_requests;
};
