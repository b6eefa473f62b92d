/*
 * Drives the chord view, chord edit, tuning and all-song-chords windows through real widgets over
 * a temporary home whose Songs folder holds a guitar chord file. The tests check what the canvas
 * lists, the window title, the tone and chord boxes, the messages the prompt records, and the
 * bytes written back to the chord and song files. The fixture builds options, instruments and
 * chords in declaration order, so each one binds to the ones before it. start or startShipped must
 * run before any helper that uses window. Helpers that click start a timer before the click, so it
 * can handle the dialog or menu inside the event loop the click opens. ChordOverviewDlgTest reuses
 * the same members for the overview window.
 */
#include "CommandIds.h"
#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "collection/Songs.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"
#include "support/TestHome.h"
#include "ui/MelvaneDlg.h"
#include "ui/SongListDlg.h"
#include "song/Song.h"
#include "chords/ChordDefinition.h"
#include "ui/chords/ChordCanvas.h"
#include "ui/chords/ChordEditDlg.h"
#include "ui/chords/TuningDlg.h"
#include "ui/chords/ChordOverviewDlg.h"
#include "ui/chords/ChordViewDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>

#include <functional>

#include <memory>

namespace {

// The chord window over a guitar chord file in the song folder.
class ChordViewDlgTest : public HomeTest
{
protected:
    ChordViewDlgTest()
    {
        // Every chord and song file the tests write or read back through readAll lives under this
        // folder, so it must exist before any writeFile or save.
        options.sourcedir = home.filePath("Songs");
        QDir().mkpath(options.sourcedir);
    }

    void start(const QByteArray &chordFile)
    {
        // The file is written before the instruments load and before the window is built, so the
        // first refresh already reads these definitions. Each call replaces window, which lets the
        // notation test start afresh on every case.
        home.writeFile("Songs/Guitar.chords.txt", chordFile);
        instruments.load(home.filePath("nothing"));
        window = std::make_unique<CChordViewDlg>(options, instruments, chords);
        window->refresh();
        window->resize(600, 400);
        window->show();
        window->canvas()->grab(); // lays the diagrams out for the clicks
    }

    // The chord window over the shipped databases, the guitar tuned by `tuning`.
    void startShipped(const QString &tuning)
    {
        // Reads the instruments from the folder of the test executable, where the shipped
        // databases lie, whereas start passes a path inside the temporary home.
        instruments.load(QFileInfo(QStringLiteral(MELVANE_BINARY)).absolutePath());
        options.instrument = "Guitar";
        std::optional<CInstrument> guitar = instruments.find("Guitar");
        ASSERT_TRUE(guitar);
        // find hands back a copy in the optional, so the new tuning reaches the instruments only
        // through the update on the next line.
        guitar->setTuningFromText(tuning);
        instruments.update(*guitar);
        window = std::make_unique<CChordViewDlg>(options, instruments, chords);
        window->refresh();
        window->resize(600, 400);
        window->show();
        window->canvas()->grab();
    }

    // Left-clicks the diagram at `index`; `inDialog` runs on the edit dialog it opens, then cancels it.
    void editFromDiagram(int index, const std::function<void(CChordEditDlg &)> &inDialog)
    {
        bool opened = false;
        // The dialog may take a few turns of the event loop to become modal.
        QTimer poll;
        // The timer repeats every 10 ms instead of firing once, because the dialog may not yet be
        // the active modal widget on the first tick. It is started before the click because the
        // EXPECT after the click needs the lambda to have run by then.
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<CChordEditDlg *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopping first keeps a later tick from entering the same dialog a second time while
            // inDialog runs; the reject afterwards ends the dialog so the click can return.
            poll.stop();
            opened = true;
            inDialog(*dialog);
            dialog->reject();
        });
        poll.start();
        QTest::mouseClick(window->canvas(), Qt::LeftButton, {}, window->canvas()->chordRect(index).center());
        // opened stays false when no CChordEditDlg ever became the active modal widget, for
        // instance when the click lands outside every diagram.
        EXPECT_TRUE(opened);
    }

    // Base frets of the fingerings the canvas shows, in order.
    std::vector<int> baseFrets() const
    {
        std::vector<int> frets;
        // Keeps the canvas order, so the first test expects {1, 5}: the open G before the barre at
        // fret 5, although the file lists the barre first.
        for (const CChord &chord : window->canvas()->chords())
            frets.push_back(chord.getBaseFret());
        return frets;
    }

    // Right-clicks the diagram at `index` and chooses `item` from its menu.
    void chooseFromContextMenu(int index, const QString &item)
    {
        const QRect rect = window->canvas()->chordRect(index);
        // An empty rectangle means no laid-out diagram at that index, and clicking its centre
        // would test nothing.
        ASSERT_FALSE(rect.isEmpty());
        chooseFromMenuAt(window->canvas(), rect.center(), item);
        // Repaints so that baseFrets and chordRect see the list as the menu action left it.
        window->canvas()->grab();
    }

    // Right-clicks `canvas` at `point` and chooses `item` from the menu that opens.
    static void chooseFromMenuAt(CChordCanvas *canvas, QPoint point, const QString &item)
    {
        bool opened = false;
        QTimer choose;
        // A single shot at 0 ms fires once the popup's event loop runs. If no menu is up at that
        // moment, the lambda returns without retrying and the EXPECT below reports it.
        choose.setSingleShot(true);
        QObject::connect(&choose, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            opened = true;
            for (QAction *action : menu->actions()) {
                // Only an enabled item whose text matches exactly is triggered. A disabled match
                // is passed over, yet the menu still closes and opened is still true.
                if (action->text() == item && action->isEnabled())
                    action->trigger();
            }
            // Closing the popup ends its event loop, which lets mouseClick return.
            menu->close();
        });
        choose.start(0);
        QTest::mouseClick(canvas, Qt::RightButton, {}, point);
        EXPECT_TRUE(opened) << "no menu under the click";
    }

    // Tests queue replies in answers and compare the messages shown with texts.
    RecordingUserPrompt prompt;
    COptions options;
    // Declared after options and before chords, so by the language's member order it is built
    // after options and before the chords that take it.
    CInstruments instruments{options};
    CChords chords{options, instruments};
    // Declared last, so it is destroyed first, before the chords, instruments and options it was
    // built over.
    std::unique_ptr<CChordViewDlg> window;
};

TEST_F(ChordViewDlgTest, ListsFingeringsByBaseFretAndTheFavouriteFirst)
{
    options.curchord = "G";
    start("G 0 x x 5 7 8 7\nG 0 3 2 0 0 0 3\nC 0 x 3 2 0 1 0\n");
    EXPECT_EQ(window->windowTitle(), "G (Guitar)");
    // The file's order is barre then open, but the list runs by base fret: 1, then 5.
    EXPECT_EQ(baseFrets(), (std::vector<int>{1, 5}));
    // Two tones, G and C, one for each root in the file.
    ASSERT_EQ(window->toneBox()->count(), 2);
    EXPECT_EQ(window->toneBox()->currentText(), "G");

    // Marking index 1 (base fret 5) as favourite moves it ahead of base fret 1 and appends " *" to
    // its line in the file.
    chooseFromContextMenu(1, "Favorite");
    EXPECT_EQ(baseFrets(), (std::vector<int>{5, 1}));
    EXPECT_TRUE(window->canvas()->chords().front().favourite);
    EXPECT_TRUE(readAll(home.filePath("Songs/Guitar.chords.txt")).contains("G 0 x x 5 7 8 7 *"));
}

TEST_F(ChordViewDlgTest, ToneAndChordBoxesFollowTheNotation)
{
    const struct {
        int notation;
        const char *tone;
        const char *chord;
    } cases[] = {{0, "B", "Bm"}, {1, "SI", "SIm"}, {2, "H", "Hm"}};
    for (const auto &item : cases) {
        SCOPED_TRACE(item.notation);
        options.chordnamesnotation = item.notation;
        options.curchord = "Bm";
        // start rebuilds the window for each case, so the notation set just above is read on
        // construction.
        start("Bm 0 x 2 4 4 3 2\nC 0 x 3 2 0 1 0\n");
        EXPECT_EQ(window->toneBox()->currentText(), item.tone);
        EXPECT_EQ(window->chordBox()->currentText(), item.chord);
        // Only the shown spelling follows the notation; the stored current chord keeps the name
        // "Bm".
        EXPECT_EQ(options.curchord, "Bm");
    }
}

TEST_F(ChordViewDlgTest, PickingAChordShowsItsFingeringsAndShowChordRefusesUnknownNames)
{
    options.curchord = "G";
    start("G 0 3 2 0 0 0 3\nC 0 x 3 2 0 1 0\nC7 0 x 3 2 3 1 0\n");
    // Choosing the tone alone changes the current chord, here to C.
    window->toneBox()->setCurrentIndex(window->toneBox()->findText("C"));
    EXPECT_EQ(options.curchord, "C");
    window->chordBox()->setCurrentIndex(window->chordBox()->findText("C7"));
    EXPECT_EQ(window->windowTitle(), "C7 (Guitar)");
    // Of the three lines only the C7 line has that name, so the canvas shows one fingering.
    ASSERT_EQ(window->canvas()->chords().size(), 1u);
    EXPECT_EQ(window->canvas()->chords().front().name, "C7");

    EXPECT_TRUE(window->showChord("G"));
    EXPECT_EQ(window->chordBox()->currentText(), "G");
    // F#m7b5 is worked out from its notes; a name that tells none is refused.
    EXPECT_FALSE(window->showChord("F#mystery"));
    // The refused name leaves the current chord at the G that showChord set just before.
    EXPECT_EQ(options.curchord, "G");
}

TEST_F(ChordViewDlgTest, ASongChordMissingFromTheDatabaseIsOfferedForDefining)
{
    options.curchord = "G";
    start("G 0 3 2 0 0 0 3\n");
    // One queued No declines the offer to add the chord.
    prompt.answers = {UserPrompt::Answer::No};
    window->lookUpChord("Xyz7");
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_EQ(prompt.texts[0], "Chord Xyz7 not in chord database.\nDo you want to add it?");
    window->lookUpChord("G");
    // A chord the file holds raises no prompt, so the count stays at one and the window stays
    // open.
    EXPECT_EQ(prompt.texts.size(), 1);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ChordViewDlgTest, RemoveAsksAndRewritesTheChordFile)
{
    options.curchord = "G";
    start("G 0 3 2 0 0 0 3\nG 0 x x 5 7 8 7\n");
    // Only the first reply is queued; the first Remove is cancelled and both fingerings remain.
    prompt.answers = {UserPrompt::Answer::Cancel};
    chooseFromContextMenu(1, "Remove...");
    EXPECT_EQ(window->canvas()->chords().size(), 2u);
    // With the queue empty, the reply to this second prompt lets the removal go through: the fret
    // 5 barre goes and its "7 8 7" leaves the file.
    chooseFromContextMenu(1, "Remove...");
    ASSERT_EQ(prompt.texts.size(), 2);
    EXPECT_TRUE(prompt.texts[0].startsWith("The chord G will be removed."));
    EXPECT_EQ(baseFrets(), (std::vector<int>{1}));
    EXPECT_FALSE(readAll(home.filePath("Songs/Guitar.chords.txt")).contains("7 8 7"));
}

TEST_F(ChordViewDlgTest, MainWindowShowsTheChordWindowsOnF9AndF10)
{
    CSongs songs{options};
    songs.refresh();
    CMelvaneDlg main(options, songs, instruments, chords);
    main.show();
    main.onCommand(ID_CHORDS);
    // findChild finds the two windows only as children of main.
    auto *view = main.findChild<CChordViewDlg *>();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isVisible());
    main.onCommand(ID_ALL_SONG_CHORDS);
    auto *overview = main.findChild<CChordOverviewDlg *>();
    ASSERT_TRUE(overview);
    EXPECT_TRUE(overview->isVisible());
}

TEST_F(ChordViewDlgTest, EditGridRunsLastStringFirstForLeftHandsAndReadsBackTheSameFrets)
{
    start("C 0 x 3 2 0 1 0\n");
    const struct {
        int reverseStrings;
        const char *definition;
        int column;      // a column whose checked row is known
        int checkedRow;  // -1: none (open string)
    } cases[] = {
        {0, "C 0 x 3 2 0 1 0", 0, 0},
        {1, "C 0 x 3 2 0 1 0", 0, -1},
        {1, "C 0 x 3 2 0 1 0", 5, 0},
        {1, "G 0 x x 5 7 8 7", 1, 4},
        {0, "G 0 x x 5 7 8 7", 2, 1},
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.definition);
        options.reversestrings = item.reverseStrings;
        // Row 0 marks a muted string; an open string checks no row; otherwise the row is the fret
        // minus the base fret plus one. For "x x 5 7 8 7" (base fret 5) reversed, column 1 is the
        // fifth string, fret 8, giving row 4. Unreversed, column 2 is fret 5, giving row 1.
        const CChord chord = parseChordDefinition(QString::fromLatin1(item.definition));
        CChordEditDlg dialog(options, instruments, chords, chord);
        for (int row = 0; row < CChordEditDlg::rows; ++row)
            EXPECT_EQ(dialog.box(item.column, row)->isChecked(), row == item.checkedRow) << row;
        // The frets read back from the grid must match the definition, in both string orders.
        EXPECT_EQ(dialog.editedChord().frets, chord.frets);
    }
}

TEST_F(ChordViewDlgTest, EditDialogWantsANameAndStoresTheNewChord)
{
    start("C 0 x 3 2 0 1 0\n");
    CChordEditDlg dialog(options, instruments, chords, CChord());
    dialog.box(0, 0)->click(); // a new chord plays no string: this opens the first
    // The second click on the same string moves its mark from row 3 to row 2, so the file holds
    // fret 2, not 3.
    dialog.box(1, 3)->click();
    dialog.box(1, 2)->click(); // one box per string
    // Accepting with no name shows a prompt and leaves the dialog unaccepted.
    dialog.accept();
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_TRUE(prompt.texts[0].startsWith("No chord name specified."));
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    dialog.nameEdit()->setText("dsus2");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QByteArray file = readAll(home.filePath("Songs/Guitar.chords.txt"));
    // The name is stored as "Dsus2" from the "dsus2" typed: the first string open, the second at
    // fret 2, the other four muted.
    EXPECT_TRUE(file.contains("Dsus2 0 0 2 x x x x")) << file.constData();
}

TEST_F(ChordViewDlgTest, TuningRetunesTheGuitarAndTheTitleSaysSo)
{
    options.curchord = "C";
    // The first line of the file, "# E A D G B E", gives the guitar's tuning.
    start("# E A D G B E\nC 0 x 3 2 0 1 0\n");
    CTuningDlg dialog(instruments, chords);
    EXPECT_EQ(dialog.tuningEdit()->text(), "E A D G B E");
    dialog.tuningEdit()->setText("D A D G B E");
    dialog.accept();
    window->refresh();
    // A tuning other than the standard one is named in the title and written as the file's first
    // line.
    EXPECT_EQ(window->windowTitle(), "C (Guitar D A D G B E)");
    EXPECT_TRUE(readAll(home.filePath("Songs/Guitar.chords.txt")).startsWith("# D A D G B E"));

    CTuningDlg again(instruments, chords);
    again.reset();
    EXPECT_EQ(again.tuningEdit()->text(), "E A D G B E");
    again.accept();
    window->refresh();
    // Back in standard tuning, the title carries the instrument name alone.
    EXPECT_EQ(window->windowTitle(), "C (Guitar)");
}

TEST_F(ChordViewDlgTest, DropDTuningAddsARevoicedFingeringFirstUnlessItIsListed)
{
    options.curchord = "G";
    startShipped("# D A D G B E");
    const std::vector<CChord> shown = window->canvas()->chords();
    ASSERT_GE(shown.size(), 2u);
    const CChord revoiced = shown.front();
    EXPECT_TRUE(revoiced.defined);
    // The fingering placed first is marked defined and sits at no position in the list, unlike the
    // shipped fingering that follows it.
    EXPECT_EQ(revoiced.listIndex, CChord::noListIndex);
    EXPECT_FALSE(shown[1].defined) << "the shipped fingering follows";
    EXPECT_EQ(window->windowTitle(), "G (Guitar D A D G B E)");

    // The same frets in the chord file: no second copy of them.
    CChord saved = revoiced;
    // Stored in the chord file with the same frets, it must show once, not once as stored and once
    // as revoiced.
    chords.addOrReplace(saved);
    chords.save();
    window->refresh();
    const std::vector<CChord> again = window->canvas()->chords();
    EXPECT_EQ(std::count_if(again.begin(), again.end(), [&](const CChord &c) { return c.frets == revoiced.frets; }), 1);
}

TEST_F(ChordViewDlgTest, EditingAShippedDiagramUnderAChangedTuningEditsTheStoredFingeringAndCannotRemoveIt)
{
    // Faults: the edit dialog got the copy shifted to the tuning, and offered
    // Remove for a fingering the shipped database brings back on every load.
    options.curchord = "G";
    startShipped("# D A D G B E");
    const CChord stored = window->canvas()->chords().at(1);
    ASSERT_FALSE(stored.defined);
    // The shipped frets must change under D A D G B E, or the check inside the dialog could not
    // tell stored frets from adapted ones.
    ASSERT_NE(adaptToTuning(stored, *instruments.find("Guitar")).frets, stored.frets);
    editFromDiagram(1, [&](CChordEditDlg &dialog) {
        EXPECT_EQ(dialog.editedChord().frets, stored.frets);
        // The check holds only when a Remove button exists; a dialog with none also passes.
        for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
            if (button->text() == "Remove") {
                EXPECT_FALSE(button->isEnabled());
            }
        }
    });
}

TEST_F(ChordViewDlgTest, AChordNoDatabaseHoldsShowsItsComputedFingerings)
{
    options.curchord = "G";
    start("G 0 3 2 0 0 0 3\n");
    // Bm7sus2 is absent from the file, which holds only G, yet the name is accepted and its
    // fingerings come out marked computed.
    ASSERT_TRUE(window->showChord("Bm7sus2"));
    window->canvas()->grab();
    EXPECT_EQ(window->chordBox()->currentText(), "Bm7sus2");
    EXPECT_EQ(window->toneBox()->currentText(), "B");
    EXPECT_EQ(window->windowTitle(), "Bm7sus2 (Guitar)");
    const std::vector<CChord> computed = window->canvas()->chords();
    ASSERT_FALSE(computed.empty());
    EXPECT_TRUE(std::all_of(computed.begin(), computed.end(), [](const CChord &c) { return c.computed; }));
}

TEST_F(ChordViewDlgTest, AComputedFingeringIsSavedToTheChordFileFromAClickBeforeTheFirstPaint)
{
    // A right-click right after the window showed a new chord found no diagram:
    // the hit areas only came with the next paint.
    options.curchord = "G";
    start("G 0 3 2 0 0 0 3\n");
    // The point is taken while G is shown and used after showChord with no paint in between, so
    // the hit areas must already match the new chord.
    const QPoint firstDiagram = window->canvas()->chordRect(0).center();
    ASSERT_TRUE(window->showChord("Bm7sus2"));
    ASSERT_TRUE(window->canvas()->chords().front().computed);
    const auto frets = window->canvas()->chords().front().frets;

    chooseFromMenuAt(window->canvas(), firstDiagram, "Save to Chord File");

    const QByteArray file = readAll(home.filePath("Songs/Guitar.chords.txt"));
    // The leading newline shows the new line going after the existing G line.
    EXPECT_TRUE(file.contains("\nBm7sus2 ")) << file.constData();
    // A fresh CChords reads the file from disk, so the check sees what was saved and not the
    // window's copy.
    CChords reloaded{options, instruments};
    reloaded.load(instruments.getCurrent());
    const std::optional<CChord> stored = reloaded.findFirst("Bm7sus2");
    ASSERT_TRUE(stored);
    // A computed fingering, once saved, reads back as an ordinary stored one with the same frets.
    EXPECT_FALSE(stored->computed);
    EXPECT_EQ(stored->frets, frets);
}

TEST_F(ChordViewDlgTest, DefineInSongTwiceLeavesOneDefinitionAtTheEndOfTheSong)
{
    home.writeFile("Songs/Guitar.chords.txt", "G 0 3 2 0 0 0 3\n");
    home.writeFile("Songs/Road.pro", "{title: Road}\n[G]Down the road\n");
    instruments.load(home.filePath("nothing"));
    options.curchord = "G";
    CSongs songs{options};
    songs.refresh();
    CMelvaneDlg main(options, songs, instruments, chords);
    main.show();
    // Road is the only song in the folder, so index 0 makes it the current song.
    main.songList()->showSong(0);
    main.onCommand(ID_CHORDS);
    auto *view = main.findChild<CChordViewDlg *>();
    ASSERT_TRUE(view);

    // Right after the window opened, before it painted.
    chooseFromMenuAt(view->canvas(), view->canvas()->chordRect(0).center(), "Define in Song");
    chooseFromMenuAt(view->canvas(), view->canvas()->chordRect(0).center(), "Define in Song");

    ASSERT_EQ(prompt.texts.size(), 2);
    EXPECT_EQ(prompt.texts[1], "The chord definition has been inserted into the current song Road");
    const QString text = QString::fromUtf8(readAll(home.filePath("Songs/Road.pro")));
    // Two Define in Song picks leave a single {define}, at the end, with the song's first lines
    // untouched.
    EXPECT_EQ(text.count("{define"), 1) << qPrintable(text);
    EXPECT_TRUE(text.trimmed().endsWith("{define G 0 3 2 0 0 0 3}")) << qPrintable(text);
    EXPECT_TRUE(text.startsWith("{title: Road}\n[G]Down the road\n")) << qPrintable(text);
}

TEST_F(ChordViewDlgTest, ChordWindowsDrawAgainAfterZoomAndAfterTheOptionsSheet)
{
    home.writeFile("Songs/Guitar.chords.txt", "G 0 3 2 0 0 0 3\n");
    instruments.load(home.filePath("nothing"));
    options.curchord = "G";
    CSongs songs{options};
    songs.refresh();
    CMelvaneDlg main(options, songs, instruments, chords);
    main.show();
    main.onCommand(ID_CHORDS);
    auto *view = main.findChild<CChordViewDlg *>();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->canvas()->chords().size(), 1u);

    // The window reads the chord file again when it draws anew.
    home.writeFile("Songs/Guitar.chords.txt", "G 0 3 2 0 0 0 3\nG 0 x x 5 7 8 7\n");
    main.onCommand(ID_ZOOM_PLUS);
    EXPECT_EQ(view->canvas()->chords().size(), 2u) << "after Zoom +";

    home.writeFile("Songs/Guitar.chords.txt", "G 0 3 2 0 0 0 3\nG 0 x x 5 7 8 7\nG 0 3 x 0 0 3 3\n");
    // Rejects the options sheet once its modal loop runs, so onCommand returns.
    QTimer::singleShot(0, [] {
        if (auto *sheet = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            sheet->reject();
    });
    main.onCommand(ID_OPTIONS);
    // The canvas reads the file again even though the sheet was cancelled, and now shows three
    // fingerings.
    EXPECT_EQ(view->canvas()->chords().size(), 3u) << "after the options sheet";
}

TEST_F(ChordViewDlgTest, InstrumentItemsAreCommandsOfTheWindow)
{
    // The ukulele file in the song folder is what puts Ukulele_C in the instrument menu.
    home.writeFile("Songs/Ukulele_C.chords.txt", "C 0 0 0 0 3\n");
    options.curchord = "C";
    start("C 0 x 3 2 0 1 0\n");
    QAction *ukulele = nullptr;
    for (QAction *item : window->instrumentMenu()->actions()) {
        if (item->text() == "Ukulele_C")
            ukulele = item;
    }
    ASSERT_TRUE(ukulele);
    // Each menu action carries its command id in data(), the same id that onCommand takes.
    EXPECT_GE(ukulele->data().toInt(), 9728);
    EXPECT_TRUE(window->onCommand(ukulele->data().toInt()));
    window->canvas()->grab();
    EXPECT_EQ(options.instrument, "Ukulele_C");
    EXPECT_EQ(window->windowTitle(), "C (Ukulele_C)");
    // The fourth value of "C 0 0 0 0 3" is fret 3, which shows that the ukulele file was read.
    EXPECT_EQ(window->canvas()->chords().front().frets[3], 3);
    // onCommand returns false for an id that is not its own.
    EXPECT_FALSE(window->onCommand(1)) << "not a command of the window";
}

// The all-song-chords window over a song and a guitar chord file.
class ChordOverviewDlgTest : public ChordViewDlgTest
{
protected:
    void showSong(const QString &text, int transposition, QChar accidental)
    {
        instruments.load(home.filePath("nothing"));
        song.setText(text);
        // A new overview is built on each call, so every case starts from the transposition and
        // accidental it passes.
        overview = std::make_unique<CChordOverviewDlg>(options, instruments, chords);
        overview->setSong(&song, transposition, accidental);
        overview->refresh();
        overview->resize(600, 400);
        overview->show();
        overview->canvas()->grab();
    }

    QStringList shown() const
    {
        QStringList names;
        for (const CChord &chord : overview->canvas()->chords())
            names << chord.name + u' ' + QString::number(chord.getBaseFret());
        return names;
    }

    // Bound to the options that the base fixture declares, which are built before it.
    CSong song{options};
    std::unique_ptr<CChordOverviewDlg> overview;
};

TEST_F(ChordOverviewDlgTest, ClickingAChordStepsThroughItsFingeringsAndWrapsRound)
{
    home.writeFile("Songs/Guitar.chords.txt", "G 0 3 2 0 0 0 3\nG 0 x x 5 7 8 7\nC 0 x 3 2 0 1 0\n");
    showSong("{title: Two}\n[G]One [C]two\n", 0, QChar());
    EXPECT_EQ(shown(), (QStringList{"G 1", "C 1"}));
    QStringList firstChord;
    for (int click = 0; click < 3; ++click) {
        QTest::mouseClick(overview->canvas(), Qt::LeftButton, {}, overview->canvas()->chordRect(0).center());
        overview->canvas()->grab();
        firstChord << shown().value(0);
    }
    // The first chord starts at base fret 1. Each click moves to the next fingering: 5, then wraps
    // back to 1, then 5 again.
    EXPECT_EQ(firstChord, (QStringList{"G 5", "G 1", "G 5"}));
    CChord chosen;
    // The overview remembers the last fingering picked for G, the one at base fret 5.
    ASSERT_TRUE(overview->chosenFingering("G", &chosen));
    EXPECT_EQ(chosen.getBaseFret(), 5);
}

TEST_F(ChordOverviewDlgTest, ShowsTheSongAsTheViewDoes)
{
    home.writeFile("Songs/Guitar.chords.txt",
                   "A 0 x 0 2 2 2 0\nD 0 x x 0 2 3 2\nBb 0 x 1 3 3 3 1\nEb 0 x x 1 3 4 3\nX9 0 x x x x x x\n");
    const struct {
        const char *text;
        int transposition;
        QChar accidental;
        QStringList names;
    } cases[] = {
        {"{key: G}\n[G]a [C]b [Nope]c\n", 2, QChar(), {"A", "D"}},
        {"{key: G}\n[G]a [C]b\n", 3, QChar('b'), {"Bb", "Eb"}},
        {"{key: A}\n[1]a [4]b\n", 0, QChar(), {"A", "D"}},
        {"{key: G}\n[1]a [4]b\n", 2, QChar(), {"A", "D"}},
        {"{key: G}\n{define: G 0 x x x x x 3}\n[G]a\n", 0, QChar(), {"G"}},
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.text);
        showSong(item.text, item.transposition, item.accidental);
        QStringList names;
        for (const CChord &chord : overview->canvas()->chords())
            names << chord.name;
        EXPECT_EQ(names, item.names);
    }
}

} // namespace
