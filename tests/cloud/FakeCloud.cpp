/*
 * Runs an httplib server on a loopback port in its own thread and sends every GET, POST, PUT and
 * DELETE, on any path, to one test-supplied handler. Before the handler runs, the method, path,
 * three headers and the body are recorded under a mutex, and requests() returns a copy of that
 * record. The constructor returns only once the server is listening; the destructor closes client
 * connections, stops the server and joins the thread.
 */
#include "cloud/FakeCloud.h"

#include "cloud/HttpRequest.h"

#include <httplib.h>

CFakeCloud::CFakeCloud(Handler handler) : m_handler(std::move(handler)), m_server(std::make_unique<httplib::Server>())
{
    const auto route = [this](const httplib::Request &request, httplib::Response &response) {
        {
            // The handler runs on the server's thread while requests() is called from the test's
            // thread, so both sides lock.
            std::lock_guard lock(m_mutex);
            m_requests.push_back({request.method, request.path, request.get_header_value("User-Agent"),
                                  request.get_header_value("Authorization"), request.get_header_value("Content-Type"),
                                  request.body});
        }
        m_handler(request, response);
    };
    m_server->Get(".*", route);
    m_server->Post(".*", route);
    m_server->Put(".*", route);
    m_server->Delete(".*", route);
    // Binding to any free port lets several fakes run at once; origin() then uses that port.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Waiting until the server is listening means the first client request cannot arrive before it
    // is ready.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

CFakeCloud::~CFakeCloud()
{
    CHttpRequest::closeConnections();
    // The client connections are closed first, then the server is stopped, and only then is the
    // listening thread joined.
    m_server->stop();
    m_thread.join();
}

QString CFakeCloud::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString CFakeCloud::baseUrl() const
{
    return origin() + QStringLiteral("/melvane/cloud");
}

std::vector<CFakeCloud::Seen> CFakeCloud::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}
