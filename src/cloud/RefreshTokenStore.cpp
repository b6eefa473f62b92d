/*
 * Implements three refresh-token stores: one in the settings file, one in the desktop's secret
 * service through QtKeychain, and an in-memory wrapper. The settings store keeps the token as
 * Base64 of its UTF-8 and makes the file owner-only. The keychain store falls back to the settings
 * store whenever a job fails. The wrapper lets only the application's thread reach the store it
 * wraps. Every keychain job is run to its end in a local event loop by runJob, which also sets the
 * entry key.
 */
#include "cloud/RefreshTokenStore.h"

#include "platform/ProfileStore.h"
#include "platform/Trace.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QThread>

#include <qt6keychain/keychain.h>

namespace {

const QString optionsSection = QStringLiteral("Options");
const QString tokenValue = QStringLiteral("rt");
const QString keychainService = QStringLiteral("Melvane Cloud");

void keepOwnerOnly(const QString &path)
{
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

// Runs a keychain job to its end; false (traced) when it failed.
bool runJob(QKeychain::Job &job)
{
    // The jobs are the callers' stack objects, so they must not delete themselves once finished.
    job.setAutoDelete(false);
    job.setKey(tokenValue);
    QEventLoop loop;
    // The connection is made before start so the finished signal cannot be missed.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    if (job.error() == QKeychain::NoError)
        return true;
    // A missing entry is an ordinary "no token" answer, so only other errors are traced.
    if (job.error() != QKeychain::EntryNotFound)
        MV_TRACE("Secret store: %s", qUtf8Printable(job.errorString()));
    return false;
}

} // namespace

QString CSettingsTokenStore::read()
{
    const QString stored = getProfileString(optionsSection, tokenValue, QString());
    // An absent value comes back as an empty string, which decodes to an empty token.
    return QString::fromUtf8(QByteArray::fromBase64(stored.toLatin1()));
}

bool CSettingsTokenStore::store(const QString &token)
{
    // Made owner-only before the token goes in; the store keeps the file's
    // permissions when it rewrites it.
    const QString path = ProfileStore::storeFile();
    if (!QFile::exists(path)) {
        ProfileStore store;
        store.setString(optionsSection, QStringLiteral("mvclouduser"), QString());
        store.sync();
    }
    keepOwnerOnly(path);
    const bool stored = setProfileString(optionsSection, tokenValue, QString::fromLatin1(token.toUtf8().toBase64()));
    keepOwnerOnly(path);
    return stored;
}

void CSettingsTokenStore::remove()
{
    deleteProfileValue(optionsSection, tokenValue);
}

QString CKeychainTokenStore::read()
{
    QKeychain::ReadPasswordJob job(keychainService);
    if (runJob(job))
        return job.textData();
    // Any failed read, a missing entry included, gives the settings value, which holds a token
    // stored while the keychain failed.
    return m_fallback.read();
}

bool CKeychainTokenStore::store(const QString &token)
{
    QKeychain::WritePasswordJob job(keychainService);
    job.setTextData(token);
    if (!runJob(job))
        return m_fallback.store(token);
    // Once the keychain holds the token, the settings copy is dropped so it does not linger in the
    // file.
    m_fallback.remove();
    return true;
}

void CKeychainTokenStore::remove()
{
    QKeychain::DeletePasswordJob job(keychainService);
    // The result is ignored: the settings copy is removed whether or not the keychain deletion
    // worked.
    runJob(job);
    m_fallback.remove();
}

CCachedTokenStore::CCachedTokenStore(CRefreshTokenStore &store)
    : m_store(store)
{
}

bool CCachedTokenStore::onApplicationThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    // Without an application object, every thread counts as the application's.
    return !application || QThread::currentThread() == application->thread();
}

QString CCachedTokenStore::read()
{
    {
        QMutexLocker lock(&m_mutex);
        // Off the application's thread, the kept copy is returned even before it was filled, and
        // it is then empty.
        if (m_known || !onApplicationThread())
            return m_token;
    }
    const QString token = m_store.read();
    QMutexLocker lock(&m_mutex);
    m_token = token;
    m_known = true;
    return m_token;
}

bool CCachedTokenStore::store(const QString &token)
{
    // Off the application's thread nothing is written, and the kept copy stays as it was.
    if (!onApplicationThread())
        return false;
    const bool stored = m_store.store(token);
    QMutexLocker lock(&m_mutex);
    // A failed write leaves the copy unknown and empty, so the next read on the application's
    // thread asks the store again.
    m_token = stored ? token : QString();
    m_known = stored;
    return stored;
}

void CCachedTokenStore::remove()
{
    if (!onApplicationThread())
        return;
    m_store.remove();
    QMutexLocker lock(&m_mutex);
    m_token.clear();
    // Marked known so that later reads return the empty token without asking the store.
    m_known = true;
}
