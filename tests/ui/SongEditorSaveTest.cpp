/*
 * Checks when the song editor saves, when it asks before edits would be lost, and what each save
 * writes. Tests start the window over song files in the test folder, open one with edit(), type
 * with typeAtEnd, and then save or leave through window commands. A RecordingUserPrompt, or the
 * ReenteringPrompt here, answers the save question and keeps its text for comparison with
 * question(). A save keeps the line breaks the file was read with (CRLF for amazing, LF for the
 * other song), and a new file gets LF.
 */
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "playlists/PlayList.h"
#include "song/Song.h"
#include "ui/SongEditorFixture.h"
#include "ui/SongListDlg.h"
#include "ui/SongViewDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QTableView>

#include <functional>

namespace {

const QByteArray amazing = "{title:Amazing}\r\n[G]Amazing [D]grace\r\n";

QString question(const QString &title)
{
    // String 11 with the title filled in is the save question's text.
    return formatMessage(loadString(11), {title});
}

// Answers Yes, doing something else first while the question is open.
class ReenteringPrompt : public UserPrompt
{
public:
    // The prompt is installed on construction and uninstalled on destruction, so it answers only
    // while in scope.
    ReenteringPrompt() { install(this); }
    ~ReenteringPrompt() override { install(nullptr); }
    Answer message(const QString &text, Icon, Buttons) override
    {
        texts.append(text);
        // whileAsking runs before Yes is returned, so whatever it does happens while the question
        // is still open.
        if (whileAsking)
            whileAsking();
        return Answer::Yes;
    }
    std::function<void()> whileAsking;
    QStringList texts;
};

} // namespace

TEST_F(SongEditorTest, SaveWritesTheEditInTheFilesOwnLineBreaks)
{
    const struct {
        const char *file;
        QByteArray text;
        QByteArray saved;
    } cases[] = {
        {"Amazing.pro", amazing, amazing + "more"},
        {"Other.pro", "{title:Other}\n[C]Words\n", "{title:Other}\n[C]Words\nmore"},
    };
    for (const auto &c : cases)
        addSong(c.file, c.text);
    start();
    for (const auto &c : cases) {
        // "Amazing.pro" gives "Amazing", the name passed to edit().
        const QString title = QFileInfo(c.file).completeBaseName();
        edit(title);
        EXPECT_FALSE(enabled(ID_FILE_SAVE)) << "nothing to save yet";
        typeAtEnd("more");
        EXPECT_TRUE(enabled(ID_FILE_SAVE));
        window->onCommand(ID_FILE_SAVE);
        EXPECT_EQ(readAll(options.sourcedir + '/' + c.file), c.saved) << c.file;
        EXPECT_FALSE(editor().isModified());
        EXPECT_FALSE(enabled(ID_FILE_SAVE));
        settle();
        // Saving leaves the typed "more" undoable.
        EXPECT_TRUE(textEdit().document()->isUndoAvailable()) << "saving keeps the undo history";
    }
}

// Unsaved editor text was lost whenever something replaced the editor's
// song or rescanned the folder without asking.
TEST_F(SongEditorTest, NoEditIsLostOnAnyWayOut)
{
    const struct {
        const char *way;
        std::function<void(SongEditorTest &)> leave;
    } ways[] = {
        {"another song", [](SongEditorTest &t) { t.select("Other"); }},
        {"Refresh", [](SongEditorTest &t) { t.window->onCommand(ID_REFRESH); }},
        {"a directory-watch rescan", [](SongEditorTest &t) {
             emit t.window->songList()->refreshSongs();
             t.settle();
         }},
        {"the Songs page (F2)", [](SongEditorTest &t) { t.window->onCommand(ID_PAGE_SONGS); }},
        {"the song list shown again", [](SongEditorTest &t) {
             t.window->onCommand(ID_SONG_LIST);
             t.window->onCommand(ID_SONG_LIST);
             t.settle();
         }},
        {"the View page, then another song", [](SongEditorTest &t) {
             t.window->onCommand(ID_PAGE_VIEW);
             t.select("Other");
         }},
        {"closing the window", [](SongEditorTest &t) { t.window->close(); }},
    };
    for (const auto &way : ways) {
        // Each way out is tried with both answers, with a fresh window and freshly written files
        // each time.
        for (const UserPrompt::Answer answer : {UserPrompt::Answer::Yes, UserPrompt::Answer::No}) {
            const bool yes = answer == UserPrompt::Answer::Yes;
            SCOPED_TRACE(std::string(way.way) + (yes ? ", Yes" : ", No"));
            // reset() destroys the previous window, which the closing case may already have
            // closed.
            window.reset();
            const QString path = addSong("Amazing.pro", amazing);
            addSong("Other.pro", "{title:Other}\n[C]Other words\n");
            start();
            edit("Amazing");
            typeAtEnd("x");
            RecordingUserPrompt prompt;
            prompt.answers = {answer};
            way.leave(*this);
            settle();
            EXPECT_EQ(prompt.texts, QStringList{question("Amazing")});
            EXPECT_EQ(readAll(path), yes ? amazing + "x" : amazing);
            EXPECT_FALSE(editor().isModified());
            // The song may be gone from the list after some ways out, so the check is made only
            // when it is found.
            if (!yes && indexOf("Amazing") >= 0) {
                // After No, the list's song holds the file's CRLF text without the typed "x".
                EXPECT_EQ(songs.getSong(indexOf("Amazing")).getText(), QString::fromUtf8(amazing))
                    << "No re-reads the file";
            }
        }
    }
}

TEST_F(SongEditorTest, TheViewShowsUnsavedTextAfterLeavingTheEditPage)
{
    const QString path = addSong("Amazing.pro", amazing);
    start();
    edit("Amazing");
    typeAtEnd("[Em]new line");
    window->onCommand(ID_PAGE_VIEW);
    CSong *shown = window->songView()->currentSong();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->getText().endsWith("[Em]new line"));
    EXPECT_TRUE(editor().isModified()) << "still unsaved";
    EXPECT_EQ(readAll(path), amazing);
    // Tab 0 is the View page, and the text there is still unsaved.
    EXPECT_EQ(window->tabBar(CMelvaneDlg::RightTabs)->currentIndex(), 0);

    // Back on the Edit page the edits are there to save.
    window->onCommand(ID_PAGE_EDIT);
    window->onCommand(ID_FILE_SAVE);
    EXPECT_EQ(readAll(path), amazing + "[Em]new line");

    // A new title shows in the caption once saved.
    setSelection(7, 14);
    QTest::keyClicks(&textEdit(), "Grace");
    window->onCommand(ID_FILE_SAVE);
    EXPECT_TRUE(window->windowTitle().startsWith("Grace - ")) << window->windowTitle().toStdString();
}

// A rescan or a song switch that arrived while the save question was open
// destroyed the song the question was about.
TEST_F(SongEditorTest, TheOpenQuestionHoldsOffRescansAndSwitches)
{
    const QString path = addSong("Amazing.pro", amazing);
    addSong("Other.pro", "{title:Other}\n");
    start();
    edit("Amazing");
    typeAtEnd("x");
    CSong *edited = editor().song();
    ReenteringPrompt prompt;
    bool nestedAnswer = false;
    // While the question is open, a rescan, a song switch, a second question and clearing the
    // editor must all be held off, and the edited song must stay.
    prompt.whileAsking = [&] {
        window->onRefreshSongs();
        window->onSongSelected(indexOf("Other"), 0);
        nestedAnswer = editor().askSaveIfModified();
        EXPECT_FALSE(window->songEditor()->setSong(nullptr));
        EXPECT_EQ(editor().song(), edited);
    };
    // Refresh asks the question once. The nested ask does not ask again.
    window->onCommand(ID_REFRESH);
    EXPECT_EQ(prompt.texts.size(), 1);
    EXPECT_TRUE(nestedAnswer) << "a question already open counts as handled";
    EXPECT_EQ(readAll(path), amazing + "x");
    // The held-off rescan comes once the question is answered.
    QTest::qWait(700);
    EXPECT_EQ(prompt.texts.size(), 1);
    EXPECT_EQ(songs.getCount(), 2);
}

TEST_F(SongEditorTest, ANewSongAsksForItsFileNameAndBecomesAProFile)
{
    start();
    window->onCommand(ID_PAGE_EDIT);
    // The song comes from no file and has no path.
    CSong fresh(options);
    fresh.setText("{title:Fresh}\r\n");
    ASSERT_TRUE(editor().setSong(&fresh));
    typeAtEnd("[G]la");

    // Cancelled: nothing written, the text stays unsaved.
    editor().askFileName = [] { return QString(); };
    // An empty name stands for a cancelled choice: the save fails and the edits stay.
    EXPECT_FALSE(editor().save());
    EXPECT_TRUE(editor().isModified());

    editor().askFileName = [this] { return options.sourcedir + "/Fresh"; };
    EXPECT_TRUE(editor().save());
    EXPECT_EQ(fresh.getPath(), options.sourcedir + "/Fresh.pro");
    // The CRLF from setText is written as LF in the new file.
    EXPECT_EQ(readAll(fresh.getPath()), "{title:Fresh}\n[G]la") << "a new file takes LF breaks";
    EXPECT_FALSE(editor().isModified());
    settle();
    // fresh lives on the stack, so the editor lets go of it before the test ends.
    editor().setSong(nullptr);
    EXPECT_GE(indexOf("Fresh"), 0) << "the list shows the new file";
}

TEST_F(SongEditorTest, APdfNeverOpensInTheEditor)
{
    addSong("Amazing.pro", amazing);
    addSong("Sheet.pdf", "%PDF-1.4\n");
    start();
    edit("Amazing");
    ASSERT_EQ(window->tabBar(CMelvaneDlg::RightTabs)->currentIndex(), 1);
    select("Sheet");
    // Selecting the PDF returns to tab 0 and empties the editor, and the Edit command then leaves
    // tab 0 as it is.
    EXPECT_EQ(window->tabBar(CMelvaneDlg::RightTabs)->currentIndex(), 0);
    EXPECT_EQ(editor().song(), nullptr);
    window->onCommand(ID_PAGE_EDIT);
    EXPECT_EQ(window->tabBar(CMelvaneDlg::RightTabs)->currentIndex(), 0);
}

TEST_F(SongEditorTest, EditCommandsFollowTheEditorAndItsSelection)
{
    addSong("Amazing.pro", amazing);
    start();
    select("Amazing");
    QApplication::clipboard()->setText("pasted");
    // On the View page, each text command is off.
    for (const int id : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_SELECT_ALL, ID_TEMPLATE_CHORD})
        EXPECT_FALSE(enabled(id)) << id << " on the View page";

    edit("Amazing");
    EXPECT_FALSE(enabled(ID_EDIT_UNDO));
    EXPECT_FALSE(enabled(ID_EDIT_CUT));
    EXPECT_TRUE(enabled(ID_EDIT_PASTE));
    EXPECT_TRUE(enabled(ID_EDIT_SELECT_ALL));

    window->onCommand(ID_EDIT_SELECT_ALL);
    EXPECT_TRUE(enabled(ID_EDIT_CUT));
    window->onCommand(ID_EDIT_CUT);
    EXPECT_EQ(editor().text(), "");
    // The clipboard gets LF breaks, although the file has CRLF.
    EXPECT_EQ(QApplication::clipboard()->text(), "{title:Amazing}\n[G]Amazing [D]grace\n");
    EXPECT_TRUE(enabled(ID_EDIT_UNDO));
    // The first undo reverses the paste, and the second reverses the cut.
    window->onCommand(ID_EDIT_PASTE);
    window->onCommand(ID_EDIT_UNDO);
    window->onCommand(ID_EDIT_UNDO);
    EXPECT_EQ(editor().text(), "{title:Amazing}\n[G]Amazing [D]grace\n") << "every step undone";
    EXPECT_FALSE(editor().isModified()) << "undone to the saved text";

    // The song list has the focus: the text commands wait.
    window->songList()->listView()->setFocus();
    window->onCommand(ID_PAGE_SONGS);
    for (const int id : {ID_EDIT_PASTE, ID_EDIT_SELECT_ALL, ID_TEMPLATE_CHORD})
        EXPECT_FALSE(enabled(id)) << id;
}

TEST_F(SongEditorTest, ANoteOfAPlaylistIsSavedIntoItsPlaylist)
{
    start();
    CPlayList &gig = songs.playlists().create("Gig");
    CSong note(options);
    note.setNote(true);
    note.setText("Tune up");
    ASSERT_TRUE(gig.addSong(note));
    ASSERT_TRUE(gig.save());
    options.curplaylist = "Gig";

    CSong entry = gig.getEntry(0);
    window->onCommand(ID_PAGE_EDIT);
    // The entry is a copy of the playlist's first entry, opened with its index 0.
    ASSERT_TRUE(editor().setSong(&entry, 0));
    typeAtEnd(" first");
    EXPECT_TRUE(editor().save());
    // The list file holds the playlist name, then the note prefixed with #, each line ending in
    // CRLF.
    EXPECT_EQ(readAll(options.sourcedir + "/Gig.lst"), "Gig\r\n#Tune up first\r\n");
    editor().setSong(nullptr);
}

// Closing the window after a failed save lost the edits with the window.
TEST_F(SongEditorTest, AFailedSaveKeepsTheWindowAndTheEdits)
{
    const QString path = addSong("Amazing.pro", amazing);
    start();
    edit("Amazing");
    typeAtEnd("x");
    // A folder where the file was: nothing can be written there.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path));
    {
        RecordingUserPrompt prompt;
        prompt.answers = {UserPrompt::Answer::Yes};
        window->close();
        // The first answer, Yes, goes to the save question. The second prompt reports the failure,
        // and the window stays open.
        ASSERT_EQ(prompt.texts.size(), 2) << "the question, then the failure";
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(editor().isModified());
        EXPECT_TRUE(editor().text().endsWith("x"));
    }
    // Once the directory is gone, the same close saves the edits and the window goes.
    ASSERT_TRUE(QDir().rmdir(path));
    RecordingUserPrompt prompt;
    prompt.answers = {UserPrompt::Answer::Yes};
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(readAll(path), amazing + "x") << "the breaks the song was read with";
}

TEST_F(SongEditorTest, TheCapoPopupWaitsForUnsavedText)
{
    addSong("Amazing.pro", amazing);
    start();
    edit("Amazing");
    window->onCommand(ID_PAGE_VIEW);
    EXPECT_TRUE(enabled(ID_CAPO_POPUP));
    window->onCommand(ID_PAGE_EDIT);
    typeAtEnd("x");
    window->onCommand(ID_PAGE_VIEW);
    // The popup is on while the text is saved and off once it has unsaved edits.
    EXPECT_FALSE(enabled(ID_CAPO_POPUP));
}
