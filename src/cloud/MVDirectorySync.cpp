/*
 * Synchronises one song folder with the cloud. sync refreshes the id token, scans local entries,
 * and lists the cloud. With a readable ".sync" state and a non-empty listing it decides three-way,
 * else by merge. It then saves the state and, for the root only, runs a child object for each
 * subfolder. Children point to their parent, and cancellation, progress and the summary live on
 * the root. A global gate makes uploadOne, deleteOne and createRemoteSubDir wait for the outermost
 * running sync; endFullSync then runs them in order.
 */
#include "cloud/MVDirectorySync.h"

#include "cloud/HttpRequest.h"
#include "cloud/MVCloud.h"
#include "formats/SyncState.h"
#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "platform/UserPrompt.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

#include <functional>
#include <set>

namespace {

constexpr int acceptTermsString = 32884;

// Single-file operations wait while a full synchronisation runs.
QMutex gateMutex;
// Set by the outermost sync and cleared only by endFullSync once no deferred work remains.
bool fullSyncRunning = false;                  // guarded by gateMutex
QList<std::function<void()>> deferredOperations; // guarded by gateMutex

// Runs `operation` now, or after the running full synchronisation.
bool runOrDefer(std::function<void()> operation)
{
    {
        QMutexLocker lock(&gateMutex);
        if (fullSyncRunning) {
            deferredOperations.append(std::move(operation));
            return false;
        }
    }
    operation();
    return true;
}

// Deferred operations run outside the lock, so they may queue further work. Anything queued
// meanwhile is taken on the next loop. The flag is cleared under the lock only when the queue is
// found empty, so no operation can be left stranded in the queue.
void endFullSync()
{
    for (;;) {
        QList<std::function<void()>> operations;
        {
            QMutexLocker lock(&gateMutex);
            operations.swap(deferredOperations);
            if (operations.isEmpty()) {
                fullSyncRunning = false;
                return;
            }
        }
        for (const auto &operation : operations)
            operation();
    }
}

// Removes trailing separators but keeps at least one character: "/songs//" becomes "/songs", "/"
// stays "/".
QString trimmedDirectory(QString directory)
{
    while (directory.size() > 1 && (directory.endsWith(u'/') || directory.endsWith(u'\\')))
        directory.chop(1);
    return directory;
}

// Keeps only the low 32 bits of the size, so sizes of 4 GiB and above wrap. A missing file keeps
// CSyncFile's default size and time.
CSyncFile fileFromDisk(const QFileInfo &info)
{
    CSyncFile file;
    file.name = info.fileName();
    if (info.exists()) {
        file.size = qint32(quint32(quint64(info.size()) & 0xFFFFFFFFu));
        file.modified = qint32(info.lastModified().toSecsSinceEpoch());
    }
    return file;
}

void traceDecision(const SyncDecision &decision)
{
    if (!decision.trace.isEmpty())
        MV_TRACE("%s", qUtf8Printable(decision.trace));
}

} // namespace

// The root has folder "" and works on the cloud's top level; any other directory uses its last
// path component as the cloud folder name.
MVDirectorySync::MVDirectorySync(MVCloud &client, const QString &directory, bool isRoot, MVDirectorySync *parent)
    : m_client(client), m_directory(trimmedDirectory(directory)), m_isRoot(isRoot), m_parent(parent)
{
    if (!m_isRoot)
        m_folder = QFileInfo(m_directory).fileName();
}

// Follows the parent chain to the object that owns cancellation, progress and the summary.
MVDirectorySync &MVDirectorySync::root()
{
    return m_parent ? m_parent->root() : *this;
}

const MVDirectorySync &MVDirectorySync::root() const
{
    return m_parent ? m_parent->root() : *this;
}

void MVDirectorySync::cancel()
{
    root().m_cancelled = true;
}

bool MVDirectorySync::isCancelled() const
{
    return root().m_cancelled;
}

QString MVDirectorySync::stateFilePath() const
{
    return m_directory + QStringLiteral("/.sync");
}

QString MVDirectorySync::relative(const QString &name) const
{
    return m_folder.isEmpty() ? name : m_folder + u'/' + name;
}

// Only the call with no parent opens and closes the gate and drops the thread's connections;
// children run inside it. Each level refreshes its own id token. Returns false when there is no
// token, or when the listing failed, in which case nothing is changed or saved.
bool MVDirectorySync::sync()
{
    const bool outermost = !m_parent;
    if (outermost) {
        QMutexLocker lock(&gateMutex);
        fullSyncRunning = true;
    }
    m_idToken = m_client.refreshIdToken();
    bool synced = false;
    if (m_idToken.isEmpty()) {
        MV_TRACE("No id token");
    } else {
        MV_TRACE("Sync %s", qUtf8Printable(m_directory));
        scanLocal();
        synced = listRemote();
    }
    if (synced) {
        // Without a readable state, or with an empty cloud listing, merge decides; the three-way
        // rules need both.
        if (loadState() && !m_remoteFiles.empty())
            threeWaySync();
        else
            mergeSync();
        // Saved even after a cancellation, so steps already done are remembered.
        saveState();
        // Only the root descends, so a synchronisation reaches exactly one level of subfolders.
        if (m_isRoot && !isCancelled())
            syncSubfolders();
        if (isCancelled())
            MV_TRACE("Sync cancelled");
        else
            MV_TRACE("Sync %s done", qUtf8Printable(m_directory));
    }
    if (outermost) {
        endFullSync();
        CHttpRequest::closeConnections(); // no idle socket held on the service
    }
    return synced;
}

// Names beginning with '.' are skipped, ".sync" among them. Hidden and system entries are listed
// so the dot test alone decides what is left out.
void MVDirectorySync::scanLocal()
{
    const QFileInfoList entries =
        QDir(m_directory).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (name.startsWith(u'.'))
            continue;
        if (entry.isDir())
            m_localFolders.append(name);
        else
            m_localFiles[syncKey(name)] = fileFromDisk(entry);
    }
}

bool MVDirectorySync::listRemote()
{
    const int status = m_client.listFiles(m_idToken, m_folder, &m_remoteFiles, &m_remoteFolders);
    // Dot files are the folder's own (".sync" above all): never transferred.
    std::erase_if(m_remoteFiles, [](const auto &entry) { return entry.second.name.startsWith(u'.'); });
    m_remoteFolders.removeIf([](const QString &name) { return name.startsWith(u'.'); });
    if (status == 200)
        return true;
    // Only the root asks the user to accept the terms; the answer still returns false, so this run
    // synchronises nothing.
    if (status == 412 && m_isRoot
        && showMessage(loadString(acceptTermsString), UserPrompt::Icon::Warning, UserPrompt::Buttons::OkCancel)
               == UserPrompt::Answer::Ok)
        m_client.acceptTerms(m_idToken);
    return false;
}

// A missing file returns false silently, and a damaged one is traced; both lead sync to merge.
bool MVDirectorySync::loadState()
{
    const bool exists = QFileInfo::exists(stateFilePath());
    const bool read = readSyncState(stateFilePath(), &m_syncState);
    if (exists && !read)
        MV_TRACE("Damaged state file %s, merging", qUtf8Printable(stateFilePath()));
    return read;
}

void MVDirectorySync::saveState()
{
    QString error;
    if (writeSyncState(stateFilePath(), m_syncState, &error))
        return;
    MV_TRACE("Could not write %s: %s", qUtf8Printable(stateFilePath()), qUtf8Printable(error));
    // The next synchronisation would decide from the former state: say so.
    root().m_summary.failed.append(relative(QStringLiteral(".sync")));
}

// Adds to the root's counters and emits a whole percentage. For example, 3 done of 12 gives 25.
// Callers first add a total with done 0, then one per item, so nested folders enlarge the total as
// they start.
void MVDirectorySync::reportProgress(int done, int total)
{
    MVDirectorySync &top = root();
    top.m_progressDone += done;
    top.m_progressTotal += total;
    if (top.m_progressTotal != 0)
        emit top.syncProgress(int(double(top.m_progressDone) / top.m_progressTotal * 100));
}

// Two passes, each cancellable between items. A key present on both sides is passed to mergeLocal
// and again to mergeRemote, and each result runs.
void MVDirectorySync::mergeSync()
{
    MV_TRACE("mergeSync");
    reportProgress(0, int(m_localFiles.size() + m_remoteFiles.size()));
    for (const auto &[key, local] : m_localFiles) {
        if (isCancelled())
            return;
        const auto remote = m_remoteFiles.find(key);
        const CSyncFile *r = remote == m_remoteFiles.end() ? nullptr : &remote->second;
        runStep(key, mergeLocal(local, r), &local, r);
        reportProgress(1, 0);
    }
    for (const auto &[key, remote] : m_remoteFiles) {
        if (isCancelled())
            return;
        const auto local = m_localFiles.find(key);
        const CSyncFile *l = local == m_localFiles.end() ? nullptr : &local->second;
        runStep(key, mergeRemote(l, remote), l, &remote);
        reportProgress(1, 0);
    }
}

// The first pass decides from the local side with the saved state; the second pass decides only
// the keys the first did not settle by transfer. The hash lambda lets the decision read the file's
// MD5 only when it needs it.
void MVDirectorySync::threeWaySync()
{
    MV_TRACE("threeWaySync");
    reportProgress(0, int(m_localFiles.size() + m_remoteFiles.size()));
    std::set<QString> transferred; // settled in the first pass
    for (auto &[key, local] : m_localFiles) {
        if (isCancelled())
            return;
        const auto remote = m_remoteFiles.find(key);
        const CSyncFile *r = remote == m_remoteFiles.end() ? nullptr : &remote->second;
        const auto state = m_syncState.find(key);
        const CSyncFile *s = state == m_syncState.end() ? nullptr : &state->second;
        const QString path = m_directory + u'/' + local.name;
        const SyncDecision decision = threeWayLocal(local, r, s, [&path] { return fileMd5(path); });
        // The local entry takes the cloud's etag and time. uploadFile then finds an unchanged file
        // identical and only sets its time, and the unchanged etag keeps it out of the uploaded
        // list.
        if (decision.step == SyncStep::UpdateRemote) {
            // With the cloud's checksum an unchanged content is recognised
            // and only its time aligned; the changed entry holds for pass 2.
            local.etag = r->etag;
            local.modified = r->modified;
        }
        if (decision.step == SyncStep::UpdateRemote || decision.step == SyncStep::KeepBoth)
            transferred.insert(key);
        runStep(key, decision, &local, r);
        reportProgress(1, 0);
    }
    for (const auto &[key, remote] : m_remoteFiles) {
        if (isCancelled())
            return;
        const auto local = m_localFiles.find(key);
        const CSyncFile *l = local == m_localFiles.end() ? nullptr : &local->second;
        const auto state = m_syncState.find(key);
        const CSyncFile *s = state == m_syncState.end() ? nullptr : &state->second;
        const QString path = m_directory + u'/' + remote.name;
        if (!transferred.contains(key))
            runStep(key, threeWayRemote(l, remote, s, [&path] { return fileMd5(path); }), l, &remote);
        reportProgress(1, 0);
    }
}

// Executes one decision. Successful transfers record the entry and successful deletions drop it
// from the state; each outcome goes into the root's summary, and a failure leaves the state as it
// was.
void MVDirectorySync::runStep(const QString &key, const SyncDecision &decision, const CSyncFile *local,
                              const CSyncFile *remote)
{
    traceDecision(decision);
    SyncSummary &summary = root().m_summary;
    switch (decision.step) {
    case SyncStep::None:
        return;
    case SyncStep::Record:
        record(key, *local);
        return;
    case SyncStep::Upload:
    case SyncStep::UpdateRemote: {
        CSyncFile sent = *local;
        if (m_client.uploadFile(m_idToken, m_folder, sent)) {
            record(key, sent);
            // After the identical-file shortcut the etag is unchanged, so only a real transfer or
            // a file with no previous etag counts as uploaded.
            if (sent.etag != local->etag || local->etag.isEmpty())
                summary.uploaded.append(relative(local->name));
        } else {
            summary.failed.append(relative(local->name));
        }
        return;
    }
    case SyncStep::Download:
        if (m_client.downloadFile(m_idToken, m_folder, *remote)) {
            record(key, *remote);
            summary.downloaded.append(relative(remote->name));
        } else {
            summary.failed.append(relative(remote->name));
        }
        return;
    case SyncStep::DeleteLocal:
        if (deleteLocal(*local)) {
            m_syncState.erase(key);
            summary.deletedLocally.append(relative(local->name));
        } else {
            summary.failed.append(relative(local->name));
        }
        return;
    case SyncStep::DeleteRemote:
        if (m_client.deleteRemoteFile(m_idToken, m_folder, *remote)) {
            m_syncState.erase(key);
            summary.deletedRemotely.append(relative(remote->name));
        } else {
            summary.failed.append(relative(remote->name));
        }
        return;
    case SyncStep::KeepBoth:
        keepBoth(key, *local, *remote);
        return;
    }
}

// Downloads the cloud version under a new conflict name and uploads it back under that name, then
// uploads the local version. Clearing each etag makes isIdentical report a difference, so both
// uploads really happen. If the first download fails, nothing else is done.
void MVDirectorySync::keepBoth(const QString &key, const CSyncFile &local, const CSyncFile &remote)
{
    const QString copyName = conflictName(local.name);
    SyncSummary &summary = root().m_summary;
    if (!m_client.downloadFile(m_idToken, m_folder, remote, copyName)) {
        summary.failed.append(relative(local.name));
        return;
    }
    summary.conflictCopies.append(relative(copyName));
    // The copy goes to the cloud too: recorded but missing there, the next
    // synchronisation would take it for a cloud deletion.
    CSyncFile copy = remote;
    copy.name = copyName;
    copy.etag.clear();
    if (m_client.uploadFile(m_idToken, m_folder, copy))
        record(syncKey(copyName), copy);
    else
        summary.failed.append(relative(copyName));
    CSyncFile sent = local;
    sent.etag.clear();
    if (m_client.uploadFile(m_idToken, m_folder, sent)) {
        record(key, sent);
        summary.uploaded.append(relative(local.name));
    } else {
        summary.failed.append(relative(local.name));
    }
}

// For "song.txt" the candidates are "song (conflict <stamp>).txt", then "song (conflict <stamp>
// 2).txt", and so on. The first name whose key is unused locally, in the cloud and in the state,
// and that does not exist on disk, is taken. A name whose only dot is its first character has no
// extension split.
QString MVDirectorySync::conflictName(const QString &name) const
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm"));
    for (int number = 1;; ++number) {
        const QString suffix = number == 1 ? QString() : QStringLiteral(" %1").arg(number);
        const QString candidate = QStringLiteral("%1 (conflict %2%3)%4").arg(base, stamp, suffix, extension);
        const QString key = syncKey(candidate);
        if (!m_localFiles.contains(key) && !m_remoteFiles.contains(key) && !m_syncState.contains(key)
            && !QFileInfo::exists(m_directory + u'/' + candidate))
            return candidate;
    }
}

// Removes only this directory's file; failure, for example when it is already gone, becomes a
// failed entry.
bool MVDirectorySync::deleteLocal(const CSyncFile &local)
{
    return QFile::remove(m_directory + u'/' + local.name);
}

// A folder present on both sides is synchronised in the first loop only. A local-only folder is
// created in the cloud first, and the creation's result is not checked. A cloud-only folder is
// created locally and synchronised only if mkdir succeeded. Progress counts every folder in both
// lists.
void MVDirectorySync::syncSubfolders()
{
    reportProgress(0, int(m_localFolders.size() + m_remoteFolders.size()));
    for (const QString &name : std::as_const(m_localFolders)) {
        if (isCancelled())
            return;
        if (!m_remoteFolders.contains(name))
            m_client.createRemoteFolder(m_idToken, name);
        runChild(name);
        reportProgress(1, 0);
    }
    for (const QString &name : std::as_const(m_remoteFolders)) {
        if (isCancelled())
            return;
        if (!m_localFolders.contains(name)) {
            if (!QDir(m_directory).mkdir(name))
                MV_TRACE("Could not create %s", qUtf8Printable(m_directory + u'/' + name));
            else
                runChild(name);
        }
        reportProgress(1, 0);
    }
}

// The child lives on this stack frame with this object as parent, so it reports into the root.
void MVDirectorySync::runChild(const QString &name)
{
    MVDirectorySync child(m_client, m_directory + u'/' + name, false, this);
    child.sync();
}

// Captures only the client, directory and root flag by value. The work builds a fresh parentless
// object with its own state and id token, because deferred work may run after this object is
// destroyed. Returns false when queued.
bool MVDirectorySync::runOnState(std::function<void(MVDirectorySync &)> work)
{
    MVCloud *client = &m_client;
    const QString directory = m_directory;
    const bool isRoot = m_isRoot;
    // The deferred work may run after this object is gone: it makes its own.
    return runOrDefer([client, directory, isRoot, work = std::move(work)] {
        MVDirectorySync sync(*client, directory, isRoot);
        sync.loadState();
        sync.m_idToken = client->refreshIdToken();
        work(sync);
    });
}

// Records the entry and saves the state only when the upload succeeded.
bool MVDirectorySync::uploadOne(const QString &path)
{
    return runOnState([path](MVDirectorySync &sync) {
        CSyncFile file = fileFromDisk(QFileInfo(path));
        MV_TRACE("Uploading %s to mvcloud", qUtf8Printable(path));
        if (sync.m_client.uploadFile(sync.m_idToken, sync.m_folder, file)) {
            sync.record(syncKey(file.name), file);
            sync.saveState();
        }
    });
}

// Only the file name is sent, so the cloud file of that name in this object's folder is deleted;
// the state entry goes only on success.
bool MVDirectorySync::deleteOne(const QString &path)
{
    return runOnState([path](MVDirectorySync &sync) {
        CSyncFile file;
        file.name = QFileInfo(path).fileName();
        MV_TRACE("Deleting %s from mvcloud", qUtf8Printable(path));
        if (sync.m_client.deleteRemoteFile(sync.m_idToken, sync.m_folder, file)) {
            sync.m_syncState.erase(syncKey(file.name));
            sync.saveState();
        }
    });
}

// `name` is passed as the cloud folder name, and the status is not checked.
void MVDirectorySync::createRemoteSubDir(const QString &name)
{
    MVCloud *client = &m_client;
    runOrDefer([client, name] {
        const QString idToken = client->refreshIdToken();
        MV_TRACE("creating sub dir %s on mvcloud", qUtf8Printable(name));
        client->createRemoteFolder(idToken, name);
    });
}

// Removes this directory's ".sync" and that of each direct subfolder not starting with '.'; the
// next synchronisation then merges.
void MVDirectorySync::clearSyncState()
{
    QFile::remove(stateFilePath());
    const QStringList folders = QDir(m_directory).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : folders) {
        if (!name.startsWith(u'.'))
            QFile::remove(m_directory + u'/' + name + QStringLiteral("/.sync"));
    }
}
