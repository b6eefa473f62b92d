#include "platform/ProfileStore.h"

#include <QFile>
#include <QSaveFile>
#include <QMutex>
#include <QStringList>

#include <atomic>

namespace {

std::atomic<quint64> writeGeneration{0};
QMutex storeFileMutex;
QString storeFileName; // guarded by storeFileMutex

QString standardStoreFile(const QString &maker, const QString &product)
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, maker, product).fileName();
}

QString keyOf(const QString &section, const QString &name)
{
    return section.isEmpty() ? name : section + u'/' + name;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether a file the store has just written was written to its end: the
// store ends it with a line break, and leaves it empty only without values.
bool writtenWhole(const QByteArray &bytes, bool hasValues)
{
    return bytes.isEmpty() ? !hasValues : bytes.endsWith('\n');
}

// Puts the former content back, through a new file as any save.
void restoreFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush())
        file.commit();
}

} // namespace

void ProfileStore::setStoreFile(const QString &path)
{
    QMutexLocker lock(&storeFileMutex);
    storeFileName = path;
    ++writeGeneration;
}

quint64 ProfileStore::generation()
{
    return writeGeneration.load(std::memory_order_relaxed);
}

QString ProfileStore::storeFile()
{
    QMutexLocker lock(&storeFileMutex);
    if (storeFileName.isEmpty())
        storeFileName = standardStoreFile(QStringLiteral("Ardentis"), QStringLiteral("Melvane"));
    return storeFileName;
}

ProfileStore::ProfileStore()
    : m_settings(storeFile(), QSettings::IniFormat)
{
}

ProfileStore::~ProfileStore()
{
    if (m_changed)
        sync();
}

int ProfileStore::getInt(const QString &section, const QString &name, int defaultValue) const
{
    const QVariant value = m_settings.value(keyOf(section, name));
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    const int result = value.toString().trimmed().toInt(&ok);
    return ok ? result : defaultValue;
}

QString ProfileStore::getString(const QString &section, const QString &name, const QString &defaultValue) const
{
    const QVariant value = m_settings.value(keyOf(section, name));
    if (!value.isValid())
        return defaultValue;
    // An INI line with unquoted commas reads back as a list; the text is what was stored.
    const QString text = value.typeId() == QMetaType::QStringList ? value.toStringList().join(u',')
                                                                   : value.toString();
    return text.size() > maxStringLength ? defaultValue : text;
}

bool ProfileStore::setInt(const QString &section, const QString &name, int value)
{
    m_settings.setValue(keyOf(section, name), value);
    m_changed = true;
    return m_settings.isWritable();
}

bool ProfileStore::setString(const QString &section, const QString &name, const QString &value)
{
    m_settings.setValue(keyOf(section, name), value);
    m_changed = true;
    return m_settings.isWritable();
}

bool ProfileStore::deleteValue(const QString &section, const QString &name)
{
    m_settings.remove(keyOf(section, name));
    m_changed = true;
    return m_settings.isWritable();
}

bool ProfileStore::sync()
{
    const QString file = m_settings.fileName();
    const QByteArray before = fileBytes(file);
    m_settings.sync();
    m_changed = false;
    ++writeGeneration;
    // The settings file is written through QSaveFile, whose commit takes a
    // last write that failed on a full disk for success and leaves the file
    // empty or cut off: look, and put the former content back.
    const QByteArray after = fileBytes(file);
    if (m_settings.status() == QSettings::NoError && after != before
        && !writtenWhole(after, !m_settings.allKeys().isEmpty())) {
        restoreFile(file, before);
        return false;
    }
    // The store may hold a sign-in token: keep it readable by its owner only.
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    if (QFile::exists(file) && QFile::permissions(file) != ownerOnly)
        QFile::setPermissions(file, ownerOnly);
    return m_settings.status() == QSettings::NoError;
}

int getProfileInt(const QString &section, const QString &name, int defaultValue)
{
    return ProfileStore().getInt(section, name, defaultValue);
}

QString getProfileString(const QString &section, const QString &name, const QString &defaultValue)
{
    return ProfileStore().getString(section, name, defaultValue);
}

bool setProfileInt(const QString &section, const QString &name, int value)
{
    ProfileStore store;
    return store.setInt(section, name, value) && store.sync();
}

bool setProfileString(const QString &section, const QString &name, const QString &value)
{
    ProfileStore store;
    return store.setString(section, name, value) && store.sync();
}

bool deleteProfileValue(const QString &section, const QString &name)
{
    ProfileStore store;
    return store.deleteValue(section, name) && store.sync();
}
