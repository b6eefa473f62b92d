/*
 * Drives the main window's cloud commands end to end against a test cloud server on loopback
 * HTTPS. The commands covered are signing in through the service's web page, syncing the song
 * folder, logging off, and passing saved, deleted and new files on as they happen. The fixture
 * builds options, instruments, chords, songs and the cloud client, points the client at the server
 * through the profile, and writes three songs, one of them two folders deep. start() then builds
 * and shows the window over that state. Dialogs the window runs modally are driven from zero-delay
 * timers queued before the command that opens them, and results are read back from the server's
 * storage.
 */
#include "CommandIds.h"
#include "TestCloudServer.h"
#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "cloud/MVCloud.h"
#include "cloud/RefreshTokenStore.h"
#include "collection/Songs.h"
#include "platform/ProfileStore.h"
#include "platform/SongFileObserver.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"
#include "support/TestHome.h"
#include "ui/MelvaneDlg.h"
#include "ui/cloud/CloudAddressDlg.h"
#include "ui/cloud/OAuthLoginDlg.h"
#include "ui/cloud/SyncProgressDlg.h"
#include "ui/commands/CloudArea.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>
#include <set>
#include <string>

namespace {

const QString optionsSection = QStringLiteral("Options");

// Polls `condition` every 10 ms while events run, for up to `ms` (20 s by default). It returns the
// condition's last value, so a condition that becomes true just at the deadline still counts.
template <typename Condition>
bool waitFor(Condition condition, int ms = 20000)
{
    const QDeadlineTimer deadline(ms);
    while (!condition() && !deadline.hasExpired())
        QTest::qWait(10);
    return condition();
}

// Answers as the desktop's secret store does: from a local event loop, in
// which posted events run. A Sync posted right after the sign-in ran there
// while the window still took the user for signed out, and was dropped.
class CEventLoopTokenStore : public CSettingsTokenStore
{
public:
    // The nested loop quits on its first pass, so events posted before the read run inside it
    // before the stored token is returned.
    QString read() override
    {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
        return CSettingsTokenStore::read();
    }
};

// The main window over a song folder, with a Melvane Cloud server of its
// own on loopback HTTPS and the cloud client pointed at it.
class CloudAreaTest : public HomeTest
{
protected:
    // Members are initialised in declaration order, so options and the token store exist before
    // the instruments, chords, songs and cloud client that take them.
    CloudAreaTest()
        : instruments(options)
        , chords(options, instruments)
        , songs(options)
        , cloud(tokens)
    {
        // The server must be up before its user is added and before its address and CA file go
        // into the profile; loadSettings then reads both into the client.
        EXPECT_TRUE(server.isRunning());
        alice = server.addUser("alice", "correct horse battery");
        setProfileString(optionsSection, QStringLiteral("cloudurl"), QString::fromStdString(server.baseUrl()));
        setProfileString(optionsSection, QStringLiteral("cloudcafile"), QString::fromStdString(server.caFile()));
        cloud.loadSettings();
        options.sourcedir = home.filePath("Songs");
        QDir().mkpath(options.sourcedir);
        addSong("Amazing Grace.pro", "{title:Amazing Grace}\n[G]Amazing [C]grace\n");
        addSong("Hymns/Abide.pro", "{title:Abide}\n[C]Abide with me\n");
        // Hidden.pro sits two folders below the song folder, a depth that sync must never upload.
        addSong("Hymns/deeper/Hidden.pro", "{title:Hidden}\n");
    }

    ~CloudAreaTest() override
    {
        // The window is destroyed first, while the cloud client, songs and options it refers to
        // are still alive for the event processing below.
        window.reset();
        // The window's last synchronisation may still tidy up.
        QCoreApplication::processEvents();
    }

    QString addSong(const QString &relative, const QByteArray &text)
    {
        return home.writeFile("Songs/" + relative, text);
    }

    // Signs the user in by storing a refresh token taken straight from the server, without the web
    // page. Tests call it before start() so the new window finds the user signed in.
    void signInWithoutPage() { tokens.store(QString::fromStdString(server.refreshTokenFor(alice))); }

    // refresh() picks up the songs written since construction before the window reads the list.
    CMelvaneDlg &start()
    {
        songs.refresh();
        window = std::make_unique<CMelvaneDlg>(options, songs, instruments, chords, &cloud);
        window->show();
        QCoreApplication::processEvents();
        return *window;
    }

    // The names in a folder of alice's cloud ("" the top).
    std::set<std::string> cloudNames(const std::string &folder = {})
    {
        std::set<std::string> names;
        // A folder the storage cannot list yields an empty set, just like an empty folder.
        if (const auto entries = server.storage().list(alice.id, folder)) {
            for (const CCloudEntry &entry : *entries)
                names.insert(entry.name);
        }
        return names;
    }

    // While signed in, the Log On item shows the account's address instead of its signed-out text.
    QString logOnText() const { return window->action(ID_CLOUD_LOGON)->text(); }

    // The sign-in window once `parent` shows it, else null.
    static COAuthLoginDlg *signInWindowOf(QWidget &parent)
    {
        COAuthLoginDlg *dialog = nullptr;
        // Waits up to 20 s for a sign-in dialog under `parent` that is also visible.
        waitFor([&] { return (dialog = parent.findChild<COAuthLoginDlg *>()) && dialog->isVisible(); });
        return dialog;
    }

    // Signs in through the service's own page in the sign-in window, as a
    // user would: the account goes into the form, the form is sent.
    static void fillSignInPage(COAuthLoginDlg *dialog, const QString &name, const QString &password)
    {
        // An ASSERT failure here only returns from this helper, not from the test that called it.
        ASSERT_NE(dialog, nullptr);
        QWebEnginePage *page = dialog->view()->page();
        // The page may answer after a poll has given up on it, even after
        // this function has returned: the answer goes where it outlives both.
        const auto ready = std::make_shared<bool>(false);
        // Each poll asks the page whether the password field exists. Answers arrive asynchronously
        // and may be late, so the flag only ever turns from false to true.
        ASSERT_TRUE(waitFor([&] {
            page->runJavaScript(QStringLiteral("document.getElementById('password') !== null"),
                                [ready](const QVariant &result) { *ready = *ready || result.toBool(); });
            QTest::qWait(50);
            return *ready;
        })) << "the sign-in page never showed its form";
        // Fills both fields and submits the first form, leaving the page to send the browser on
        // with its code.
        page->runJavaScript(QStringLiteral("document.getElementById('name').value = '%1';"
                                           "document.getElementById('password').value = '%2';"
                                           "document.forms[0].submit();")
                                .arg(name, password));
    }

    // Declared first, so the token store outlives the cloud client that reads it.
    CEventLoopTokenStore tokens;
    CTestCloudServer server;
    CCloudUser alice;
    COptions options;
    CInstruments instruments;
    CChords chords;
    CSongs songs;
    MVCloud cloud;
    // With no scripted answers, "Sync now?" is answered OK in the first test, as its posted sync
    // shows.
    RecordingUserPrompt prompt;
    std::unique_ptr<CMelvaneDlg> window;
};

TEST_F(CloudAreaTest, LogOnThroughTheServicesPageThenSyncUploadsTheSongFolder)
{
    start();
    EXPECT_TRUE(window->isCommandEnabled(ID_CLOUD_LOGON));
    EXPECT_FALSE(window->isCommandEnabled(ID_CLOUD_SYNC));
    EXPECT_FALSE(window->isCommandEnabled(ID_CLOUD_LOGOFF));
    const QString signedOutText = logOnText();

    // onCommand blocks in the sign-in window, so this timer fires inside that window's event loop
    // and fills in the page there.
    QTimer::singleShot(0, [&] {
        fillSignInPage(signInWindowOf(*window), QStringLiteral("alice"), QStringLiteral("correct horse battery"));
    });
    window->onCommand(ID_CLOUD_LOGON);
    // "Sync now?" was answered OK: the synchronisation follows, posted.
    ASSERT_EQ(prompt.texts, QStringList{QStringLiteral("Logged on to Melvane Cloud. Sync now?")});
    // Both the top level and the first-level Hymns folder must reach storage before the sync
    // counts as started far enough; the next wait lets it finish.
    ASSERT_TRUE(waitFor([&] { return cloudNames().count("Amazing Grace.pro") && cloudNames("Hymns").count("Abide.pro"); }));
    ASSERT_TRUE(waitFor([&] { return !window->cloudArea()->isSyncing(); }));

    EXPECT_EQ(logOnText(), QStringLiteral("alice@example.org"));
    EXPECT_FALSE(window->isCommandEnabled(ID_CLOUD_LOGON));
    EXPECT_TRUE(window->isCommandEnabled(ID_CLOUD_SYNC));
    EXPECT_TRUE(window->isCommandEnabled(ID_CLOUD_LOGOFF));
    // Second-level folders never travel.
    EXPECT_EQ(cloudNames("Hymns/deeper").size(), 0u);
    EXPECT_TRUE(QFile::exists(options.sourcedir + "/.sync"));
    EXPECT_TRUE(QFile::exists(options.sourcedir + "/Hymns/.sync"));

    // Log Off forgets the user and the state, so the next sign-in merges.
    window->onCommand(ID_CLOUD_LOGOFF);
    EXPECT_FALSE(cloud.isSignedIn());
    EXPECT_EQ(logOnText(), signedOutText);
    EXPECT_TRUE(window->isCommandEnabled(ID_CLOUD_LOGON));
    EXPECT_FALSE(QFile::exists(options.sourcedir + "/.sync"));
    EXPECT_FALSE(QFile::exists(options.sourcedir + "/Hymns/.sync"));
}

TEST_F(CloudAreaTest, ClosingTheSignInWindowSignsNobodyIn)
{
    start();
    QTimer::singleShot(0, [&] {
        COAuthLoginDlg *dialog = signInWindowOf(*window);
        ASSERT_NE(dialog, nullptr);
        // reject() ends the sign-in window as closing it would, and no prompt may follow.
        dialog->reject();
    });
    window->onCommand(ID_CLOUD_LOGON);
    EXPECT_FALSE(cloud.isSignedIn());
    EXPECT_TRUE(prompt.texts.isEmpty());
    EXPECT_TRUE(window->isCommandEnabled(ID_CLOUD_LOGON));
}

TEST_F(CloudAreaTest, LogOnAsksForTheServiceAddressWhenNoneIsSet)
{
    // With no service address in the profile, Log On first asks for one.
    deleteProfileValue(optionsSection, QStringLiteral("cloudurl"));
    start();
    const QString base = QString::fromStdString(server.baseUrl());
    bool okForPlainRemote = true;
    bool okForService = false;
    QString signInPage;
    // The address dialog runs modally inside onCommand, so this check and its clicks run from that
    // dialog's loop.
    QTimer::singleShot(0, [&] {
        CCloudAddressDlg *dialog = nullptr;
        ASSERT_TRUE(waitFor([&] { return (dialog = window->findChild<CCloudAddressDlg *>()) && dialog->isVisible(); }));
        auto *edit = dialog->findChild<QLineEdit *>();
        QPushButton *ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        // Plain HTTP would carry the password in the clear.
        edit->setText(QStringLiteral("http://cloud.example.org/melvane/cloud"));
        okForPlainRemote = ok->isEnabled();
        // The server's address with a trailing slash is accepted and stored without the slash, as
        // the profile check below shows.
        edit->setText(base + u'/');
        okForService = ok->isEnabled();
        ok->click();
        // Queued just after OK, it runs in whichever loop next processes events and then waits for
        // the sign-in window.
        QTimer::singleShot(0, [&] {
            COAuthLoginDlg *login = signInWindowOf(*window);
            ASSERT_NE(login, nullptr);
            signInPage = login->view()->page()->requestedUrl().toString();
            login->reject();
        });
    });
    window->onCommand(ID_CLOUD_LOGON);
    EXPECT_FALSE(okForPlainRemote);
    EXPECT_TRUE(okForService);
    EXPECT_EQ(getProfileString(optionsSection, QStringLiteral("cloudurl"), QString()), base);
    // The sign-in page lies under the chosen address and names that same base as its redirect
    // target.
    EXPECT_TRUE(signInPage.startsWith(base + QStringLiteral("/oauth/login?lang=en&redirect_uri=") + base)) << signInPage.toStdString();
}

TEST_F(CloudAreaTest, SavedDeletedAndFiledSongsReachTheCloudWhileSignedIn)
{
    signInWithoutPage();
    start();
    // The window's cloud area is the current file observer, which is how saved, deleted and filed
    // songs reach the cloud.
    SongFileObserver &hooks = SongFileObserver::current();
    ASSERT_EQ(&hooks, static_cast<SongFileObserver *>(window->cloudArea()));

    hooks.fileWritten(options.sourcedir + "/Amazing Grace.pro");
    hooks.fileWritten(options.sourcedir + "/Hymns/Abide.pro");
    // folderCreated takes a name relative to the song folder, while fileWritten takes full paths.
    hooks.folderCreated(QStringLiteral("Carols"));
    // Hymns shows at the top because a song inside it was uploaded.
    EXPECT_EQ(cloudNames(), (std::set<std::string>{"Amazing Grace.pro", "Carols", "Hymns"}));
    EXPECT_EQ(cloudNames("Hymns"), std::set<std::string>{"Abide.pro"});

    // Neither a second-level folder nor a dot file ever travels.
    hooks.fileWritten(options.sourcedir + "/Hymns/deeper/Hidden.pro");
    hooks.fileWritten(addSong(".hidden.pro", "x"));
    EXPECT_EQ(cloudNames("Hymns/deeper").size(), 0u);
    EXPECT_EQ(cloudNames().count(".hidden.pro"), 0u);

    // The file is removed from disk before the hook, so the hook sees it already gone.
    QFile::remove(options.sourcedir + "/Amazing Grace.pro");
    hooks.fileDeleted(options.sourcedir + "/Amazing Grace.pro");
    EXPECT_EQ(cloudNames().count("Amazing Grace.pro"), 0u);

    // Signed out, the hooks leave the cloud alone.
    window->onCommand(ID_CLOUD_LOGOFF);
    hooks.fileWritten(addSong("New.pro", "{title:New}\n"));
    EXPECT_EQ(cloudNames().count("New.pro"), 0u);
}

TEST_F(CloudAreaTest, RefreshSynchronisesWhileSignedIn)
{
    start();
    window->onCommand(ID_REFRESH);
    EXPECT_FALSE(QFile::exists(options.sourcedir + "/.sync")) << "signed out, Refresh only rescans";
    // The window is rebuilt after signing in, so the new one starts with the stored token.
    window.reset();

    signInWithoutPage();
    start();
    window->onCommand(ID_REFRESH);
    ASSERT_TRUE(waitFor([&] { return !window->cloudArea()->isSyncing() && QFile::exists(options.sourcedir + "/.sync"); }));
    EXPECT_EQ(cloudNames().count("Amazing Grace.pro"), 1u);
}

TEST_F(CloudAreaTest, TheBrowsersRedirectOnTheCommandLineSignsIn)
{
    // A code as the service's page hands it to the browser.
    QString code;
    {
        // A separate sign-in window on the client's sign-in URL, with the server's CA file and its
        // own web folder, yields a real code. It is destroyed at the end of the block, before the
        // main window starts.
        COAuthLoginDlg page(cloud.signInUrl(), nullptr, home.filePath("web"),
                            QString::fromStdString(server.caFile()));
        page.open();
        fillSignInPage(&page, QStringLiteral("alice"), QStringLiteral("correct horse battery"));
        ASSERT_TRUE(waitFor([&] { return !page.code().isEmpty(); }));
        code = page.code();
    }
    // Cancel answers "Sync now?", so the sign-in must not start a sync.
    prompt.answers = {UserPrompt::Answer::Cancel};
    start();
    // The arguments are those the browser hands over: a song path, then the redirect with the code
    // and state.
    window->completeCloudSignIn({options.sourcedir + "/Amazing Grace.pro", QStringLiteral("mvcloudoauth:?code=") + code + QStringLiteral("&state=windows")});
    EXPECT_TRUE(cloud.isSignedIn());
    EXPECT_EQ(logOnText(), QStringLiteral("alice@example.org"));
    EXPECT_EQ(prompt.texts.size(), 1);
    // Cancel to "Sync now?": nothing is synchronised.
    QTest::qWait(100);
    EXPECT_FALSE(window->cloudArea()->isSyncing());
    EXPECT_FALSE(QFile::exists(options.sourcedir + "/.sync"));
}

} // namespace

// The progress window in the middle of a Sync of the corpus and the
// Melvane Cloud menu signed in, to look at:
//   MELVANE_SCREENSHOTS=/some/folder melvane_ui_tests --gtest_also_run_disabled_tests
//       --gtest_filter='CloudAreaTest.DISABLED_*'
TEST_F(CloudAreaTest, DISABLED_Screenshots)
{
    // Without the variable, the pictures go to a fixed folder under /tmp.
    const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOTS", QStringLiteral("/tmp/melvane-screenshots"));
    QDir().mkpath(folder);
    const QString corpus = QStringLiteral(MELVANE_CORPUS);
    // Copies each category folder of the corpus, one level deep, into the song folder so the sync
    // has a real amount of work.
    for (const QString &category : QDir(corpus).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QDir().mkpath(options.sourcedir + u'/' + category);
        for (const QString &file : QDir(corpus + u'/' + category).entryList(QDir::Files))
            QFile::copy(corpus + u'/' + category + u'/' + file, options.sourcedir + u'/' + category + u'/' + file);
    }
    signInWithoutPage();
    start();

    int shownAt = -1;
    QTimer grabber;
    // Polls every 20 ms and grabs the progress window once, as soon as it is visible and at 30
    // percent or more.
    QObject::connect(&grabber, &QTimer::timeout, [&] {
        auto *progress = window->findChild<CMVSyncProgressDlg *>();
        if (!progress || !progress->isVisible() || progress->progress() < 30)
            return;
        grabber.stop();
        shownAt = progress->progress();
        EXPECT_TRUE(progress->grab().save(folder + QStringLiteral("/cloud-sync-progress.png")));
    });
    grabber.start(20);
    window->onCommand(ID_CLOUD_SYNC);
    // A whole-corpus sync may take long, so the wait allows ten minutes.
    ASSERT_TRUE(waitFor([&] { return !window->cloudArea()->isSyncing(); }, 600000));
    EXPECT_GE(shownAt, 30);

    // Brings the menu items up to date so the menu shows its signed-in state.
    window->updateCommandStates();
    QMenu *menu = nullptr;
    for (QMenu *candidate : window->menuBar()->findChildren<QMenu *>()) {
        // Titles are compared with their mnemonic ampersands removed.
        if (candidate->title().remove(u'&') == QStringLiteral("Melvane Cloud"))
            menu = candidate;
    }
    ASSERT_NE(menu, nullptr);
    menu->popup(window->mapToGlobal(QPoint(100, 40)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(menu->grab().save(folder + QStringLiteral("/cloud-menu-signed-in.png")));
    menu->hide();
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/cloud-window-after-sync.png")));
}
