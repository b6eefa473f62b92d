#include "ui/commands/CloudArea.h"

#include "CommandIds.h"
#include "cloud/MVCloud.h"
#include "cloud/MVDirectorySync.h"
#include "platform/ProfileStore.h"
#include "platform/Trace.h"
#include "settings/Options.h"
#include "ui/CommandRouter.h"
#include "ui/cloud/CloudAddressDlg.h"
#include "ui/cloud/OAuthLoginDlg.h"
#include "ui/cloud/SyncRun.h"
#include "ui/commands/CommandContext.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <utility>

namespace {

const QString optionsSection = QStringLiteral("Options");

// The song folder's synchronisation as the progress window's worker runs it.
class CDirectorySyncJob : public CSyncJob
{
public:
    CDirectorySyncJob(MVCloud &cloud, const QString &directory)
        : m_sync(cloud, directory, true)
    {
    }

    bool run(const std::function<void(int)> &progress) override
    {
        // Direct: the root reports on this worker thread; the run passes it on queued.
        QObject::connect(&m_sync, &MVDirectorySync::syncProgress, &m_sync, [progress](int percent) { progress(percent); },
                         Qt::DirectConnection);
        return m_sync.sync();
    }

    void cancel() override { m_sync.cancel(); }

private:
    MVDirectorySync m_sync;
};

QString cleanFolder(const QString &path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

} // namespace

CCloudArea::CCloudArea(CCommandContext &context, CCommandRouter &router, MVCloud &cloud, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_cloud(cloud)
{
    router.add(ID_CLOUD_LOGON, {.run = [this](int) { logOn(); }, .enabled = [this](int) { return !m_signedIn; }});
    router.add(ID_CLOUD_SYNC, {.run = [this](int) { sync(); },
                               .enabled = [this](int) { return m_signedIn && !isSyncing(); }});
    router.add(ID_CLOUD_LOGOFF, {.run = [this](int) { logOff(); },
                                 .enabled = [this](int) { return m_signedIn && !isSyncing(); }});

    // Answered right after the sign-in; run once the area knows the user.
    connect(&m_cloud, &MVCloud::syncRequested, this, [this] { m_syncRequested = true; });
    // The listing asks for the terms page from the worker thread.
    connect(&m_cloud, &MVCloud::termsPageRequested, this, [](const QUrl &page) { QDesktopServices::openUrl(page); },
            Qt::QueuedConnection);

    m_logOnText = m_context.commandAction(ID_CLOUD_LOGON)->text();
    signInChanged();
    m_previousObserver = &SongFileObserver::current();
    SongFileObserver::install(this);
}

CCloudArea::~CCloudArea()
{
    if (&SongFileObserver::current() == this)
        SongFileObserver::install(m_previousObserver);
}

bool CCloudArea::isSyncing() const
{
    return m_run && m_run->isRunning();
}

bool CCloudArea::completeSignIn(const QString &text)
{
    if (MVCloud::redirectCode(text).isEmpty())
        return false;
    m_cloud.setSongDirectory(m_context.options().sourcedir);
    const bool signedIn = m_cloud.completeSignIn(text);
    signedInNow(signedIn);
    return signedIn;
}

void CCloudArea::logOn()
{
    if (!ensureServiceAddress())
        return;
    COAuthLoginDlg dialog(m_cloud.signInUrl(), m_context.mainWindow(), QString(),
                          getProfileString(optionsSection, QStringLiteral("cloudcafile"), QString()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    signedInNow(m_cloud.finishLogOn(dialog.code()));
}

bool CCloudArea::ensureServiceAddress()
{
    if (!getProfileString(optionsSection, QStringLiteral("cloudurl"), QString()).isEmpty())
        return true;
    CCloudAddressDlg dialog(QString(), m_context.mainWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    setProfileString(optionsSection, QStringLiteral("cloudurl"), dialog.address());
    m_cloud.setBaseUrl(dialog.address());
    return true;
}

void CCloudArea::sync()
{
    if (isSyncing())
        return;
    m_cloud.setSongDirectory(m_context.options().sourcedir);
    auto *run = new CSyncRun(std::make_unique<CDirectorySyncJob>(m_cloud, m_context.options().sourcedir), this);
    m_run = run;
    connect(run, &CSyncRun::finished, this, [this, run](bool synced) {
        run->deleteLater();
        if (synced)
            m_context.onRefreshSongs();
        // The e-mail comes again with every id token.
        signInChanged();
    });
    runSyncWithProgress(*run, m_context.mainWindow());
}

void CCloudArea::logOff()
{
    m_cloud.logOff();
    m_cloud.setSongDirectory(m_context.options().sourcedir);
    // The next sign-in, perhaps of another user, starts with a merge.
    MVDirectorySync(m_cloud, m_context.options().sourcedir, true).clearSyncState();
    signInChanged();
}

void CCloudArea::signedInNow(bool signedIn)
{
    // The user's name and e-mail come with an id token; the menu shows the
    // e-mail from the start, not only after the first synchronisation.
    if (signedIn && m_cloud.userEmail().isEmpty())
        m_cloud.refreshIdToken();
    signInChanged();
    // Posted, as a menu choice would be. Only now: the secret store answers
    // in a local event loop, where a sync posted earlier would have found
    // the user still signed out and been dropped.
    if (std::exchange(m_syncRequested, false) && m_signedIn)
        QTimer::singleShot(0, this, [this] { m_context.onCommand(ID_CLOUD_SYNC); });
}

void CCloudArea::signInChanged()
{
    m_signedIn = m_cloud.isSignedIn();
    QString text = m_logOnText;
    if (m_signedIn) {
        const QString email = m_cloud.userEmail();
        if (!email.isEmpty())
            text = QString(email).replace(u'&', QLatin1String("&&"));
    }
    m_context.commandAction(ID_CLOUD_LOGON)->setText(text);
}

QString CCloudArea::syncedFolderOf(const QString &path) const
{
    const QString songFolder = cleanFolder(m_context.options().sourcedir);
    const QFileInfo file(cleanFolder(path));
    if (songFolder.isEmpty() || file.fileName().startsWith(u'.'))
        return QString();
    const QString folder = file.absolutePath();
    if (folder.compare(songFolder, Qt::CaseInsensitive) == 0)
        return folder;
    const QFileInfo category(folder);
    if (category.absolutePath().compare(songFolder, Qt::CaseInsensitive) == 0 && !category.fileName().startsWith(u'.'))
        return folder;
    return QString();
}

template <typename Operation>
void CCloudArea::runSingle(const QString &folder, Operation operation)
{
    if (!m_signedIn || m_singleRunning || folder.isEmpty())
        return;
    m_singleRunning = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cloud.setSongDirectory(m_context.options().sourcedir);
    const bool isRoot = folder.compare(cleanFolder(m_context.options().sourcedir), Qt::CaseInsensitive) == 0;
    // While a full synchronisation runs, the object keeps the operation for its end.
    MVDirectorySync single(m_cloud, folder, isRoot);
    operation(single);
    QApplication::restoreOverrideCursor();
    m_singleRunning = false;
}

void CCloudArea::fileWritten(const QString &path)
{
    runSingle(syncedFolderOf(path), [&path](MVDirectorySync &single) { single.uploadOne(path); });
}

void CCloudArea::fileDeleted(const QString &path)
{
    runSingle(syncedFolderOf(path), [&path](MVDirectorySync &single) { single.deleteOne(path); });
}

void CCloudArea::folderCreated(const QString &category)
{
    if (category.isEmpty() || category.startsWith(u'.') || category.contains(u'/') || category.contains(u'\\'))
        return;
    runSingle(cleanFolder(m_context.options().sourcedir),
              [&category](MVDirectorySync &single) { single.createRemoteSubDir(category); });
}
