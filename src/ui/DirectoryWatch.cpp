#include "ui/DirectoryWatch.h"

#include "platform/Trace.h"
#include "settings/Options.h"

#include <QDir>
#include <QFileInfo>

DirectoryWatch::DirectoryWatch(const COptions &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, &DirectoryWatch::settled);
}

DirectoryWatch::~DirectoryWatch() = default;

void DirectoryWatch::start()
{
    if (m_stops == 0) {
        MV_TRACE("startDirectoryWatch without a matching stop ignored");
        return;
    }
    if (--m_stops == 0)
        resume();
}

void DirectoryWatch::stop()
{
    if (m_stops++ == 0)
        suspend();
}

void DirectoryWatch::resume()
{
    if (m_options.noAutoRefresh != 0)
        return;
    MV_TRACE("startDirectoryWatch");
    m_directory = m_options.sourcedir;
    if (m_directory.isEmpty() || !QFileInfo(m_directory).isDir()) {
        MV_TRACE("No song directory to watch: %s", qPrintable(m_directory));
        return;
    }
    // A new watcher per resume: changes queued for the old one during a
    // pause are dropped with it.
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &DirectoryWatch::onChange);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &DirectoryWatch::onChange);
    m_watching = true;
    watchFolders();
    if (m_watcher->directories().isEmpty()) {
        // Not retried: the next start tries again.
        MV_TRACE("Cannot watch %s", qPrintable(m_directory));
        suspend();
    }
}

void DirectoryWatch::suspend()
{
    if (!m_watching)
        return;
    MV_TRACE("stopDirectoryWatch");
    m_settle.stop();
    m_watching = false;
    // Deleted later: this may run inside one of the watcher's own signals.
    m_watcher->disconnect(this);
    m_watcher->deleteLater();
    m_watcher = nullptr;
}

void DirectoryWatch::watchFolders()
{
    // The folders the collection scans: the top and every first-level folder.
    QStringList folders{m_directory};
    const QDir root(m_directory);
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        folders.append(root.filePath(name));
    const QStringList watched = m_watcher->directories();
    folders.removeIf([&](const QString &folder) { return watched.contains(folder); });
    if (!folders.isEmpty())
        m_watcher->addPaths(folders);
}

void DirectoryWatch::onChange(const QString &path)
{
    if (!m_watching)
        return;
    // A new category folder is watched from now on.
    if (path == m_directory)
        watchFolders();
    m_settle.start();
}

void DirectoryWatch::settled()
{
    if (!m_watching)
        return;
    MV_TRACE("!!!Changes detected in %s, refreshing song list", qPrintable(m_directory));
    emit changed();
}
