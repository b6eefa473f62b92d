#pragma once

#include <QByteArray>
#include <QString>

// What a GET brought back: the HTTP status (0 when no answer arrived, with
// the reason in `error`) and the body.
struct HttpAnswer {
    long status = 0;
    QByteArray body;
    QString error;
};

// Fetches `url` synchronously. Only HTTPS with a verified certificate, or
// plain HTTP to this machine's loopback address; redirects stay on HTTPS.
// Bodies beyond `maxBytes` end the transfer as a failure.
HttpAnswer httpGet(const QString &url, qint64 maxBytes = 1 << 20);
