#pragma once

#include "platform/SongFileObserver.h"

#include <QObject>
#include <QPointer>
#include <QString>

class CCommandContext;
class CCommandRouter;
class CSyncRun;
class MVCloud;

// The Melvane Cloud menu: Log On (the signed-in user's e-mail as its text),
// Sync under the progress window, Log Off. While a user is signed in it
// also mirrors single song files to the cloud as the song code writes,
// deletes or files them, and Refresh synchronises.
class CCloudArea : public QObject, public SongFileObserver
{
    Q_OBJECT
public:
    // Registers the commands with `router` and takes the song file hooks
    // while it lives. The context and the client must outlive the area;
    // `parent` is the window.
    CCloudArea(CCommandContext &context, CCommandRouter &router, MVCloud &cloud, QObject *parent);
    // A synchronisation still running is cancelled and waited for (its run
    // is a child of the area).
    ~CCloudArea() override;

    bool isSignedIn() const { return m_signedIn; }
    // A full synchronisation's worker runs (also after its window closed).
    bool isSyncing() const;

    // A "mvcloudoauth:" redirect from the command line or a later
    // instance's: signs in with its code. Other text is ignored (false).
    bool completeSignIn(const QString &text);

    void fileWritten(const QString &path) override;
    void fileDeleted(const QString &path) override;
    void folderCreated(const QString &category) override;

private:
    void logOn();
    void sync();
    void logOff();
    // The service's address, asked for when none is set; false on Cancel.
    bool ensureServiceAddress();
    // After a sign-in attempt: the user's e-mail is fetched when unknown.
    void signedInNow(bool signedIn);
    // The signed-in state and the Log On item's text, read again.
    void signInChanged();
    // The folder of a song file the synchronisation carries (the song
    // folder or one of its categories), else "". Dot files and deeper
    // folders never travel.
    QString syncedFolderOf(const QString &path) const;
    // Runs one single-file operation on a synchronisation object for
    // `folder`, unless the user is signed out or one already works.
    template <typename Operation>
    void runSingle(const QString &folder, Operation operation);

    CCommandContext &m_context;
    MVCloud &m_cloud;
    QString m_logOnText;
    QPointer<CSyncRun> m_run;
    bool m_signedIn = false;
    bool m_singleRunning = false;
    // The user asked to synchronise right after signing in.
    bool m_syncRequested = false;
    SongFileObserver *m_previousObserver = nullptr;
};
