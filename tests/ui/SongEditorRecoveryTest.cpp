/*
 * Checks that unsaved editor text is kept in a recovery file, offered back at the next start, and
 * removed once it is saved or dropped. The killed-session test runs this same test binary as a
 * child process over the parent's test home, filtered to the disabled child test, which opens a
 * song, types and then waits. The parent polls for the recovery file, kills the child, and starts
 * its own window over the same home, where answering Yes reopens the song on the Edit page with
 * the typed text. Other tests write or read the record directly through CEditRecovery.
 */
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "song/Song.h"
#include "support/FileSizeLimit.h"
#include "support/TestHome.h"
#include "ui/SongEditorFixture.h"
#include "ui/editor/EditRecovery.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

namespace {

// CRLF breaks: the editor shows the text with LF, and a save writes CRLF back.
const QByteArray amazing = "{title:Amazing}\r\n[G]Amazing [D]grace\r\n";

// Waits until the recovery file exists (or not); false when it never changes so.
bool waitForRecoveryFile(bool exists, int milliseconds = 20000)
{
    QElapsedTimer clock;
    clock.start();
    // Polls every 50 ms while processing events, until the file's existence matches or the time
    // runs out.
    while (QFileInfo::exists(CEditRecovery::filePath()) != exists) {
        if (clock.elapsed() > milliseconds)
            return false;
        QTest::qWait(50);
    }
    return true;
}

} // namespace

// Run as a child process by the test below: edits a song and waits to be killed.
TEST_F(SongEditorTest, DISABLED_RecoveryChildEditsAndWaits)
{
    const QString childHome = qEnvironmentVariable("MELVANE_CHILD_HOME");
    // Run on its own, this test has no home from a parent and is skipped.
    if (childHome.isEmpty())
        GTEST_SKIP() << "only as the child of EditsOfAKilledSessionAreOfferedBack";
    // HOME points into the parent's test home, so the child keeps its recovery file where the
    // parent looks for it.
    qputenv("HOME", childHome.toUtf8());
    options.sourcedir = childHome + "/Songs";
    start();
    edit("Amazing");
    // With a 100 ms delay, the file appears soon after the typing.
    editor().setRecoveryDelay(100);
    typeAtEnd("unsaved words");
    // The child stays here until the parent kills it, keeping its edits unsaved.
    QTest::qWait(60000);
}

// Unsaved editor text was lost when the program was killed or crashed.
TEST_F(SongEditorTest, EditsOfAKilledSessionAreOfferedBack)
{
    const QString path = addSong("Amazing.pro", amazing);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("MELVANE_CHILD_HOME", home.path());
    // The offscreen platform lets the child window run without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=SongEditorTest.DISABLED_RecoveryChildEditsAndWaits"});
    ASSERT_TRUE(child.waitForStarted());
    // The wait comes before the kill, and the kill happens either way, so a failed wait does not
    // leave the child running.
    const bool kept = waitForRecoveryFile(true);
    child.kill();
    child.waitForFinished();
    // On failure, the child's stderr shows why no file appeared.
    ASSERT_TRUE(kept) << child.readAllStandardError().toStdString();
    EXPECT_EQ(readAll(path), amazing) << "nothing saved by the killed session";

    RecordingUserPrompt prompt;
    // Yes to the offer, which is message 33001 with the song title.
    prompt.answers = {UserPrompt::Answer::Yes};
    start();
    settle();
    EXPECT_EQ(prompt.texts, QStringList{formatMessage(loadString(33001), {"Amazing"})});
    // Tab 1 is the tab that edit() leads to in the other tests.
    EXPECT_EQ(window->tabBar(CMelvaneDlg::RightTabs)->currentIndex(), 1);
    ASSERT_NE(editor().song(), nullptr);
    EXPECT_EQ(editor().song()->getPath(), path);
    EXPECT_EQ(editor().text(), "{title:Amazing}\n[G]Amazing [D]grace\nunsaved words");
    EXPECT_TRUE(editor().isModified());

    window->onCommand(ID_FILE_SAVE);
    EXPECT_EQ(readAll(path), amazing + "unsaved words");
    EXPECT_FALSE(QFileInfo::exists(CEditRecovery::filePath())) << "a clean save removes it";
}

TEST_F(SongEditorTest, SavingOrDroppingTheEditsRemovesTheRecoveryFile)
{
    addSong("Amazing.pro", amazing);
    addSong("Other.pro", "{title:Other}\n");
    start();
    edit("Amazing");
    // A 10 ms delay keeps each round short. Each round types "x" and waits up to 2 s for the file.
    editor().setRecoveryDelay(10);
    const struct {
        const char *how;
        std::function<void(SongEditorTest &)> end;
    } endings[] = {
        {"Save", [](SongEditorTest &t) { t.window->onCommand(ID_FILE_SAVE); }},
        {"No to the question", [](SongEditorTest &t) {
             RecordingUserPrompt prompt;
             prompt.answers = {UserPrompt::Answer::No};
             // Switching songs asks the save question, and this answer is No. edit() then reopens
             // Amazing for the next round.
             t.select("Other");
             t.edit("Amazing");
         }},
        {"Undo back to the saved text", [](SongEditorTest &t) { t.textEdit().undo(); }},
    };
    for (const auto &ending : endings) {
        SCOPED_TRACE(ending.how);
        typeAtEnd("x");
        ASSERT_TRUE(waitForRecoveryFile(true, 2000));
        ASSERT_TRUE(CEditRecovery::read().has_value());
        EXPECT_EQ(CEditRecovery::read()->text, editor().text());
        EXPECT_TRUE(CEditRecovery::filePath().startsWith(home.path())) << "in the user's data folder";
        ending.end(*this);
        EXPECT_FALSE(QFileInfo::exists(CEditRecovery::filePath()));
    }
    // Answering No to the offer at the next start drops the kept text too.
    CEditRecovery::write({"", "Gone", "text"});
    RecordingUserPrompt prompt;
    prompt.answers = {UserPrompt::Answer::No};
    // The old window is destroyed, so the offer comes from a fresh start.
    window.reset();
    start();
    settle();
    EXPECT_EQ(prompt.texts.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(CEditRecovery::filePath()));
}

TEST_F(SongEditorTest, RecoveredTextOfAGoneFileAsksForANameWhenSaved)
{
    // The path names a file that does not exist.
    CEditRecovery::write({options.sourcedir + "/Gone.pro", "Gone", "{title:Gone}\n[C]still here"});
    RecordingUserPrompt prompt;
    prompt.answers = {UserPrompt::Answer::Yes};
    start();
    settle();
    EXPECT_EQ(editor().text(), "{title:Gone}\n[C]still here");
    EXPECT_TRUE(editor().isModified());
    // The chosen name has no extension, and the save adds ".pro".
    editor().askFileName = [this] { return options.sourcedir + "/Found"; };
    window->onCommand(ID_FILE_SAVE);
    EXPECT_EQ(readAll(options.sourcedir + "/Found.pro"), "{title:Gone}\n[C]still here");
    EXPECT_FALSE(QFileInfo::exists(CEditRecovery::filePath()));
}

// Unsaved edits kept onto a disk that ran out of room replaced the edits
// kept before with an empty file, and counted as kept.
TEST(EditRecoveryTest, KeepingThatRunsOutOfRoomKeepsTheFormerEdits)
{
    TestHome home;
    ASSERT_TRUE(CEditRecovery::write({QStringLiteral("/songs/a.pro"), QStringLiteral("A"), QStringLiteral("old text")}));
    {
        // While the limit is in scope, writing 3000 characters fails. When the block ends, the
        // limit goes with it.
        const FileSizeLimit limit(10);
        EXPECT_FALSE(CEditRecovery::write({QStringLiteral("/songs/a.pro"), QStringLiteral("A"), QString(3000, u'n')}));
    }
    const std::optional<RecoveredEdit> kept = CEditRecovery::read();
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->text, "old text");
    // The record is removed so that no later test meets it.
    CEditRecovery::remove();
}
