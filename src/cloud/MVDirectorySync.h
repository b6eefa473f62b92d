#pragma once

#include "cloud/SyncDecision.h"
#include "formats/SyncFile.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <functional>

class MVCloud;

// What one full synchronisation did, folder-relative paths with "/".
struct SyncSummary {
    QStringList uploaded;
    QStringList downloaded;
    QStringList deletedLocally;
    QStringList deletedRemotely;
    QStringList conflictCopies; // the cloud versions kept beside a local edit
    QStringList failed;         // transfers and deletions that did not succeed (tried again next time),
                                // and ".sync" when the state could not be written
};

// Keeps one local folder (the song directory, the root, or one of its
// first-level sub-folders) and its cloud copy alike. A ".sync" file in the
// folder holds the files as they stood after the last synchronisation;
// with it, deletions on either side are carried over, without it both sides
// are merged and nothing is deleted. Made for one operation and deleted
// afterwards.
//
// A full `sync` runs on a worker thread; `cancel` and the `syncProgress`
// signal (connect it queued) are what other threads may touch. Single-file
// operations asked for while a full synchronisation runs are deferred and run
// when it ends, so two writers never rewrite one ".sync".
class MVDirectorySync : public QObject
{
    Q_OBJECT

public:
    // `client` is the process's cloud client, whose song directory must be
    // the root's folder. `parent` is the object that made a sub-folder's.
    MVDirectorySync(MVCloud &client, const QString &directory, bool isRoot, MVDirectorySync *parent = nullptr);

    // True when the folder was synchronised (an id token was obtained and the
    // listing succeeded), also when cancelled.
    bool sync();
    // After a local file was saved: uploads it and records it. While a full
    // synchronisation runs it is deferred until that ends (and false).
    bool uploadOne(const QString &path);
    // After a local file was deleted: deletes the cloud copy, forgets it
    // (deferred as uploadOne is).
    bool deleteOne(const QString &path);
    void createRemoteSubDir(const QString &name);
    // Deletes the ".sync" files of the folder and its first-level sub-folders.
    void clearSyncState();

    // Stops a running synchronisation after the file being handled. Any thread.
    void cancel();
    bool isCancelled() const;

    const SyncSummary &summary() const { return m_summary; }
    QString directory() const { return m_directory; }
    QString stateFilePath() const;

signals:
    // Percentage of the work done so far (the total grows as folders are
    // reached). Emitted by the root on the synchronising thread.
    void syncProgress(int percent);

private:
    // Runs `work` on a fresh object over this folder with its state loaded and
    // an id token; deferred while a full synchronisation runs.
    bool runOnState(std::function<void(MVDirectorySync &)> work);
    void scanLocal();
    bool listRemote();
    bool loadState();
    void saveState();
    void mergeSync();
    void threeWaySync();
    void syncSubfolders();
    bool deleteLocal(const CSyncFile &local);
    void reportProgress(int done, int total);
    void runStep(const QString &key, const SyncDecision &decision, const CSyncFile *local, const CSyncFile *remote);
    void keepBoth(const QString &key, const CSyncFile &local, const CSyncFile &remote);
    QString conflictName(const QString &name) const;
    void runChild(const QString &name);
    MVDirectorySync &root();
    const MVDirectorySync &root() const;
    QString relative(const QString &name) const;
    void record(const QString &key, const CSyncFile &file) { m_syncState[key] = file; }

    MVCloud &m_client;
    std::atomic<bool> m_cancelled{false};
    QStringList m_localFolders;
    QStringList m_remoteFolders;
    SyncFileMap m_localFiles;
    SyncFileMap m_remoteFiles;
    SyncFileMap m_syncState;
    QString m_directory;
    QString m_folder;
    bool m_isRoot;
    QString m_idToken;
    MVDirectorySync *m_parent;
    int m_progressDone = 0;
    int m_progressTotal = 0;
    SyncSummary m_summary;
};
