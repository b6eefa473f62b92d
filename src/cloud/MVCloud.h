#pragma once

#include "formats/SyncFile.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

namespace Json {
class Value;
}
class CRefreshTokenStore;

// The client of the Melvane Cloud service: sign-in, id tokens and the file
// operations the folder synchronisation is built from. Every call is
// synchronous and may run on any thread; the main window owns one for the
// whole run. Failures come back as values and go to the trace; the refresh
// token never does.
//
// The service's base address (scheme, host, port and base path) is the
// setting "cloudurl"; "cloudcafile" may name one extra CA certificate file
// trusted beside the system's.
class MVCloud : public QObject
{
    Q_OBJECT

public:
    // `tokens` keeps the refresh token; not owned, outlives this object.
    explicit MVCloud(CRefreshTokenStore &tokens, QObject *parent = nullptr);

    // Reads "cloudurl" and "cloudcafile" again.
    void loadSettings();
    QString baseUrl() const { return m_baseUrl; }
    void setBaseUrl(const QString &url);
    void setExtraCaFile(const QString &path) { m_caFile = path; }
    // The folder whose files the operations read and write.
    void setSongDirectory(const QString &directory) { m_songDirectory = directory; }
    QString songDirectory() const { return m_songDirectory; }

    // One exchange with the service: `urlOrPath` is a full URL or a path
    // below the base address. With `localFile`, a GET answered 200 replaces
    // that file once complete and any other method uploads it. Returns the
    // status, 0 when no complete answer arrived.
    int request(const QByteArray &method, const QString &urlOrPath, const Json::Value *body, const QString &idToken,
                QString *response, const QString &localFile = QString(), qint64 uploadSize = 0) const;
    // "Melvane <version> <system name>".
    static QString userAgent();

    // Sign-in.
    bool isSignedIn() const;
    QString signInUrl() const;
    // The code of a "mvcloudoauth:" redirect text (quoted or not); "" when
    // the text is no such redirect or carries no code.
    static QString redirectCode(const QString &text);
    // Completes a sign-in from a redirect text: the code exchanged, the
    // token stored, the user asked whether to synchronise now.
    bool completeSignIn(const QString &text);
    // The same from a code the sign-in window found.
    bool finishLogOn(const QString &code);
    // Exchanges the code and stores the refresh token, asking nothing.
    bool signInWithCode(const QString &code);
    QString exchangeCode(const QString &code) const;
    QString refreshIdToken();
    // A claim of an id token's payload (standard or URL-safe Base64); "".
    static QString tokenClaim(const QString &idToken, const QString &claim);
    void logOff();
    QString userName() const;
    QString userEmail() const;

    // Files. `folder` is "" for the song directory or one sub-folder's name.
    int listFiles(const QString &idToken, const QString &folder, SyncFileMap *files, QStringList *folders);
    bool isIdentical(const QString &folder, const CSyncFile &file) const;
    // Downloads `file` into `localName` (its own name when empty).
    bool downloadFile(const QString &idToken, const QString &folder, const CSyncFile &file,
                      const QString &localName = QString()) const;
    // Uploads the local file `file` describes; on success its etag is the
    // MD5 of the content the cloud now holds.
    bool uploadFile(const QString &idToken, const QString &folder, CSyncFile &file) const;
    bool deleteRemoteFile(const QString &idToken, const QString &folder, const CSyncFile &file) const;
    void createRemoteFolder(const QString &idToken, const QString &folder) const;
    bool acceptTerms(const QString &idToken) const;

    QString localPath(const QString &folder, const QString &name) const;

    static constexpr qint64 uploadLimit = 100000000;
    static QString defaultBaseUrl();

signals:
    // The listing said the terms of service must be accepted first.
    void termsPageRequested(const QUrl &page);
    // The user asked to synchronise right after signing in.
    void syncRequested();

private:
    CRefreshTokenStore &m_tokens;
    QString m_baseUrl;
    QString m_caFile;
    QString m_songDirectory;
};

// Whether a name from the service may become a file or folder name in the
// song folder: one plain path component, nothing that climbs or hides.
bool isSafeCloudName(const QString &name);

// The lower-case hexadecimal MD5 of a file's bytes; "" when unreadable.
QString fileMd5(const QString &path);

// Sets a file's modification time to `seconds` since 1970.
bool setFileModified(const QString &path, qint32 seconds);
