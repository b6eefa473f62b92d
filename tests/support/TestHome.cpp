/*
 * Points HOME at a fresh temporary folder for as long as a TestHome lives and restores it
 * afterwards, with helpers that write files into that folder or read them back. The constructor
 * also points ProfileStore at the settings file inside it, so a test never reads or writes the
 * real one.
 */
#include "support/TestHome.h"

#include "platform/ProfileStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

TestHome::TestHome()
    : m_oldHome(qgetenv("HOME"))
{
    // m_oldHome was already read in the initializer list, so the earlier HOME survives this
    // change.
    qputenv("HOME", m_dir.path().toUtf8());
    ProfileStore::setStoreFile(settingsFile());
}

TestHome::~TestHome()
{
    // Puts back the HOME read at construction; m_dir then removes the temporary folder in its own
    // destructor.
    qputenv("HOME", m_oldHome);
}

QString TestHome::settingsFile() const
{
    return filePath(QStringLiteral(".config/Ardentis/Melvane.ini"));
}

QString TestHome::writeFile(const QString &name, const QByteArray &content) const
{
    const QString full = filePath(name);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    // A failed open marks the test failed but does not stop it; the path is still returned.
    if (!file.open(QIODevice::WriteOnly))
        ADD_FAILURE() << "cannot write " << full.toStdString();
    file.write(content);
    return full;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesBelow(const QString &folder)
{
    QStringList files;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next();
    files.sort();
    return files;
}
