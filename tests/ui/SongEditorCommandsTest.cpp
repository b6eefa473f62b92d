/*
 * Drives the song editor's commands through the main window and checks the text, selection and
 * caret they leave. Most cases go through run(), which replaces the text, sets a selection and
 * sends a command id to window->onCommand, the same dispatch the menus and keys use. The fixture
 * opens one song on the Edit page before each test, and the cases overwrite its text, so the song
 * file's own text plays no part. Other tests read command states through enabled() or the context
 * menu, send mouse, key and drag events, read the highlighter's formats, and call wordWithChord
 * directly.
 */
#include "ui/FindDlg.h"
#include "ui/SongEditorFixture.h"
#include "ui/editor/ChordProHighlighter.h"
#include "ui/editor/EditText.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// One song whose text each case sets.
class SongEditorCommandsTest : public SongEditorTest
{
protected:
    // The song file is added first, and start() comes before edit(), because edit() selects the
    // song in the running window and then switches it to the Edit page.
    SongEditorCommandsTest()
    {
        addSong("Song.pro", "{title:Song}\n");
        start();
        edit("Song");
    }

    // The text, a selection in it, a command: the text and selection after.
    void run(const QString &text, int start, int end, int commandId)
    {
        textEdit().setPlainText(text);
        // setSelection puts the anchor at start and the cursor at end, so start == end leaves a
        // bare caret with nothing selected.
        setSelection(start, end);
        window->onCommand(commandId);
    }

    QString selected() const { return textEdit().selectedText(); }
    // The cursor's position, which is the end argument after setSelection, not the start.
    int caret() const { return textEdit().textCursor().position(); }
};

} // namespace

TEST_F(SongEditorCommandsTest, TemplatesGoAroundTheSelectionOrLeaveTheCaretInside)
{
    // A caret of -1 skips the caret check. The other carets are worked offsets: "{title: " is 8
    // characters, so 8 is between the colon's space and the closing brace. "{soc}\n" is 6, so the
    // empty chorus leaves the caret on its blank line. For the grid, "x{sog}\n" is 7.
    const struct {
        int command;
        QString text;
        int start, end;
        QString result;
        int caret; // -1: not checked
    } cases[] = {
        {ID_TEMPLATE_CHORD, "G C D", 0, 5, "[G] [C] [D] ", -1},
        {ID_TEMPLATE_CHORD, "Am", 0, 2, "[Am]", -1},
        {ID_TEMPLATE_CHORD, "ab", 1, 1, "a[]b", 2},
        {ID_TEMPLATE_COMMENT, "[Am]", 0, 4, "{c:Am}", -1},
        {ID_TEMPLATE_COMMENT, "Intro", 0, 5, "{c:Intro}", -1},
        // A whole line up to its break: the line's own break closes the chorus.
        {ID_TEMPLATE_CHORUS, "la la\nnext\n", 0, 5, "{soc}\nla la\n{eoc}\nnext\n", -1},
        {ID_TEMPLATE_CHORUS, "", 0, 0, "{soc}\n\n{eoc}\n", 6},
        {ID_TEMPLATE_DEFINE, "", 0, 0, "{define C 0 0 1 0 2 3 0}\n", 8},
        {ID_TEMPLATE_DEFINE, "Am 0 0 2 2 1 0", 0, 14, "{define Am 0 0 2 2 1 0}\n", -1},
        {ID_TEMPLATE_HIGHLIGHT, "", 0, 0, "{soh}{eoh}", 5},
        {ID_TEMPLATE_KEY, "", 0, 0, "{key: }", 6},
        {ID_TEMPLATE_TIME, "", 0, 0, "{time: }", 7},
        {ID_TEMPLATE_TITLE, "", 0, 0, "{title: }\n", 8},
        {ID_TEMPLATE_SUBTITLE, "", 0, 0, "{subtitle: }\n", 11},
        {ID_TEMPLATE_GRID, "x", 1, 1,
         "x{sog}\n|| . . . . | . . . . |\n| . . . . | . . . . ||\n{eog}\n", 7},
        // The tab staff of the guitar (E A D G B E), its last string first.
        {ID_TEMPLATE_TAB, "", 0, 0,
         "{sot}\nE--------------------------\nB--------------------------\nG--------------------------\n"
         "D--------------------------\nA--------------------------\nE--------------------------\n{eot}\n",
         6},
    };
    // Trace of the third row: "ab" with a bare caret at 1 gets empty brackets inserted there,
    // giving "a[]b", and the caret at 2 sits between them. With "G C D" selected, each word gets
    // its own brackets.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        run(c.text, c.start, c.end, c.command);
        EXPECT_EQ(editor().text(), c.result);
        if (c.caret >= 0) {
            EXPECT_EQ(caret(), c.caret);
        }
    }
}

TEST_F(SongEditorCommandsTest, TitleAndSubtitleTemplatesOnlyWhereTheSongHasNone)
{
    const struct {
        QString text;
        bool title, subtitle;
    } cases[] = {
        {"[G]la", true, true},
        {"{title: A}\n", false, true},
        {"{t:A}\n{st:B}\n", false, false},
        {"{subtitle: B}\n", true, false},
    };
    // Each case only replaces the text, with no selection. enabled() refreshes the window's
    // command states first, so the answer follows the text just set, including the short forms t
    // and st.
    for (const auto &c : cases) {
        textEdit().setPlainText(c.text);
        EXPECT_EQ(enabled(ID_TEMPLATE_TITLE), c.title) << c.text.toStdString();
        EXPECT_EQ(enabled(ID_TEMPLATE_SUBTITLE), c.subtitle) << c.text.toStdString();
    }
}

TEST_F(SongEditorCommandsTest, CopyChordsOfOneVerseOntoTheNext)
{
    // 0..19 is the whole first line without its break. The chords keep their lyric columns, and
    // each lyric character becomes a space: "Amazing " is 8 characters, so [D] follows [G] after 8
    // spaces.
    run("[G]Amazing [D]grace\nAmazing grace\n", 0, 19, ID_COPY_CHORDS);
    EXPECT_EQ(QApplication::clipboard()->text(), "[G]        [D]\n");

    // The first line is 19 characters with its break at 19, so the second line starts at 20, and
    // 20..34 takes its 13 characters plus the break.
    setSelection(20, 34);
    ASSERT_EQ(selected(), "Amazing grace\n");
    window->updateCommandStates();
    window->onCommand(ID_INSERT_CHORDS);
    EXPECT_EQ(editor().text(), "[G]Amazing [D]grace\n[G]Amazing [D]grace\n");

    // Lines the lyrics lack are added; short lines are filled with spaces.
    QApplication::clipboard()->setText("[C]   [F]\n\n[G]\n");
    // [F] sits at column 3, one past the end of "ab", so one space pads the line before it. The
    // blank line and the [G] line have no lyrics to match, so they are added as they are.
    run("ab\n", 0, 3, ID_INSERT_CHORDS);
    EXPECT_EQ(editor().text(), "[C]ab [F]\n\n[G]\n");
}

// Removing spaces from a selection that ended with its line break joined
// the next line onto the last selected one.
TEST_F(SongEditorCommandsTest, CleanUpsKeepTheLinesApart)
{
    // A start and end of 0 leave no selection, and such rows clean the whole text. In the third
    // row, 0..7 covers "a  \nb\t\n" and ends on its break, so "c  " keeps its spaces and stays on
    // its own line.
    const struct {
        int command;
        QString text;
        int start, end;
        QString result;
    } cases[] = {
        {ID_REMOVE_EMPTY_LINES, "a\n\nb\n", 0, 0, "a\nb\n"},
        {ID_REMOVE_EMPTY_LINES, "a\n  \n\t\nb", 0, 0, "a\nb"},
        {ID_REMOVE_TRAILING_SPACES, "a  \nb\t\nc  ", 0, 7, "a\nb\nc  "},
        {ID_REMOVE_LEADING_SPACES, "  a\n\tb\n c", 0, 0, "a\nb\nc"},
        {ID_REMOVE_TRAILING_SPACES, "\nx \n", 0, 0, "\nx\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        run(c.text, c.start, c.end, c.command);
        EXPECT_EQ(editor().text(), c.result);
    }
}

TEST_F(SongEditorCommandsTest, CommentUncommentTwiceGivesTheLinesBack)
{
    // 0..13 ends inside "three", so three lines are commented and "four" is not. "#two" does not
    // become "##two".
    run("one\n#two\nthree\nfour", 0, 13, ID_COMMENT_LINES);
    EXPECT_EQ(editor().text(), "#one\n#two\n#three\nfour");
    // The command is sent again with no new selection. The first line now starts with #, so all
    // three lines lose one.
    window->onCommand(ID_COMMENT_LINES);
    EXPECT_EQ(editor().text(), "one\ntwo\nthree\nfour") << "the first line leads: all three uncommented";
    // A selection ending with a line break leaves the next line alone.
    run("a\nb\n", 0, 2, ID_COMMENT_LINES);
    EXPECT_EQ(editor().text(), "#a\nb\n");
}

TEST_F(SongEditorCommandsTest, ChordItemsOfTheContextMenu)
{
    textEdit().setPlainText("[g]a [C]b [Am]c [C]d");
    // The menu is kept alive in a unique_ptr so that its actions can still be triggered further
    // down.
    std::unique_ptr<QMenu> menu(textEdit().createSongContextMenu());
    // [C] appears twice in the text but is listed once, and this text comes out in the order "Am",
    // "C", "g".
    EXPECT_EQ(textEdit().chordList(), (QStringList{"Am", "C", "g"}));
    setSelection(0, 0);
    // Offset 2 inserted [C], the list's second entry, and offset 0 inserted empty brackets, so the
    // items run one ahead of chordList. The caret lands after "[C]" at 3, and then inside the new
    // "[]" at 4.
    window->onCommand(ID_CHORD_ITEM_FIRST + 2);
    EXPECT_EQ(editor().text(), "[C][g]a [C]b [Am]c [C]d");
    EXPECT_EQ(caret(), 3);
    window->onCommand(ID_CHORD_ITEM_FIRST);
    EXPECT_EQ(editor().text(), "[C][][g]a [C]b [Am]c [C]d");
    EXPECT_EQ(caret(), 4);

    // The menu's items run as the window's commands.
    setSelection(0, 3);
    for (QAction *action : menu->actions()) {
        // Items are matched by the text of their command, not by position. 0..3 selects "[C]",
        // which the comment template turns into {c:C}.
        if (action->text() == QString::fromUtf16(commandText(ID_TEMPLATE_COMMENT)))
            action->trigger();
    }
    EXPECT_EQ(editor().text(), "{c:C}[][g]a [C]b [Am]c [C]d");
}

TEST_F(SongEditorCommandsTest, ContextMenuItemsFollowTheText)
{
    // Chords on the clipboard, for the insert-chords rows.
    QApplication::clipboard()->setText("[G]  [D]\n");
    // A new menu is built for each call, so its enabled states follow the text and selection set
    // just before. If no item matches, the test fails and the item counts as disabled.
    const auto itemEnabled = [this](int commandId) {
        std::unique_ptr<QMenu> menu(textEdit().createSongContextMenu());
        const QString text = QString::fromUtf16(commandText(commandId));
        for (QAction *action : menu->actions()) {
            if (action->text() == text)
                return action->isEnabled();
        }
        ADD_FAILURE() << "no item " << commandId;
        return false;
    };
    // In the "a\n b" rows, the selection 0..1 covers only "a", which has no leading space, so the
    // item is off. With no selection the whole text counts, so the item is on.
    const struct {
        QString text;
        int start, end;
        int command;
        bool enabled;
    } cases[] = {
        {"a \nb", 0, 0, ID_REMOVE_TRAILING_SPACES, true},
        {"a\nb", 0, 0, ID_REMOVE_TRAILING_SPACES, false},
        {"a\n b", 0, 1, ID_REMOVE_LEADING_SPACES, false},
        {"a\n b", 0, 0, ID_REMOVE_LEADING_SPACES, true},
        {"a\n\nb", 0, 0, ID_REMOVE_EMPTY_LINES, true},
        {"[G]a", 0, 4, ID_COPY_CHORDS, true},
        {"[G]a", 0, 0, ID_COPY_CHORDS, false},
        {"a b", 0, 3, ID_INSERT_CHORDS, true},
        {"[G]a b", 0, 6, ID_INSERT_CHORDS, false},
        {"a", 0, 0, ID_COMMENT_LINES, true},
    };
    for (const auto &c : cases) {
        textEdit().setPlainText(c.text);
        setSelection(c.start, c.end);
        EXPECT_EQ(itemEnabled(c.command), c.enabled) << c.text.toStdString() << " " << c.command;
    }
}

TEST_F(SongEditorCommandsTest, ZoomChangesTheTextHeightDownToFivePixels)
{
    options.editfont.size = 6;
    options.scaleeditview = 0;
    // The trace starts at 6 pixels. The first zoom-out gives 5, and a second one stays at 5. Each
    // zoom-in then adds one (6, 7), and Normal returns to 6.
    const struct {
        int command;
        int height;
    } steps[] = {{ID_ZOOM_MINUS, 5}, {ID_ZOOM_MINUS, 5}, {ID_ZOOM_PLUS, 6}, {ID_ZOOM_PLUS, 7}, {ID_ZOOM_NORMAL, 6}};
    for (const auto &step : steps) {
        window->onCommand(step.command);
        EXPECT_EQ(textEdit().font().pixelSize(), step.height) << step.command;
    }
}

TEST_F(SongEditorCommandsTest, DoubleClickTakesTheChordAlongAndAThirdClickTheLine)
{
    textEdit().setPlainText("[G]Amazing [D]grace\nhow sweet\n");
    // The point is moved 2 pixels right of the caret line, so the click lands on the character
    // after the position.
    const auto pointAt = [this](int position) {
        QTextCursor cursor = textEdit().textCursor();
        cursor.setPosition(position);
        return textEdit().cursorRect(cursor).center() + QPoint(2, 0);
    };
    // Position 5 is inside "Amazing" (3..10), and the double click takes the chord in front of it
    // as well.
    QTest::mouseDClick(textEdit().viewport(), Qt::LeftButton, {}, pointAt(5));
    EXPECT_EQ(selected(), "[G]Amazing");
    // This click comes within the double-click interval, so it counts as the third click.
    QTest::mouseClick(textEdit().viewport(), Qt::LeftButton, {}, pointAt(5));
    EXPECT_EQ(selected(), "[G]Amazing [D]grace\n") << "a quick third click takes the line";

    // The wait goes past the interval, so the next double click does not continue the first one.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // "[G]Amazing " is 11 characters, so [D] spans 11..14 and position 13 is inside it.
    QTest::mouseDClick(textEdit().viewport(), Qt::LeftButton, {}, pointAt(13));
    EXPECT_EQ(selected(), "[D]") << "inside a chord: the chord";
}

TEST_F(SongEditorCommandsTest, ADraggedChordMovesToAnotherSyllable)
{
    textEdit().setPlainText("[G]Amazing grace\n");
    // Position 1 is inside "[G]", which gives the chord alone, not the word.
    textEdit().selectWordWithChord(1);
    ASSERT_EQ(selected(), "[G]");
    // Position 11 is before "grace". Once the 3-character chord leaves, that is offset 8, so the
    // result is "Amazing [G]grace".
    textEdit().moveSelectionTo(11);
    EXPECT_EQ(editor().text(), "Amazing [G]grace\n");
    EXPECT_EQ(selected(), "[G]");
    // [G] now spans 8..11, so 9 is inside the moved selection.
    textEdit().moveSelectionTo(9);
    EXPECT_EQ(editor().text(), "Amazing [G]grace\n") << "a drop inside the selection does nothing";
    textEdit().undo();
    EXPECT_EQ(editor().text(), "[G]Amazing grace\n") << "one step undoes the move";
}

TEST(EditText, WordWithChord)
{
    // In these rows, a position inside a chord gives the chord alone, and a position in lyrics
    // gives the word with the chord directly before it. "a [G]b c" at 6 is right after "b". A "]"
    // with no "[" stays part of the word, and empty text gives an empty range.
    const struct {
        QString text;
        int position;
        QString word;
    } cases[] = {
        {"[G]Amazing", 5, "[G]Amazing"},
        {"[Am7]x", 2, "[Am7]"},
        {"a [G]b c", 6, "[G]b"},
        {"a b", 1, "a"},
        {"", 0, ""},
        {"x]", 2, "x]"},
    };
    for (const auto &c : cases) {
        const EditRange range = wordWithChord(c.text, c.position);
        // The range is half-open: end is one past the last character.
        EXPECT_EQ(c.text.mid(range.start, range.end - range.start), c.word) << c.text.toStdString();
    }
}

TEST_F(SongEditorCommandsTest, TransposeCommandsRewriteTheSelectedChords)
{
    const struct {
        int command;
        QString text;
        QString result;
    } cases[] = {
        // Without a choice the new key's own accidentals: Bb and Ab are flat keys.
        {ID_TRANSPOSE_UP, "[G]x [A]y", "[G]x [Bb]y"},
        {ID_TRANSPOSE_DOWN, "[G]x [A]y", "[G]x [Ab]y"},
        {ID_ALL_FLATS, "[G]x [A#]y", "[G]x [Bb]y"},
        {ID_ALL_SHARPS, "[G]x [Bb]y", "[G]x [A#]y"},
        {ID_TRANSPOSE_FIRST + 4, "[G]x [A]y", "[G]x [B]y"}, // the item +2
    };
    for (const auto &c : cases) {
        // "[G]x " is 5 characters, so only the second chord is selected, and [G] never changes.
        run(c.text, 5, int(c.text.size()), c.command);
        EXPECT_EQ(editor().text(), c.result) << c.command;
    }
    // Without a selection the view's commands wait for the View page.
    textEdit().setPlainText("[A]");
    EXPECT_FALSE(enabled(ID_TRANSPOSE_UP));
}

TEST_F(SongEditorCommandsTest, FindAndReplaceStayInTheEditorsText)
{
    textEdit().setPlainText("One two one");
    window->onCommand(ID_EDIT_FIND);
    CFindDlg *find = window->findDialog();
    ASSERT_NE(find, nullptr);
    find->setText("one");
    find->setReplacement("1");
    // Past the last find the search starts over.
    const QString finds[] = {"One", "one", "One"};
    for (const QString &expected : finds) {
        emit find->findNext();
        EXPECT_EQ(selected(), expected);
    }
    // "One" is selected when Replace runs. With case matched it does not count, so the next
    // lowercase "one" is replaced.
    find->setMatchCase(true);
    emit find->replace();
    EXPECT_EQ(editor().text(), "One two 1") << "the next find with the case matched";
    find->setMatchCase(false);
    emit find->replaceAll();
    EXPECT_EQ(editor().text(), "1 two 1");
    EXPECT_FALSE(find->isVisible());
}

TEST_F(SongEditorCommandsTest, HighlightingColoursWithoutTouchingTheText)
{
    const QString text = "{title: T}\n[G]la {c: Chorus}\n# remark [x]\n{soc}\n{start_of_abc}\n[D3B3]\n{end_of_abc}\n[C]";
    textEdit().setPlainText(text);
    // Formats are applied to every block before they are read.
    editor().highlighter()->rehighlight();
    // The format at a column of a line, as the highlighter left it.
    const auto formatAt = [this](int line, int column) {
        const QTextBlock block = textEdit().document()->findBlockByNumber(line);
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            if (column >= range.start && column < range.start + range.length)
                return range.format;
        }
        return QTextCharFormat();
    };
    const QColor chord = QColor(0, 0, 255);
    EXPECT_EQ(formatAt(1, 1).foreground().color(), chord);
    EXPECT_EQ(formatAt(1, 8).background().color(), QColor(Qt::black)) << "comment";
    EXPECT_EQ(formatAt(0, 2).fontWeight(), QFont::Bold) << "directive";
    EXPECT_EQ(formatAt(3, 1).background().color(), QColor(Qt::yellow)) << "section";
    // Column 10 of "# remark [x]" is the x.
    EXPECT_TRUE(formatAt(2, 10).fontItalic()) << "a remark's bracket is no chord";
    EXPECT_NE(formatAt(5, 1).foreground().color(), chord) << "ABC brackets are no chords";
    EXPECT_EQ(formatAt(7, 1).foreground().color(), chord) << "chords again after the block";
    // Formats live in the layouts, so the plain text is unchanged.
    EXPECT_EQ(editor().text(), text);
}

TEST_F(SongEditorCommandsTest, ImagesAreCopiedBesideTheSongAndLinked)
{
    // A file of the same name already exists beside the songs, and the copy replaces its content.
    const QString picture = home.writeFile("Pictures/cover art.png", "new picture");
    home.writeFile("Songs/cover art.png", "old picture");
    editor().askImageFile = [&picture] { return picture; };
    // The caret at 1 is the end of "x". The directive goes on a new line after it, with its own
    // break, and the caret ends past it.
    run("x", 1, 1, ID_TEMPLATE_IMAGE);
    EXPECT_EQ(readAll(options.sourcedir + "/cover art.png"), "new picture");
    EXPECT_EQ(editor().text(), "x\n{image: src=\"cover art.png\"}\n");
    EXPECT_EQ(caret(), int(editor().text().size()));

    // Cancelled: nothing happens.
    editor().askImageFile = [] { return QString(); };
    run("x", 1, 1, ID_TEMPLATE_IMAGE);
    EXPECT_EQ(editor().text(), "x");
}

namespace {

// A drag from outside that enters the editor and drops at `point`.
void dropOn(QWidget *viewport, QPoint point, QMimeData *mime)
{
    // Enter, move and drop are sent in the order a real drag delivers them. All three share the
    // caller's mime data.
    QDragEnterEvent enter(point, Qt::CopyAction, mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(point, Qt::CopyAction, mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(point), Qt::CopyAction, mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &drop);
}

} // namespace

TEST_F(SongEditorCommandsTest, DropsInsertFileLinksAndText)
{
    textEdit().setPlainText("ab");
    setSelection(1, 1);
    QMimeData files;
    // The space in the path becomes %20 in the inserted link.
    files.setUrls({QUrl::fromLocalFile("/music/my song.mp3")});
    // (300, 200) is far from the caret at 1, and the link still lands at 1 with a break after it.
    dropOn(textEdit().viewport(), QPoint(300, 200), &files);
    EXPECT_EQ(editor().text(), "afile:///music/my%20song.mp3\nb") << "at the caret, not the pointer";

    // Text from another program lands at the pointer, selected.
    textEdit().setPlainText("ab");
    QTextCursor before = textEdit().textCursor();
    before.setPosition(1);
    QMimeData text;
    text.setText("[C]");
    // This is the centre of the caret rectangle at 1, between "a" and "b".
    dropOn(textEdit().viewport(), textEdit().cursorRect(before).center(), &text);
    EXPECT_EQ(editor().text(), "a[C]b");
    EXPECT_EQ(selected(), "[C]");
}

TEST_F(SongEditorCommandsTest, ConvertTabTurnsChordLinesIntoBracketChords)
{
    // In "la la la", the syllables start at 0, 3 and 6, so C at column 6 of the chord line lands
    // before the third one.
    run("G     C\nla la la\n", 0, 0, ID_CONVERT_TAB);
    EXPECT_EQ(editor().text(), "[G]la la [C]la\n");
    // A selection without its line break keeps the next line where it was.
    run("x\nG\nla\nnext", 2, 6, ID_CONVERT_TAB);
    EXPECT_EQ(editor().text(), "x\n[G]la\nnext");
}

TEST_F(SongEditorCommandsTest, TemplateKeysWorkInTheEditor)
{
    textEdit().setPlainText("");
    // The keys go to the text control itself. Ctrl+Shift+G inserts the grid, and Ctrl+Shift+3
    // inserts an empty comment.
    QTest::keyClick(&textEdit(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(editor().text().startsWith("{sog}")) << editor().text().toStdString();
    textEdit().setPlainText("");
    QTest::keyClick(&textEdit(), Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor().text(), "{c:}");
}
