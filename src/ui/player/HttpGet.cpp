/*
 * Fetches a URL with a blocking libcurl GET and hands back an HttpAnswer. The URL is checked
 * first; https is allowed, and plain http only to a loopback host. Then a curl handle is set up
 * with certificate checks, timeouts and a limit on redirects, and the body is gathered through
 * receive into a Received that caps its size. The status is read only after a transfer that
 * succeeded.
 */
#include "ui/player/HttpGet.h"

#include "platform/Trace.h"
#include "platform/Version.h"

#include <QHostAddress>
#include <QUrl>

#include <curl/curl.h>

#include <memory>

namespace {

// Shared between httpGet and receive through CURLOPT_WRITEDATA; body grows chunk by chunk until
// maxBytes.
struct Received {
    QByteArray body;
    qint64 maxBytes;
};

size_t receive(char *data, size_t size, size_t count, void *user)
{
    auto *received = static_cast<Received *>(user);
    const size_t bytes = size * count;
    // For example, with the default 1,048,576-byte limit, a body already holding 1,048,000 bytes
    // that receives 1,000 more would reach 1,049,000, so the chunk is refused.
    if (received->body.size() + qint64(bytes) > received->maxBytes)
        return 0; // curl ends the transfer with a write error
    received->body.append(data, qsizetype(bytes));
    return bytes;
}

bool isLoopback(const QUrl &url)
{
    const QString host = url.host();
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

HttpAnswer httpGet(const QString &url, qint64 maxBytes)
{
    HttpAnswer answer;
    const QUrl parsed(url, QUrl::StrictMode);
    const bool https = parsed.scheme() == u"https";
    // Rejects invalid URLs, URLs with no host, other schemes, and http to a host that is not
    // loopback.
    if (!parsed.isValid() || parsed.host().isEmpty() || !(https || (parsed.scheme() == u"http" && isLoopback(parsed)))) {
        answer.error = QStringLiteral("Only https:// addresses are allowed: %1").arg(url);
        return answer;
    }
    // Static, so global initialisation runs on the first call only; if it failed, every later call
    // reports that the library could not start.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(initialised ? curl_easy_init() : nullptr,
                                                                    &curl_easy_cleanup);
    if (!curl) {
        answer.error = QStringLiteral("The HTTP library could not start.");
        return answer;
    }
    Received received{QByteArray(), maxBytes};
    // Zeroed so that, when curl writes no message, the empty first byte makes the code fall back
    // to curl_easy_strerror.
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray address = parsed.toEncoded();
    const QByteArray userAgent = "Melvane " + getVersionString().toLatin1();
    CURL *handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, address.constData());
    // The transfer may use only the scheme accepted above, and redirects may use https only, so an
    // http loopback request cannot be redirected to plain http elsewhere.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, https ? "https" : "http");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, userAgent.constData());
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &received);
    const CURLcode result = curl_easy_perform(handle);
    if (result != CURLE_OK) {
        answer.error = QString::fromLocal8Bit(errorText[0] ? errorText : curl_easy_strerror(result));
        MV_TRACE("GET %s failed: %s", address.constData(), qPrintable(answer.error));
        return answer;
    }
    // Any status that arrives, 404 for example, is returned with its body; deciding what to do
    // with it is left to the caller.
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &answer.status);
    answer.body = received.body;
    return answer;
}
