#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

class COptions;

// Notices changes in the song directory (files and folders at its top level
// and in its first-level folders) and reports a burst of them once, 500 ms
// after the last change.
//
// Pausing is counted: the watch starts paused once, every stop() must be
// matched by one start(), and it watches only while no stop is pending. A
// start() without a matching stop() is ignored, and nothing is reported
// while paused, so the program's own file writes (wrapped in a Pause) never
// come back as a refresh. The song directory is read at each resume;
// `noAutoRefresh` keeps it from watching at all.
class DirectoryWatch : public QObject
{
    Q_OBJECT
public:
    // `options` must outlive the watch.
    explicit DirectoryWatch(const COptions &options, QObject *parent = nullptr);
    ~DirectoryWatch() override;

    void start();
    void stop();

    // Stops the watch for its lifetime.
    class Pause
    {
    public:
        explicit Pause(DirectoryWatch &watch) : m_watch(watch) { m_watch.stop(); }
        ~Pause() { m_watch.start(); }
        Pause(const Pause &) = delete;
        Pause &operator=(const Pause &) = delete;

    private:
        DirectoryWatch &m_watch;
    };

    bool isWatching() const { return m_watching; }
    int pendingStops() const { return m_stops; }
    // The quiet time that ends a burst of changes.
    static constexpr int settleMilliseconds = 500;

signals:
    // The song directory changed; emitted once per burst.
    void changed();

private:
    void resume();
    void suspend();
    void onChange(const QString &path);
    void watchFolders();
    void settled();

    const COptions &m_options;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer m_settle;
    QString m_directory;
    int m_stops = 1;
    bool m_watching = false;
};
