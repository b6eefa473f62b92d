#pragma once

#include <QByteArray>
#include <QString>

// One synchronous HTTP exchange over libcurl. TLS certificates are always
// verified (against the system's authorities and, when given, one extra CA
// file); plain HTTP is refused except to loopback addresses; redirects are
// not followed. Safe to use on any thread, one object per exchange.
class CHttpRequest
{
public:
    CHttpRequest(const QByteArray &method, const QString &url);

    void setUserAgent(const QString &agent) { m_userAgent = agent; }
    // Sends "Authorization: Bearer <token>".
    void setBearer(const QString &token) { m_bearer = token; }
    // Sends the bytes with "Content-Type: application/json".
    void setJsonBody(const QByteArray &utf8);
    // Streams the file in chunks of 10,000 bytes, announcing `size` bytes.
    void setUploadFile(const QString &path, qint64 size);
    // An answer of 200 goes into a temporary file beside `path` that replaces
    // it only once the whole body arrived; other answers become the text.
    void setDownloadFile(const QString &path) { m_downloadPath = path; }
    void setExtraCaFile(const QString &path) { m_caFile = path; }

    // The HTTP status, or 0 when no complete answer arrived (refused address,
    // connection or TLS failure, an upload that could not be read, a body
    // broken off part-way). `responseText` gets the whole body decoded as
    // UTF-8 (bytes that are not UTF-8 are read in the 8-bit code page).
    int perform(QString *responseText);

    static constexpr qsizetype uploadChunkSize = 10000;

    // Closes the connections this thread keeps open between exchanges.
    static void closeConnections();

    // Whether the address may be asked at all: https anywhere, http only on
    // this machine.
    static bool isAllowedUrl(const QString &url);

private:
    QByteArray m_method;
    QString m_url;
    QString m_userAgent;
    QString m_bearer;
    QByteArray m_jsonBody;
    bool m_hasJsonBody = false;
    QString m_uploadPath;
    qint64 m_uploadSize = 0;
    QString m_downloadPath;
    QString m_caFile;
};
