/*
 * Runs single synchronous HTTP exchanges through one libcurl easy handle per thread. perform first
 * checks the address, then resets and configures the thread's handle and builds the header list.
 * It picks one body source: a file streamed by sendChunk, the JSON buffer, or an empty body. It
 * picks one sink: receiveChunk, which decides at the first body chunk whether bytes go to text or
 * to a QSaveFile. Every failure comes back as status 0. The handle outlives each exchange until
 * closeConnections drops it, so later requests on the same thread reuse its connections.
 */
#include "cloud/HttpRequest.h"

#include "formats/TextFile.h"
#include "platform/CodePage.h"
#include "platform/Trace.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QUrl>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

// curl_global_init must run before any handle is created and is not itself thread-safe, so the
// once_flag guards it when several threads reach perform at the same time.
void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Where one exchange's answer goes: text, or the download file while the
// answer is 200.
struct Receiver {
    // Lets the write callback ask curl for the status code while the body is still arriving.
    CURL *curl = nullptr;
    QSaveFile *download = nullptr;
    bool writingFile = false;
    // Set at the first body chunk; an answer with no body never sets it, and perform checks for
    // that case after the transfer.
    bool decided = false;
    // Set when a 200 answer should be written to a download file that could not be opened; every
    // chunk is then refused.
    bool fileFailed = false;
    QByteArray text;
};

// curl's write callback. The status read at the first chunk picks the sink for the whole body: a
// 200 with a download file opens the QSaveFile, and anything else collects as text. Returning less
// than `length` (here 0) makes curl abort with a write error, so perform returns 0. That happens
// when the file cannot be opened or a write comes up short.
size_t receiveChunk(char *data, size_t size, size_t count, void *userData)
{
    auto *receiver = static_cast<Receiver *>(userData);
    const size_t length = size * count;
    if (!receiver->decided) {
        long status = 0;
        curl_easy_getinfo(receiver->curl, CURLINFO_RESPONSE_CODE, &status);
        receiver->writingFile = receiver->download && status == 200 && receiver->download->open(QIODevice::WriteOnly);
        receiver->fileFailed = receiver->download && status == 200 && !receiver->writingFile;
        receiver->decided = true;
    }
    if (receiver->fileFailed)
        return 0;
    if (!receiver->writingFile) {
        receiver->text.append(data, qsizetype(length));
        return length;
    }
    return receiver->download->write(data, qint64(length)) == qint64(length) ? length : 0;
}

struct Sender {
    QFile file;
    qint64 left = 0;
};

// curl's read callback. Each call is capped at uploadChunkSize and at the bytes still announced.
// For example, with 65536 bytes of room and 25000 left, the calls return 10000, 10000, 5000 and
// then 0, which curl takes as the end of the upload.
size_t sendChunk(char *buffer, size_t size, size_t count, void *userData)
{
    auto *sender = static_cast<Sender *>(userData);
    const qint64 room = qMin<qint64>(qint64(size * count), CHttpRequest::uploadChunkSize);
    const qint64 length = qMin(room, sender->left);
    if (length == 0)
        return 0;
    const qint64 read = sender->file.read(buffer, length);
    if (read <= 0)
        return CURL_READFUNC_ABORT; // the file shrank or failed: never announce more than we send
    sender->left -= read;
    return size_t(read);
}

// Decodes the whole body in one stateless pass. If any byte sequence is not valid UTF-8, the whole
// body is read again in the 8-bit code page, not only the bad part.
QString decodeBody(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return fromAnsi(bytes.constData(), bytes.size());
}

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// One handle per thread, reset for every exchange: it keeps the connection
// to the service and the parsed certificate authorities between requests,
// which a synchronisation of many files would otherwise pay for each time.
thread_local CurlHandle threadCurl(nullptr, curl_easy_cleanup);

// The first call on a thread creates the handle. Later calls reset every option to its default,
// which libcurl does without closing live connections or its caches. Each exchange therefore
// starts from clean options but reuses the connection. The result is null only when curl_easy_init
// failed.
CURL *threadHandle()
{
    CurlHandle &handle = threadCurl;
    if (!handle)
        handle.reset(curl_easy_init());
    else
        curl_easy_reset(handle.get());
    return handle.get();
}

// The extra CA file adds trust to the system's authorities, which stay
// reachable through their hashed folder.
void trustExtraAuthorities(CURL *curl, const QByteArray &extraFile)
{
    // libcurl's built-in hashed folder is read before anything is set. It is then named explicitly
    // next to the extra bundle, so the system's authorities stay trusted; when no folder is built
    // in, the fixed folder is used instead.
    char *systemFolder = nullptr;
    curl_easy_getinfo(curl, CURLINFO_CAPATH, &systemFolder);
    curl_easy_setopt(curl, CURLOPT_CAINFO, extraFile.constData());
    curl_easy_setopt(curl, CURLOPT_CAPATH, systemFolder ? systemFolder : "/etc/ssl/certs");
}

} // namespace

CHttpRequest::CHttpRequest(const QByteArray &method, const QString &url) : m_method(method), m_url(url) {}

void CHttpRequest::setJsonBody(const QByteArray &utf8)
{
    m_jsonBody = utf8;
    m_hasJsonBody = true;
}

void CHttpRequest::setUploadFile(const QString &path, qint64 size)
{
    m_uploadPath = path;
    m_uploadSize = size;
}

bool CHttpRequest::isAllowedUrl(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    if (parsed.scheme() == QLatin1String("https"))
        return true;
    if (parsed.scheme() != QLatin1String("http"))
        return false;
    const QString host = parsed.host();
    if (host == QLatin1String("localhost") || host == QLatin1String("::1"))
        return true;
    // 127.0.0.0/8, written as four decimal numbers.
    const QStringList parts = host.split(u'.');
    bool numeric = parts.size() == 4;
    for (const QString &part : parts) {
        bool ok = false;
        // toUInt returns 0 when parsing fails, which would pass the range test, so `ok` must be
        // checked as well.
        numeric = numeric && part.toUInt(&ok) <= 255 && ok;
    }
    return numeric && parts.first() == QLatin1String("127");
}

void CHttpRequest::closeConnections()
{
    // Destroys only this thread's handle and its connections; the next perform on this thread
    // creates a new one.
    threadCurl.reset();
}

int CHttpRequest::perform(QString *responseText)
{
    // Cleared first, so every early return leaves the caller an empty text.
    responseText->clear();
    if (!isAllowedUrl(m_url)) {
        MV_TRACE("Refused address %s", qUtf8Printable(m_url));
        return 0;
    }
    initCurlOnce();
    CURL *handle = threadHandle();
    if (!handle)
        return 0;
    const QByteArray url = m_url.toUtf8();
    const QByteArray agent = m_userAgent.toUtf8();
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_USERAGENT, agent.constData());
    // Even if the URL option were changed, the transfer can use only these two protocols.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // A server that stops answering must not hold a synchronisation forever.
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 30L);
    // Together these abort a transfer that stays below 1 byte per second for 60 seconds; the
    // transfer then returns 0 like any other failure.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, 60L);
    const QByteArray caFile = QFile::encodeName(m_caFile);
    if (!m_caFile.isEmpty())
        trustExtraAuthorities(handle, caFile);

    // libcurl keeps a pointer to this list rather than a copy, so it must stay alive until
    // curl_easy_perform returns; the unique_ptr frees it when perform exits.
    HeaderList headers(nullptr, curl_slist_free_all);
    const auto addHeader = [&headers](const QByteArray &line) {
        headers.reset(curl_slist_append(headers.release(), line.constData()));
    };
    addHeader("Expect:"); // send uploads at once, without waiting for "100 Continue"
    if (!m_bearer.isEmpty())
        addHeader("Authorization: Bearer " + m_bearer.toUtf8());
    if (m_hasJsonBody)
        addHeader("Content-Type: application/json");

    Sender sender;
    // An upload needs a path and a method other than GET; a GET with a path is a download instead.
    const bool uploading = !m_uploadPath.isEmpty() && m_method != "GET";
    if (uploading) {
        sender.file.setFileName(m_uploadPath);
        if (!sender.file.open(QIODevice::ReadOnly)) {
            MV_TRACE("Could not open %s", qUtf8Printable(m_uploadPath));
            return 0;
        }
        // The announced length comes from the caller, not the file. sendChunk stops at it, and
        // aborts the transfer if the file yields fewer bytes.
        sender.left = m_uploadSize;
        curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(handle, CURLOPT_READFUNCTION, sendChunk);
        curl_easy_setopt(handle, CURLOPT_READDATA, &sender);
        curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(m_uploadSize));
    } else if (m_hasJsonBody) {
        // libcurl does not copy POSTFIELDS, so m_jsonBody must stay unchanged until the transfer
        // ends; as a member it does.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, m_jsonBody.constData());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_jsonBody.size()));
    } else if (m_method == "PUT" || m_method == "POST") {
        // An empty field buffer with size 0 gives a PUT or POST without body an explicit zero
        // length, instead of leaving curl to look for data to send.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, 0L);
    }
    // CURLOPT_UPLOAD already sends a PUT, so only the other verbs are named here, for example
    // DELETE and POST.
    if (m_method != "GET" && !(m_method == "PUT" && uploading))
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, m_method.constData());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());

    std::unique_ptr<QSaveFile> download;
    // Only a GET writes into a file; with any other method the download path is ignored.
    if (!m_downloadPath.isEmpty() && m_method == "GET")
        download = std::make_unique<QSaveFile>(m_downloadPath);
    Receiver receiver;
    receiver.curl = handle;
    receiver.download = download.get();
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, receiveChunk);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &receiver);

    const CURLcode result = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // At this point a partly written QSaveFile is never committed, and its destructor discards it.
    // status 0 means no answer line arrived, which separates a send failure from a broken download
    // in the trace.
    if (result != CURLE_OK) {
        // Whatever arrived of a broken answer is dropped with the temporary
        // file: the old song stays as it was.
        MV_TRACE(status == 0 ? "Could not send request %s" : "Could not download response %s",
                 curl_easy_strerror(result));
        return 0;
    }
    // writingFile means the whole 200 body went into the temporary file; the status is reported
    // only if commitComplete succeeds.
    if (receiver.writingFile && !commitComplete(*download)) {
        MV_TRACE("Could not write %s", qUtf8Printable(m_downloadPath));
        return 0;
    }
    // A 200 with an empty body never calls receiveChunk, so the download file is created here,
    // empty, through the same commit.
    if (download && status == 200 && !receiver.decided) {
        // An empty body: the file is empty, written the same safe way.
        if (!download->open(QIODevice::WriteOnly) || !commitComplete(*download))
            return 0;
    }
    *responseText = decodeBody(receiver.text);
    // A download's body went to the file, so the text is empty in that case; any other answer's
    // body is decoded.
    return int(status);
}
