/*
 * Runs the whole application in this process through runApp. runApp builds the instruments,
 * chords, song collection and app, hooks the main window's showing to run a test body and then
 * close the window, and returns initInstance's exit code. The tests drive it with command-line
 * arguments, key presses and a second process. They then inspect the window, the collection, the
 * trace file and the settings written to the temporary home.
 */
#include "CommandIds.h"
#include "app/MelvaneApp.h"
#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "collection/Songs.h"
#include "platform/ProfileStore.h"
#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "platform/UserPrompt.h"
#include "render/Render.h"
#include "settings/Options.h"
#include "support/TestHome.h"
#include "ui/MelvaneDlg.h"
#include "ui/SongCanvas.h"
#include "ui/SongViewDlg.h"

#include <QDir>
#include <QFile>
#include <QAction>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// The program runApp runs, while it runs.
CMelvaneApp *runningApp = nullptr;

// Runs the program in this process; `whileShown` runs once the main window
// is up (with the collection as start-up left it), and the window is closed after it.
int runApp(COptions &options, const QStringList &arguments,
           const std::function<void(CMelvaneDlg *, CSongs &, CChords &)> &whileShown = {})
{
    // The objects are built in order of need: the chords take the instruments, and the app takes
    // all three together with the options.
    CInstruments instruments(options);
    CChords chords(options, instruments);
    CSongs songs(options);
    CMelvaneApp app(options, instruments, chords, songs);
    QObject::connect(&app, &CMelvaneApp::mainWindowShown, &app, [&](CMelvaneDlg *window) {
        // The zero-delay timer runs the body once the event loop is turning, after the showing
        // signal has returned; the timer belongs to the window, so it is dropped if the window
        // goes first.
        QTimer::singleShot(0, window, [window, whileShown, &songs, &chords] {
            if (whileShown)
                whileShown(window, songs, chords);
            // Closing the window ends the run, which lets initInstance return.
            window->close();
        });
    });
    // Set only while initInstance runs, so that test bodies can reach the app, for instance its
    // instance checker.
    runningApp = &app;
    const int exitCode = app.initInstance(arguments);
    runningApp = nullptr;
    return exitCode;
}

} // namespace

using MelvaneAppTest = HomeTest;

TEST_F(MelvaneAppTest, SwitchShowsHelpAndWritesNothing)
{
    RecordingUserPrompt prompt;
    COptions options;
    // A switch stops the start with exit code -1 after the help prompt, before any settings file
    // is written.
    EXPECT_EQ(runApp(options, {"-?"}), -1);
    EXPECT_EQ(prompt.texts, QStringList{loadString(32881)});
    EXPECT_FALSE(QFile::exists(home.settingsFile()));
}

TEST_F(MelvaneAppTest, RunsTheWindowAndStoresItsSettings)
{
    QDir().mkpath(home.filePath("Band"));
    const QString song = home.writeFile("Band/Set/Tune.pro", "{title:Tune}");
    COptions options;
    QString caption;
    int scanned = -1;
    QString instrument;
    // The directory comes before the file, so the file is checked against that directory and found
    // inside it.
    EXPECT_EQ(runApp(options, {home.filePath("Band"), song},
                     [&](CMelvaneDlg *window, CSongs &songs, CChords &chords) {
                         scanned = songs.getCount();
                         instrument = chords.name();
                         caption = window->windowTitle();
                         // The geometry set here is what the app stores on exit, and it is read
                         // back below.
                         window->setGeometry(30, 40, 640, 480);
                     }),
              0);
    // The caption is made of the song title, its folder and the program's name.
    EXPECT_EQ(caption, "Tune - Set - Ardentis Melvane") << "the song given is the one shown";
    EXPECT_EQ(scanned, 1) << "the song directory given is scanned before the window shows";
    EXPECT_EQ(instrument, "Guitar");

    COptions stored;
    stored.load();
    EXPECT_EQ(stored.sourcedir, home.filePath("Band")) << "directory first, then the file is tested against it";
    EXPECT_EQ(stored.cursongpath, song);
    EXPECT_EQ(stored.cx, 640);
    EXPECT_EQ(stored.cy, 480);
    EXPECT_EQ(stored.x, 30);
}

TEST_F(MelvaneAppTest, FirstStartShowsASongOpenedFromTheFileManager)
{
    // A song double-clicked before Melvane had ever run was copied after the
    // folder was scanned, or not at all when the song folder did not exist yet.
    const QString song = home.writeFile("Downloads/Tune.pro", "{title:Tune}");
    COptions options;
    QString caption;
    int scanned = -1;
    // With only a file and no song folder yet, the song still ends up copied into the folder
    // chosen as sourcedir and is scanned with it, giving one song.
    EXPECT_EQ(runApp(options, {song},
                     [&](CMelvaneDlg *window, CSongs &songs, CChords &) {
                         scanned = songs.getCount();
                         caption = window->windowTitle();
                     }),
              0);
    EXPECT_EQ(scanned, 1);
    EXPECT_TRUE(caption.startsWith("Tune")) << caption.toStdString();
    EXPECT_TRUE(QFileInfo::exists(options.sourcedir + "/Tune.pro"));
}

TEST_F(MelvaneAppTest, FirstTraceLinesNameVersionAndSongDirectory)
{
    QDir().mkpath(home.documents());
    // Turns on trace writing through the profile, with an empty section name.
    setProfileInt(QString(), "writetrace", 1);
    COptions options;
    runApp(options, {});
    const QList<QByteArray> lines = readAll(traceFilePath()).split('\n');
    ASSERT_GE(lines.size(), 2);
    // The first trace line names the source file, a version of four numbers and two more fields.
    // The second line shows the song directory, which is empty here since none was given.
    EXPECT_TRUE(QString::fromUtf8(lines[0]).contains(QRegularExpression(R"(^app/MelvaneApp\.cpp:\d+ Melvane 1\.\d+\.\d+\.\d+ started \S+ \S+)")))
        << lines[0].toStdString();
    EXPECT_TRUE(QString::fromUtf8(lines[1]).contains(QRegularExpression(R"(^app/MelvaneApp\.cpp:\d+ Song directory $)")))
        << lines[1].toStdString();
}

TEST_F(MelvaneAppTest, ApplicationKeysPostCommandsToTheMainWindow)
{
    COptions options;
    QList<int> commands;
    bool stillOpenAfterEscape = false;
    runApp(options, {}, [&](CMelvaneDlg *window, CSongs &, CChords &) {
        // The commands the window receives are recorded in order, to compare with the keys
        // pressed.
        QObject::connect(window, &CMelvaneDlg::commandReceived, [&](int id) { commands.append(id); });
        QWindow *handle = window->windowHandle();
        QTest::keyClick(handle, Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(handle, Qt::Key_Minus, Qt::ControlModifier);
        // Ctrl+Alt+Minus posts no command, and Escape neither posts one nor closes the window.
        QTest::keyClick(handle, Qt::Key_Minus, Qt::ControlModifier | Qt::AltModifier);
        QTest::keyClick(handle, Qt::Key_Escape);
        QCoreApplication::processEvents();
        stillOpenAfterEscape = window->isVisible();
    });
    EXPECT_EQ(commands, (QList<int>{ID_ZOOM_PLUS, ID_ZOOM_MINUS}));
    EXPECT_TRUE(stillOpenAfterEscape);
}

TEST_F(MelvaneAppTest, SecondInstanceHandsOverItsCommandLine)
{
    const QString folder = home.filePath("Other");
    QDir().mkpath(folder);
    COptions options;
    QStringList received;
    int secondExit = -2;
    bool settingsWrittenBySecond = true;
    runApp(options, {}, [&](CMelvaneDlg *, CSongs &, CChords &) {
        QSignalSpy spy(&runningApp->instanceChecker(), &CInstanceChecker::commandLineReceived);
        QProcess second;
        // The second process gets only the folder; it must hand its command line to the running
        // instance and exit.
        second.start(QStringLiteral(MELVANE_BINARY), {folder});
        // Waits up to 20 seconds for the first instance to receive the command line.
        ASSERT_TRUE(spy.wait(20000));
        received = spy.first().first().toStringList();
        ASSERT_TRUE(second.waitForFinished(20000));
        secondExit = second.exitCode();
        // This is checked while the first instance still runs, so a settings file here could only
        // have come from the second.
        settingsWrittenBySecond = QFile::exists(home.settingsFile());
    });
    EXPECT_EQ(received, QStringList{folder});
    EXPECT_EQ(secondExit, 0);
    EXPECT_FALSE(settingsWrittenBySecond);
    EXPECT_TRUE(QFile::exists(home.settingsFile())) << "the first instance writes at its end";
}

// The window never loaded the instruments, so chord diagrams of chords from
// the shipped databases stayed blank in the song.
TEST_F(MelvaneAppTest, TheWindowDrawsDiagramsFromTheChordDatabases)
{
    COptions defaults;
    defaults.load();
    const QString shipped = QFileInfo(QStringLiteral(MELVANE_BINARY)).absolutePath() + QStringLiteral("/Guitar.pdb");
    // The shipped guitar database beside the test binary is copied into the default chord folder,
    // and chord diagrams are switched on in the profile, before the app starts.
    ASSERT_TRUE(QFile::copy(shipped, defaults.chorddir + QStringLiteral("/Guitar.pdb")));
    setProfileInt(QStringLiteral("Options"), QStringLiteral("showChordDiagrams"), 1);
    QDir().mkpath(home.filePath("Band"));
    const QString song = home.writeFile("Band/Tune.pro", "{title:Tune}\n[C]Hello [G]world\n");
    COptions options;
    size_t diagrams = 0;
    runApp(options, {home.filePath("Band"), song}, [&](CMelvaneDlg *window, CSongs &, CChords &) {
        window->songView()->relayout();
        // Each chord of the song, C and G, should give one diagram hit once the layout is redone.
        diagrams = window->songView()->canvas()->render().chordHits().size();
    });
    EXPECT_EQ(diagrams, 2u);
}

// Number-pad +, - and * did not transpose on X11: the keys passed the
// window's shortcuts by and reached the song view as plain key presses.
TEST_F(MelvaneAppTest, NumberPadKeysTransposeTheSongView)
{
    QDir().mkpath(home.filePath("Band"));
    const QString song = home.writeFile("Band/Tune.pro", "{title:Tune}\n[C]Hello [G]world\n");
    COptions options;
    QList<int> steps;
    QString typed;
    runApp(options, {home.filePath("Band"), song}, [&](CMelvaneDlg *window, CSongs &, CChords &) {
        auto press = [window](Qt::Key key, const QString &text) {
            QKeyEvent event(QEvent::KeyPress, key, Qt::KeypadModifier, text);
            QCoreApplication::sendEvent(window->windowHandle(), &event);
            QCoreApplication::processEvents();
        };
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        window->songView()->focusCanvas();
        ASSERT_TRUE(window->songView()->canvas()->hasFocus());
        // X11's shortcut map leaves the keypad flag out, so there no number-pad
        // shortcut ever matches: taken off here as X11 passes them by.
        for (QAction *action : window->actions()) {
            QList<QKeySequence> kept;
            for (const QKeySequence &keys : action->shortcuts())
                if (!(keys[0].keyboardModifiers() & Qt::KeypadModifier))
                    kept.append(keys);
            action->setShortcuts(kept);
        }
        // Plus, plus, minus, star give transpositions 1, 2, 1, 0: each plus raises by one step,
        // minus lowers by one, and star returns to no transposition.
        for (const auto &[key, text] : {std::pair(Qt::Key_Plus, "+"), std::pair(Qt::Key_Plus, "+"),
                                        std::pair(Qt::Key_Minus, "-"), std::pair(Qt::Key_Asterisk, "*")}) {
            press(key, QString::fromLatin1(text));
            steps.append(window->songView()->getTransposition());
        }
        // A text field takes the keys as text, as it does from the main keyboard.
        auto *field = new QLineEdit(window);
        field->show();
        field->setFocus();
        // With a text field focused, the same key becomes typed text and the transposition stays
        // at 0.
        press(Qt::Key_Plus, QStringLiteral("+"));
        typed = field->text();
        steps.append(window->songView()->getTransposition());
    });
    EXPECT_EQ(steps, (QList<int>{1, 2, 1, 0, 0}));
    EXPECT_EQ(typed, "+");
}
