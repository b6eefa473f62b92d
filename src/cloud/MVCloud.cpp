/*
 * Client of the cloud file service, built on CHttpRequest. request resolves a path against the
 * base address and adds the user agent, the extra CA file and the bearer token. Sign-in turns a
 * redirect's code into a refresh token kept in CRefreshTokenStore. refreshIdToken trades that
 * token for an id token and stores its name and email claims in the profile. Each file transfer
 * takes two exchanges: an authorised call returns a storage URL as text, then a transfer without
 * bearer moves the bytes. isIdentical compares size and MD5 with the cloud's etag so unchanged
 * files are skipped.
 */
#include "cloud/MVCloud.h"

#include "cloud/CloudAnswers.h"
#include "cloud/HttpRequest.h"
#include "cloud/RefreshTokenStore.h"
#include "platform/ProfileStore.h"
#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "platform/UserPrompt.h"
#include "platform/Version.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <json/json.h>

namespace {

const QString optionsSection = QStringLiteral("Options");
constexpr int loggedOnSyncNowString = 38;
// Upper bound, in decoded bytes, on a token payload before it is parsed as JSON.
constexpr qsizetype maxTokenPayload = 100000;

// Serialises without indentation and writes non-ASCII text as raw UTF-8, followed by one newline.
// The builder is made once and then only read.
QByteArray compactJson(const Json::Value &value)
{
    static const Json::StreamWriterBuilder builder = [] {
        Json::StreamWriterBuilder b;
        b["indentation"] = "";
        b["emitUTF8"] = true;
        return b;
    }();
    return QByteArray::fromStdString(Json::writeString(builder, value)) + '\n';
}

QString percentEncoded(const QString &part)
{
    // toPercentEncoding leaves only unreserved characters. A '/' inside a name becomes %2F, so a
    // name can never add a path segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

// The name comes before the folder. For example, folder "Live" and name "a b.txt" give
// "/api/file/a%20b.txt/Live", and the same name with no folder gives "/api/file/a%20b.txt".
QString fileApiPath(const QString &folder, const QString &name)
{
    QString path = QStringLiteral("/api/file/") + percentEncoded(name);
    if (!folder.isEmpty())
        path += u'/' + percentEncoded(folder);
    return path;
}

} // namespace

// Rejects "", ".", anything containing ".." (so "a..b" too), and names over 255 UTF-8 bytes. It
// also rejects names with a slash, a backslash or any control character, and names whose second
// character is ':', such as "C:x".
bool isSafeCloudName(const QString &name)
{
    // Longer than a file name may be, it could never be downloaded.
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")) || name.toUtf8().size() > 255)
        return false;
    for (const QChar c : name) {
        // Codes below 0x20 and 0x7F are checked by number; Other_Control also catches the C1
        // control range.
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            return false;
    }
    // A drive name ("C:") is absolute where the folder may be shared with Windows.
    return !(name.size() >= 2 && name.at(1) == u':');
}

// Reads in 64 KiB blocks, so a large file is never held whole. A read error part-way returns ""
// rather than the hash of a prefix.
QString fileMd5(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(block.data(), block.size());
        if (read < 0)
            return QString();
        if (read == 0)
            break;
        hash.addData(QByteArrayView(block.constData(), read));
    }
    return QString::fromLatin1(hash.result().toHex());
}

// QFile::setFileTime works only on an open file, hence the read-only open. `seconds` is taken as
// UTC since the epoch.
bool setFileModified(const QString &path, qint32 seconds)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
        && file.setFileTime(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC), QFileDevice::FileModificationTime);
}

MVCloud::MVCloud(CRefreshTokenStore &tokens, QObject *parent) : QObject(parent), m_tokens(tokens)
{
    loadSettings();
}

QString MVCloud::defaultBaseUrl()
{
    return QStringLiteral("https://cloud.ardentis.example/melvane/cloud");
}

void MVCloud::loadSettings()
{
    setBaseUrl(getProfileString(optionsSection, QStringLiteral("cloudurl"), defaultBaseUrl()));
    m_caFile = getProfileString(optionsSection, QStringLiteral("cloudcafile"), QString());
}

void MVCloud::setBaseUrl(const QString &url)
{
    m_baseUrl = url;
    while (m_baseUrl.endsWith(u'/'))
        m_baseUrl.chop(1);
}

// Built once per process from the version string and the system's product name.
QString MVCloud::userAgent()
{
    static const QString agent =
        QStringLiteral("Melvane %1 %2").arg(getVersionString(), QSysInfo::prettyProductName());
    return agent;
}

int MVCloud::request(const QByteArray &method, const QString &urlOrPath, const Json::Value *body,
                     const QString &idToken, QString *response, const QString &localFile, qint64 uploadSize) const
{
    const bool fullUrl = urlOrPath.startsWith(QLatin1String("https://")) || urlOrPath.startsWith(QLatin1String("http://"));
    CHttpRequest exchange(method, fullUrl ? urlOrPath : m_baseUrl + urlOrPath);
    exchange.setUserAgent(userAgent());
    exchange.setExtraCaFile(m_caFile);
    if (!idToken.isEmpty())
        exchange.setBearer(idToken);
    if (body)
        exchange.setJsonBody(compactJson(*body));
    if (!localFile.isEmpty()) {
        if (method == "GET")
            exchange.setDownloadFile(localFile);
        else
            exchange.setUploadFile(localFile, uploadSize);
    }
    return exchange.perform(response);
}

bool MVCloud::isSignedIn() const
{
    return !m_tokens.read().isEmpty();
}

// The result is base + "/oauth/login?lang=en&redirect_uri=" + base + "/winlogon"; the second base
// is not percent-encoded.
QString MVCloud::signInUrl() const
{
    // The redirect address goes unencoded, as the service expects it.
    return m_baseUrl + QStringLiteral("/oauth/login?lang=en&redirect_uri=") + m_baseUrl + QStringLiteral("/winlogon");
}

// Example: the text "\"mvcloudoauth:?code=abc&x=1\"" passes the quoted-prefix test. The text after
// "code=" is "abc&x=1\"", which is cut at '&' to give "abc". Without '&', the trailing quote is
// chopped instead.
QString MVCloud::redirectCode(const QString &text)
{
    static const QLatin1String scheme("mvcloudoauth:");
    if (!text.startsWith(scheme) && !(text.startsWith(u'"') && text.mid(1).startsWith(scheme)))
        return QString();
    const qsizetype start = text.indexOf(QLatin1String("code="));
    if (start < 0)
        return QString();
    // 5 is the length of "code=".
    QString code = text.mid(start + 5);
    const qsizetype end = code.indexOf(u'&');
    if (end >= 0)
        code.truncate(end);
    if (code.startsWith(u'"'))
        code.remove(0, 1);
    if (code.endsWith(u'"'))
        code.chop(1);
    return code;
}

bool MVCloud::completeSignIn(const QString &text)
{
    const QString code = redirectCode(text);
    return !code.isEmpty() && finishLogOn(code);
}

// Returns true once the token is stored, whatever the user answers; syncRequested is emitted only
// for Ok.
bool MVCloud::finishLogOn(const QString &code)
{
    MV_TRACE("Login done");
    if (!signInWithCode(code))
        return false;
    if (showMessage(loadString(loggedOnSyncNowString), UserPrompt::Icon::Question, UserPrompt::Buttons::OkCancel)
        == UserPrompt::Answer::Ok)
        emit syncRequested();
    return true;
}

bool MVCloud::signInWithCode(const QString &code)
{
    const QString token = exchangeCode(code);
    return !token.isEmpty() && m_tokens.store(token);
}

// If the exchange fails, the response stays empty and answerText yields "", which signInWithCode
// treats as failure.
QString MVCloud::exchangeCode(const QString &code) const
{
    Json::Value body(Json::objectValue);
    body["code"] = code.toStdString();
    body["state"] = "windows";
    QString response;
    request("POST", QStringLiteral("/oauth/code"), &body, QString(), &response);
    return answerText(response, "refresh_token");
}

// Needs a stored refresh token, else returns "" without a request. The profile's name and email
// are overwritten on every call, with "" when the refresh or the claim fails.
QString MVCloud::refreshIdToken()
{
    const QString refreshToken = m_tokens.read();
    if (refreshToken.isEmpty())
        return QString();
    Json::Value body(Json::objectValue);
    body["token"] = refreshToken.toStdString();
    QString response;
    request("POST", QStringLiteral("/oauth/refresh"), &body, QString(), &response);
    const QString idToken = answerText(response, "id_token");
    ProfileStore store;
    store.setString(optionsSection, QStringLiteral("mvclouduser"), tokenClaim(idToken, QStringLiteral("name")));
    store.setString(optionsSection, QStringLiteral("mvcloudemail"), tokenClaim(idToken, QStringLiteral("email")));
    return idToken;
}

// Takes the second dot-separated section and pads it to a multiple of 4; a 22-character payload
// gains "==". The URL-safe alphabet is chosen only when '-' or '_' appears. Any decoding error, or
// more than maxTokenPayload decoded bytes, gives "".
QString MVCloud::tokenClaim(const QString &idToken, const QString &claim)
{
    QByteArray payload = idToken.section(u'.', 1, 1).toLatin1();
    while (payload.size() % 4 != 0)
        payload.append('=');
    const auto decoded = QByteArray::fromBase64Encoding(
        payload, QByteArray::AbortOnBase64DecodingErrors
                     | (payload.contains('-') || payload.contains('_') ? QByteArray::Base64UrlEncoding
                                                                      : QByteArray::Base64Encoding));
    const QString value = decoded && decoded.decoded.size() <= maxTokenPayload
        ? answerText(QString::fromUtf8(decoded.decoded), claim.toStdString().c_str())
        : QString();
    if (value.isEmpty())
        MV_TRACE("Could not parse token");
    return value;
}

// Removes the stored token and the cached name and email; the service is not contacted.
void MVCloud::logOff()
{
    m_tokens.remove();
    ProfileStore store;
    store.deleteValue(optionsSection, QStringLiteral("mvclouduser"));
    store.deleteValue(optionsSection, QStringLiteral("mvcloudemail"));
}

QString MVCloud::userName() const
{
    return getProfileString(optionsSection, QStringLiteral("mvclouduser"), QString());
}

QString MVCloud::userEmail() const
{
    return getProfileString(optionsSection, QStringLiteral("mvcloudemail"), QString());
}

// Joins with '/', with no cleaning of `folder` or `name`; folder "" means the song directory
// itself.
QString MVCloud::localPath(const QString &folder, const QString &name) const
{
    return folder.isEmpty() ? m_songDirectory + u'/' + name : m_songDirectory + u'/' + folder + u'/' + name;
}

// Lists the top level for folder "" and otherwise "/api/files/<folder>". A 412 with a body asks
// for the terms page, and its status is returned so callers can react. A non-200 status is
// returned unchanged, and a body that is no JSON array gives 0. Entries are merged into the
// caller's map and list, not replacing them.
int MVCloud::listFiles(const QString &idToken, const QString &folder, SyncFileMap *files, QStringList *folders)
{
    QString response;
    const QString path = folder.isEmpty() ? QStringLiteral("/api/files") : QStringLiteral("/api/files/") + percentEncoded(folder);
    const int status = request("GET", path, nullptr, idToken, &response);
    if (status == 412) {
        if (!response.isEmpty()) {
            MV_TRACE("412 accept ToS %s", qUtf8Printable(response));
            emit termsPageRequested(termsPageUrl(m_baseUrl, response));
        }
        return status;
    }
    if (status != 200)
        return status;
    CloudListing listing;
    if (!parseCloudListing(response, &listing))
        return 0;
    folders->append(listing.folders);
    // Only an empty folder goes.
    if (folder.isEmpty()) {
        for (const QString &trashed : listing.trashedFolders)
            QDir(m_songDirectory).rmdir(trashed);
    }
    // An existing entry with the same key is overwritten by the listed one.
    for (const auto &[key, file] : listing.files)
        (*files)[key] = file;
    return status;
}

// Identical means a regular local file of the listed size whose MD5 equals a non-empty etag. An
// empty etag always counts as different. When identical, the local modification time is set to the
// cloud's as a side effect.
bool MVCloud::isIdentical(const QString &folder, const CSyncFile &file) const
{
    const QString path = localPath(folder, file.name);
    const QFileInfo info(path);
    if (!info.isFile() || info.size() != file.size || file.etag.isEmpty() || fileMd5(path) != file.etag)
        return false;
    setFileModified(path, file.modified);
    MV_TRACE("Setting %s to %ld", qUtf8Printable(file.name), long(file.modified));
    return true;
}

// The identity check uses `localName`, so a conflict copy is compared under its own name while the
// cloud file is fetched by `file.name`.
bool MVCloud::downloadFile(const QString &idToken, const QString &folder, const CSyncFile &file,
                           const QString &localName) const
{
    const QString name = localName.isEmpty() ? file.name : localName;
    CSyncFile local = file;
    local.name = name;
    if (isIdentical(folder, local)) {
        MV_TRACE("File %s is identical, no download necessary", qUtf8Printable(name));
        return true;
    }
    QString url;
    // noredirect=true makes the service return the storage URL as body text. It is trimmed before
    // use because the text may carry surrounding whitespace.
    if (request("GET", fileApiPath(folder, file.name) + QStringLiteral("?noredirect=true"), nullptr, idToken, &url) != 200)
        return false;
    const QString path = localPath(folder, name);
    QString ignored;
    // The storage URL gets no bearer token; a 200 replaces the local file only once the whole body
    // arrived.
    if (request("GET", url.trimmed(), nullptr, QString(), &ignored, path) != 200)
        return false;
    setFileModified(path, file.modified);
    MV_TRACE("Setting %s to %ld", qUtf8Printable(name), long(file.modified));
    return true;
}

// Refuses when either the file on disk or the described size exceeds uploadLimit. An identical
// file succeeds without any exchange and keeps its etag. The MD5 is taken before the upload and
// becomes the etag only if both exchanges return 200.
bool MVCloud::uploadFile(const QString &idToken, const QString &folder, CSyncFile &file) const
{
    const QString path = localPath(folder, file.name);
    const qint64 size = QFileInfo(path).size();
    if (size > uploadLimit || file.size > uploadLimit) {
        MV_TRACE("File size %ld too large, ignored", long(size));
        return false;
    }
    if (isIdentical(folder, file)) {
        MV_TRACE("File %s is identical, no upload necessary", qUtf8Printable(file.name));
        return true;
    }
    const QString md5 = fileMd5(path);
    QString url;
    const QString query = QStringLiteral("?lastModified=%1&fileSize=%2").arg(file.modified).arg(file.size);
    if (request("PUT", fileApiPath(folder, file.name) + query, nullptr, idToken, &url) != 200)
        return false;
    QString ignored;
    // The transfer announces `file.size` bytes, not the size just read from disk.
    if (request("PUT", url.trimmed(), nullptr, QString(), &ignored, path, file.size) != 200)
        return false;
    file.etag = md5;
    return true;
}

bool MVCloud::deleteRemoteFile(const QString &idToken, const QString &folder, const CSyncFile &file) const
{
    QString ignored;
    return request("DELETE", fileApiPath(folder, file.name), nullptr, idToken, &ignored) == 200;
}

// The status is not checked; callers learn nothing of a failure.
void MVCloud::createRemoteFolder(const QString &idToken, const QString &folder) const
{
    QString ignored;
    request("PUT", folder.isEmpty() ? QStringLiteral("/api/folder") : QStringLiteral("/api/folder/") + percentEncoded(folder),
            nullptr, idToken, &ignored);
}

bool MVCloud::acceptTerms(const QString &idToken) const
{
    QString ignored;
    return request("PUT", QStringLiteral("/api/acceptToS"), nullptr, idToken, &ignored) == 200;
}
