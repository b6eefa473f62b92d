/*
 * Drives the options sheet over the settings of a temporary home, with its four pages (View,
 * Chords, Print, HTML Export) shown as a user sees them. The font, colour, import, export and help
 * hooks are replaced by lambdas, so no chooser or help page waits for a person. Edits reach the
 * COptions record only on OK, except Export, which applies the View page at once, and Reset, which
 * stores the factory values at once. A second fixture runs the Options command through the main
 * window and acts on the modal sheet from a zero-length timer while the command's own loop runs.
 */
#include "CommandIds.h"
#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "collection/Songs.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"
#include "support/TestHome.h"
#include "ui/DirectoryWatch.h"
#include "ui/MainWindowFixture.h"
#include "ui/MelvaneDlg.h"
#include "ui/SongListDlg.h"
#include "ui/SongViewDlg.h"
#include "ui/options/ChordsPropPage.h"
#include "ui/options/ClrButton.h"
#include "ui/options/FontPreview.h"
#include "ui/options/FontsPropPage.h"
#include "ui/options/HTMLPropPage.h"
#include "ui/options/OptionsPropSheet.h"
#include "ui/options/PrintPropPage.h"
#include "ui/playlists/PlayListDlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// The options sheet over settings of a temporary home, shown as the user
// sees it; the choosers answer as each test says.
class OptionsSheetTest : public HomeTest
{
protected:
    // Instruments and chords are built from `options`, which is declared before them and so is
    // already constructed when these initialisers run; reordering the members would hand them an
    // unbuilt record.
    OptionsSheetTest()
        : instruments(options)
        , chords(options, instruments)
    {
    }

    // Each call builds a new sheet, and the unique_ptr destroys any earlier one; help requests are
    // recorded instead of opened, and processEvents lets the shown sheet handle its pending events
    // before a test acts on it.
    COptionsPropSheet &open()
    {
        sheet = std::make_unique<COptionsPropSheet>(options, instruments, chords, QStringLiteral("Options"), nullptr);
        sheet->openHelp = [this](const QString &anchor) { helpOpened << anchor; };
        sheet->show();
        QCoreApplication::processEvents();
        return *sheet;
    }

    void showPage(COptionsPropSheet::Page page)
    {
        // The Page value is used directly as the tab index, matching the tab order checked in the
        // first test.
        sheet->tabs()->setCurrentIndex(page);
        QCoreApplication::processEvents();
    }

    // A font settings file whose chord font is Georgia 14 bold, green on black.
    QString chordFontFile()
    {
        // Only the chord record is in the file, so an import must leave every other font record as
        // it was.
        return home.writeFile(
            "look.melvanefontsettings",
            R"({"chord":{"backgroundColor":"#000000","bold":1,"color":"#00ff00","fontName":"Georgia","italic":0,"size":14}})");
    }

    COptions options;
    CInstruments instruments;
    CChords chords;
    std::unique_ptr<COptionsPropSheet> sheet;
    // Help anchors in the order they were asked for.
    QStringList helpOpened;
};

} // namespace

TEST_F(OptionsSheetTest, FourPagesInOrderWithOkCancelAndReset)
{
    open();
    ASSERT_EQ(sheet->tabs()->count(), 4);
    EXPECT_EQ(sheet->tabs()->tabText(0), "View");
    EXPECT_EQ(sheet->tabs()->tabText(1), "Chords");
    EXPECT_EQ(sheet->tabs()->tabText(2), "Print");
    EXPECT_EQ(sheet->tabs()->tabText(3), "HTML Export");
    // The Reset button's text comes from the string table; Reset is apart from the dialog's button
    // box.
    EXPECT_EQ(sheet->resetButton()->text(), loadString(32865));
    const auto *box = sheet->findChild<QDialogButtonBox *>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
}

TEST_F(OptionsSheetTest, PagesNeverOpenedApplyNothing)
{
    // Values no page would write back as they are: a margin above 50, a
    // notation and a count the lists do not hold.
    options.leftmargin = 77;
    options.chordnamesnotation = 9;
    options.chorddir = "/chords";
    options.printNumChordsPerRow = 40;
    options.printlocalchords = 0;
    options.htmlstylesheet = "mine.css";
    options.htmlchords = 0;
    options.reversestrings = 1;
    const COptions before = options;

    // Only the View page is shown, so the Chords, Print and HTML pages are never opened and the
    // whole record must compare equal after OK.
    open();
    sheet->accept();
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_TRUE(options == before);
}

TEST_F(OptionsSheetTest, EachPageWritesItsSettingsOnOk)
{
    open();
    CFontsPropPage *view = sheet->viewPage();
    // Only the first line edit on the View page is typed into; its text lands in currentuser, with
    // a non-ASCII letter to check the text is kept as typed.
    view->findChild<QLineEdit *>()->setText(QString::fromUtf16(u"Zoë"));
    view->chorusCombo()->setCurrentIndex(2);
    // Flips every check box on the View page from its starting state.
    for (QCheckBox *box : view->findChildren<QCheckBox *>())
        box->setChecked(!box->isChecked());

    showPage(COptionsPropSheet::ChordsPage);
    sheet->chordsPage()->notation()->setCurrentIndex(2);
    sheet->chordsPage()->reverseStrings()->setChecked(true);
    showPage(COptionsPropSheet::PrintPage);
    sheet->printPage()->margin(CPrintPropPage::Top)->setText("12");
    // Rows start at a count of 2, so row 16 stands for 16 + 2 = 18 chords per row.
    sheet->printPage()->chordsPerRow()->setCurrentIndex(16);
    showPage(COptionsPropSheet::HtmlPage);
    sheet->htmlPage()->styleSheet()->setText("stage.css");
    sheet->accept();

    EXPECT_EQ(options.currentuser, QString::fromUtf16(u"Zoë"));
    EXPECT_EQ(options.chorus, 2);
    EXPECT_EQ(options.noscreensaver, 1);
    EXPECT_EQ(options.noAutoRefresh, 0) << "auto-refresh is the inverse";
    EXPECT_EQ(options.ignoreAThe, 1);
    EXPECT_EQ(options.numberSongsInPlaylist, 1);
    EXPECT_EQ(options.chordnamesnotation, 2);
    EXPECT_EQ(options.reversestrings, 1);
    EXPECT_EQ(options.topmargin, 12);
    EXPECT_EQ(options.printNumChordsPerRow, 18);
    EXPECT_EQ(options.htmlstylesheet, "stage.css");
}

TEST_F(OptionsSheetTest, ChordsPerRowOutsideTheListShowsNoRowAndIsKept)
{
    // Storing "no row + 2" would put a count the printout cannot use over
    // the user's own.
    const struct {
        int stored;
        int row;
        int afterOk;
    } cases[] = {{1, -1, 1}, {19, -1, 19}, {-5, -1, -5}, {2, 0, 2}, {18, 16, 18}, {8, 6, 8}};
    for (const auto &c : cases) {
        options.printNumChordsPerRow = c.stored;
        // A new sheet for each case, so each one starts from the count just stored.
        open();
        showPage(COptionsPropSheet::PrintPage);
        EXPECT_EQ(sheet->printPage()->chordsPerRow()->currentIndex(), c.row) << c.stored;
        sheet->accept();
        EXPECT_EQ(options.printNumChordsPerRow, c.afterOk) << c.stored;
    }
}

TEST_F(OptionsSheetTest, MarginsMustBeWholeNumbersFromZeroToFifty)
{
    RecordingUserPrompt prompt;
    open();
    showPage(COptionsPropSheet::PrintPage);
    CPrintPropPage *print = sheet->printPage();
    // Above the range, below it, not a number, empty, and not whole: each is refused on OK and
    // again on leaving the page, and each refusal asks the user, giving 5 × 2 = 10 prompts.
    for (const char *wrong : {"51", "-1", "abc", "", "2.5"}) {
        print->margin(CPrintPropPage::Bottom)->setText(wrong);
        sheet->accept();
        EXPECT_FALSE(sheet->result() == QDialog::Accepted || sheet->isHidden()) << wrong;
        showPage(COptionsPropSheet::HtmlPage);
        EXPECT_EQ(sheet->tabs()->currentIndex(), COptionsPropSheet::PrintPage) << "leaving is refused: " << wrong;
    }
    EXPECT_EQ(prompt.texts.size(), 10);
    // The refused edits never reached the settings, so the bottom margin still holds its starting
    // value.
    EXPECT_EQ(options.bottommargin, 5);

    // The arrows step within the range, from whatever the edit holds.
    print->margin(CPrintPropPage::Bottom)->setText("50");
    // Stepping clamps to the range: 50 + 1 stays 50 and 0 - 1 stays 0, while 0 + 1 gives 1.
    print->stepMargin(CPrintPropPage::Bottom, 1);
    EXPECT_EQ(print->margin(CPrintPropPage::Bottom)->text(), "50");
    print->margin(CPrintPropPage::Left)->setText("0");
    print->stepMargin(CPrintPropPage::Left, -1);
    EXPECT_EQ(print->margin(CPrintPropPage::Left)->text(), "0");
    print->stepMargin(CPrintPropPage::Left, 1);
    sheet->accept();
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(options.bottommargin, 50);
    EXPECT_EQ(options.leftmargin, 1);
}

TEST_F(OptionsSheetTest, SongChordsRestWhileAllChordsAreCheckedAndKeepTheirValue)
{
    options.printallchords = 1;
    options.printlocalchords = 1;
    open();
    showPage(COptionsPropSheet::PrintPage);
    CPrintPropPage *print = sheet->printPage();
    // While All chords is checked, the song-chords box is disabled but keeps its check; two clicks
    // restore the first state, and OK stores both values as they were.
    EXPECT_FALSE(print->songChords()->isEnabled());
    print->allChords()->click();
    EXPECT_TRUE(print->songChords()->isEnabled());
    print->allChords()->click();
    EXPECT_FALSE(print->songChords()->isEnabled());
    sheet->accept();
    EXPECT_EQ(options.printlocalchords, 1);
    EXPECT_EQ(options.printallchords, 1);
}

TEST_F(OptionsSheetTest, FontChooserOpensOnTheRecordAndStoresWholePointsAndTrueBold)
{
    CFontOptions unnamed;
    unnamed.fontName.clear();
    unnamed.size = 13;
    unnamed.bold = 1;
    unnamed.italic = 1;
    // An empty font name falls back to Arial, while the size, bold and italic come from the
    // record.
    const QFont initial = CFontsPropPage::initialFont(unnamed);
    EXPECT_EQ(initial.family(), "Arial");
    EXPECT_EQ(initial.pointSize(), 13);
    EXPECT_EQ(initial.weight(), QFont::Bold);
    EXPECT_TRUE(initial.italic());

    const struct {
        double points;
        QFont::Weight weight;
        bool italic;
        int size;
        int bold;
    } cases[] = {
        {10.5, QFont::Normal, false, 10, 0}, {10.9, QFont::Bold, true, 10, 1}, {12, QFont::DemiBold, false, 12, 0},
        {12, QFont::ExtraBold, false, 12, 0}, {9, QFont::Black, false, 9, 0},
    };
    for (const auto &c : cases) {
        QFont chosen(QStringLiteral("DejaVu Serif"));
        chosen.setPointSizeF(c.points);
        chosen.setWeight(c.weight);
        chosen.setItalic(c.italic);
        CFontOptions record;
        record.charset = 3;
        CFontsPropPage::takeFont(&record, chosen);
        EXPECT_EQ(record.fontName, "DejaVu Serif");
        EXPECT_EQ(record.size, c.size) << c.points;
        EXPECT_EQ(record.bold, c.bold) << c.weight;
        EXPECT_EQ(record.italic, c.italic ? 1 : 0);
        // takeFont leaves the record's charset untouched.
        EXPECT_EQ(record.charset, 3);
    }
}

TEST_F(OptionsSheetTest, FontAndColourChoicesReachTheSettingsOnlyWithOk)
{
    open();
    CFontsPropPage *view = sheet->viewPage();
    QFont offered;
    view->chooseFont = [&](const QFont &initial) -> std::optional<QFont> {
        offered = initial;
        QFont chosen(QStringLiteral("DejaVu Serif"));
        // 14.5 points is stored as 14, as the checks after OK show.
        chosen.setPointSizeF(14.5);
        return chosen;
    };
    view->chooseColor = [](const QColor &) { return QColor(1, 2, 3); };
    QTest::mouseClick(view->fontButton(CFontsPropPage::ChordFont), Qt::LeftButton);
    // The chooser is offered the chord font as it stands, whose family is Arial.
    EXPECT_EQ(offered.family(), "Arial");
    QTest::mouseClick(view->colorButton(2), Qt::LeftButton); // chord text colour
    EXPECT_EQ(view->colorButton(2)->color(), QColor(1, 2, 3));
    // The colour (1, 2, 3) is stored as 0x030201, red in the lowest byte and blue in the highest.
    EXPECT_EQ(view->editedFonts().chordfont.fgcolor, 0x030201u);
    EXPECT_EQ(options.chordfont.fontName, "Arial") << "nothing before OK";

    // A cancelled chooser changes nothing.
    view->chooseFont = [](const QFont &) { return std::optional<QFont>(); };
    view->chooseColor = [](const QColor &) { return QColor(); };
    QTest::mouseClick(view->fontButton(CFontsPropPage::ChordFont), Qt::LeftButton);
    QTest::mouseClick(view->colorButton(2), Qt::LeftButton);

    sheet->accept();
    EXPECT_EQ(options.chordfont.fontName, "DejaVu Serif");
    EXPECT_EQ(options.chordfont.size, 14);
    EXPECT_EQ(options.chordfont.fgcolor, 0x030201u);
    COptions stored;
    // Reading the settings file back shows that OK changes the record only and does not save it.
    stored.load(false);
    EXPECT_EQ(stored.chordfont.fontName, "Arial") << "stored at the end of the run, not here";
}

TEST_F(OptionsSheetTest, TheChorusStyleChangesThePreviewAtOnceButNotTheSettings)
{
    // The preview's sample had no chorus, so the three styles looked the same.
    open();
    // A larger sheet gives the preview room enough to draw the chorus differently in each style.
    sheet->resize(720, 480);
    showPage(COptionsPropSheet::ViewPage);
    CFontsPropPage *view = sheet->viewPage();
    QList<QImage> pictures;
    for (int style : {0, 1, 2}) {
        view->chorusCombo()->setCurrentIndex(style);
        // Each picture is taken right after the style changes, with no events processed in
        // between, so the preview must redraw as the combo changes.
        pictures << view->preview()->grab().toImage();
    }
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[1], pictures[2]);
    EXPECT_NE(pictures[0], pictures[2]);
    EXPECT_EQ(options.chorus, 0) << "nothing is stored before OK";
    sheet->accept();
    EXPECT_EQ(options.chorus, 2);
}

TEST_F(OptionsSheetTest, ImportFillsOnlyThePageUntilOk)
{
    options.titlefont.fontName = "Title Face";
    options.chordfont.charset = 4;
    const COptions before = options;

    open();
    CFontsPropPage *view = sheet->viewPage();
    // The chooser returns the file that holds only the chord font, Georgia 14 bold, green on
    // black.
    view->chooseImportFile = [this] { return chordFontFile(); };
    QTest::mouseClick(view->importButton(), Qt::LeftButton);
    EXPECT_EQ(view->editedFonts().chordfont.fontName, "Georgia");
    // Button 2 takes the chord colour from the file and button 3 its background.
    EXPECT_EQ(view->colorButton(2)->color(), QColor(0, 255, 0));
    EXPECT_EQ(view->colorButton(3)->color(), QColor(0, 0, 0));
    EXPECT_TRUE(options == before) << "nothing before OK";
    sheet->reject();
    EXPECT_TRUE(options == before) << "Import then Cancel";

    // A new sheet, since the earlier import was thrown away by Cancel.
    open();
    sheet->viewPage()->chooseImportFile = [this] { return chordFontFile(); };
    QTest::mouseClick(sheet->viewPage()->importButton(), Qt::LeftButton);
    // A file that cannot be opened is passed over.
    sheet->viewPage()->chooseImportFile = [this] { return home.filePath("missing.melvanefontsettings"); };
    QTest::mouseClick(sheet->viewPage()->importButton(), Qt::LeftButton);
    sheet->accept();
    EXPECT_EQ(options.chordfont.fontName, "Georgia");
    EXPECT_EQ(options.chordfont.size, 14);
    EXPECT_EQ(options.chordfont.bold, 1);
    EXPECT_EQ(options.chordfont.fgcolor, 0x00FF00u);
    // The file sets no charset, so the chord font keeps the 4 it had before.
    EXPECT_EQ(options.chordfont.charset, 4);
    EXPECT_TRUE(options.titlefont == before.titlefont);
    EXPECT_TRUE(options.textfont == before.textfont);
}

TEST_F(OptionsSheetTest, ExportAppliesTheViewPageWhichStaysAfterCancel)
{
    options.writeNonUnicode = 0;
    open();
    CFontsPropPage *view = sheet->viewPage();
    // The chooser returns a font whose name holds a non-ASCII letter, with writeNonUnicode set off
    // beforehand.
    view->chooseFont = [](const QFont &) -> std::optional<QFont> { return QFont(QString::fromUtf16(u"Nötig Sans"), 12); };
    QTest::mouseClick(view->fontButton(CFontsPropPage::TextFont), Qt::LeftButton);
    view->chorusCombo()->setCurrentIndex(1);
    const QString path = home.filePath("look.melvanefontsettings");
    view->chooseExportFile = [&] { return path; };
    QTest::mouseClick(view->exportButton(), Qt::LeftButton);
    // Cancel comes after Export, so the checks below show what Export itself stored.
    sheet->reject();

    EXPECT_EQ(options.textfont.fontName, QString::fromUtf16(u"Nötig Sans"));
    EXPECT_EQ(options.chorus, 1);
    const QByteArray written = readAll(path);
    // The file holds exactly what exportFontSettings() gives for the applied record.
    EXPECT_EQ(QString::fromUtf8(written), options.exportFontSettings());
    EXPECT_TRUE(written.endsWith("}\n"));

    // The file brings the look back into settings of another computer.
    COptions other;
    // A fresh record takes the text font back from the written file.
    other.importFontSettings(QString::fromUtf8(written));
    EXPECT_TRUE(other.textfont == options.textfont);
}

TEST_F(OptionsSheetTest, ExportToAFolderThatIsNotThereSaysSo)
{
    RecordingUserPrompt prompt;
    open();
    const QString path = home.filePath("no/such/folder/look.melvanefontsettings");
    sheet->viewPage()->chooseExportFile = [&] { return path; };
    QTest::mouseClick(sheet->viewPage()->exportButton(), Qt::LeftButton);
    ASSERT_EQ(prompt.texts.size(), 1);
    // One error prompt whose text starts with the path, and no file is made.
    EXPECT_TRUE(prompt.texts[0].startsWith("Can't write file " + path + ".\n")) << qPrintable(prompt.texts[0]);
    EXPECT_EQ(prompt.icons[0], UserPrompt::Icon::Error);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(OptionsSheetTest, ResetAfterEditsStoresTheFactoryValuesAndDropsTheEdits)
{
    options.leftmargin = 20;
    options.chordfont.fontName = "Old Face";
    options.sourcedir = home.filePath("Songs");
    // Saved first, so the settings file holds values that differ from the factory ones.
    options.save();

    RecordingUserPrompt prompt;
    // The answers are given in turn: Cancel to the first Reset, OK to the second.
    prompt.answers = {UserPrompt::Answer::Cancel, UserPrompt::Answer::Ok};
    open();
    sheet->viewPage()->chooseFont = [](const QFont &) -> std::optional<QFont> { return QFont("Edited Face", 30); };
    QTest::mouseClick(sheet->viewPage()->fontButton(CFontsPropPage::TextFont), Qt::LeftButton);
    showPage(COptionsPropSheet::PrintPage);
    sheet->printPage()->margin(CPrintPropPage::Right)->setText("33");

    QTest::mouseClick(sheet->resetButton(), Qt::LeftButton);
    EXPECT_TRUE(sheet->isVisible()) << "Cancel in the question does nothing";
    EXPECT_EQ(options.leftmargin, 20);

    QTest::mouseClick(sheet->resetButton(), Qt::LeftButton);
    ASSERT_EQ(prompt.texts.size(), 2);
    // The warning text is a string table entry, and the sheet closes as accepted.
    EXPECT_EQ(prompt.texts[1], loadString(32866));
    EXPECT_EQ(prompt.icons[1], UserPrompt::Icon::Warning);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Accepted);

    const COptions factory;
    EXPECT_TRUE(options.textfont == factory.textfont) << "the page's edits are dropped";
    EXPECT_TRUE(options.chordfont == factory.chordfont);
    // The factory margins of 10 and 5 replace both the stored 20 and the edited 33.
    EXPECT_EQ(options.leftmargin, 10);
    EXPECT_EQ(options.rightmargin, 5);
    EXPECT_EQ(options.sourcedir, home.filePath("Songs")) << "the folder is no look";
    COptions stored;
    stored.load(false);
    EXPECT_EQ(stored.leftmargin, 10) << "stored at once";
    EXPECT_EQ(stored.chordfont.fontName, "Arial");
}

TEST_F(OptionsSheetTest, F1OrRightClickOnAListedControlOpensItsHelp)
{
    open();
    QPushButton *text = sheet->viewPage()->fontButton(CFontsPropPage::TextFont);
    // Right-clicks go to the text font button and the list font button, but only the text font
    // asks for help (the recorded anchors below); the list font button is not one of the listed
    // controls.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2), text->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(text, &click);
    QPushButton *list = sheet->viewPage()->fontButton(CFontsPropPage::ListFont);
    QContextMenuEvent other(QContextMenuEvent::Mouse, QPoint(2, 2), list->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(list, &other);

    showPage(COptionsPropSheet::PrintPage);
    QLineEdit *left = sheet->printPage()->margin(CPrintPropPage::Left);
    left->setFocus();
    // F1 asks for help on the control that has the focus, here the left margin.
    QTest::keyClick(left, Qt::Key_F1);
    showPage(COptionsPropSheet::ChordsPage);
    QComboBox *combo = sheet->chordsPage()->notation();
    QContextMenuEvent notation(QContextMenuEvent::Mouse, QPoint(2, 2), combo->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(combo, &notation);

    EXPECT_EQ(helpOpened, QStringList({"text-font", "left-margin", "chord-notation"}));
    // Each help anchor the controls can ask for must exist as an id in the help page under the
    // source folder.
    QFile page(QStringLiteral(MELVANE_SOURCE_DIR "/resources/help/options.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    for (const char *anchor : {"text-font", "chord-font", "tab-font", "reverse-strings", "chord-notation",
                               "left-margin", "right-margin", "top-margin", "bottom-margin", "song-chords",
                               "all-chords", "style-sheet", "chord-popups"})
        EXPECT_TRUE(html.contains(QByteArray("id=\"") + anchor + '"')) << anchor;
}

namespace {

class OptionsCommandTest : public MainWindowTest
{
protected:
    // One song is added and the window started before each test.
    OptionsCommandTest()
    {
        addSong("A.pro", "{title:A}\n[C]Words\n");
        start();
    }

    // Runs Options; `onSheet` acts on the open sheet and closes it.
    void runOptions(const std::function<void(COptionsPropSheet &)> &onSheet)
    {
        // The zero-length timer fires once the sheet's modal loop is running inside onCommand, so
        // the active modal widget is the sheet; a failed ASSERT_TRUE returns only from this
        // lambda.
        QTimer::singleShot(0, [&] {
            auto *sheet = qobject_cast<COptionsPropSheet *>(QApplication::activeModalWidget());
            ASSERT_TRUE(sheet);
            onSheet(*sheet);
        });
        window->onCommand(ID_OPTIONS);
        // Lets the window finish the work that follows the sheet before the test checks it.
        settle();
    }
};

} // namespace

TEST_F(OptionsCommandTest, TheWindowTakesUpTheNewLookAfterTheSheet)
{
    window->songList()->showSong(0);
    settle();
    ASSERT_TRUE(window->songView()->currentSong());
    // The directory watch's pending stops before the sheet opens, compared during and after the
    // run.
    const int stops = window->songList()->directoryWatch().pendingStops();
    QSignalSpy screenSaver(window.get(), &CMelvaneDlg::screenSaverChoiceChanged);

    bool songShownDuring = true;
    int stopsDuring = 0;
    EXPECT_TRUE(window->action(ID_OPTIONS)->shortcuts().contains(QKeySequence(Qt::Key_F12)));
    runOptions([&](COptionsPropSheet &sheet) {
        songShownDuring = window->songView()->currentSong() != nullptr;
        stopsDuring = window->songList()->directoryWatch().pendingStops();
        EXPECT_EQ(sheet.windowTitle(), loadString(32847));
        sheet.viewPage()->chooseFont = [](const QFont &) -> std::optional<QFont> {
            return QFont(QStringLiteral("DejaVu Serif"), 15);
        };
        QTest::mouseClick(sheet.viewPage()->fontButton(CFontsPropPage::ListFont), Qt::LeftButton);
        for (QCheckBox *box : sheet.viewPage()->findChildren<QCheckBox *>())
            box->setChecked(box->text().startsWith("Suppress screensaver"));
        sheet.accept();
    });

    EXPECT_FALSE(songShownDuring) << "the song leaves the view while the sheet is open";
    EXPECT_GT(stopsDuring, stops) << "the directory watch rests";
    EXPECT_EQ(window->songList()->directoryWatch().pendingStops(), stops) << "and runs again";
    EXPECT_EQ(options.listfont.fontName, "DejaVu Serif");
    EXPECT_EQ(options.noscreensaver, 1);
    EXPECT_EQ(screenSaver.count(), 1);
    EXPECT_EQ(window->songList()->listView()->font().family(), "DejaVu Serif");
    EXPECT_EQ(window->playlistPane()->listView()->font().family(), "DejaVu Serif");
    // The chosen list font also sizes the left tab bar, at 15 points.
    EXPECT_EQ(window->tabBar(CMelvaneDlg::LeftTabs)->font().pointSize(), 15);
    EXPECT_TRUE(window->songView()->currentSong()) << "the refresh brings the song back";

    // Cancel too ends with the window's work.
    runOptions([](COptionsPropSheet &sheet) { sheet.reject(); });
    EXPECT_EQ(screenSaver.count(), 2);
    EXPECT_EQ(window->songList()->directoryWatch().pendingStops(), stops);
}

// Pictures of the sheet's pages and its preview, to look at:
//   MELVANE_SCREENSHOTS=/some/folder melvane_ui_tests --gtest_also_run_disabled_tests
//       --gtest_filter='OptionsSheetTest.DISABLED_Screenshots'
TEST_F(OptionsSheetTest, DISABLED_Screenshots)
{
    // The folder is taken from MELVANE_SCREENSHOTS, or the fallback when that variable is unset.
    const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOTS", QStringLiteral("/tmp/melvane-screenshots"));
    QDir().mkpath(folder);
    const auto save = [&](QWidget *widget, const char *name) {
        widget->grab().save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
    };
    open();
    sheet->resize(720, 480);
    const char *pages[] = {"options-view", "options-chords", "options-print", "options-html"};
    // The indexes 0 to 3 follow the tab order, so each name matches its page.
    for (int page = 0; page < 4; ++page) {
        showPage(COptionsPropSheet::Page(page));
        save(sheet.get(), pages[page]);
    }

    showPage(COptionsPropSheet::ViewPage);
    CFontsPropPage *view = sheet->viewPage();
    const char *chorus[] = {"options-preview-bar", "options-preview-indent", "options-preview-shade"};
    // processEvents lets the preview redraw each chorus style before it is grabbed.
    for (int style = 0; style < 3; ++style) {
        view->chorusCombo()->setCurrentIndex(style);
        QCoreApplication::processEvents();
        save(view->preview(), chorus[style]);
    }

    // The chosen font is italic only when the offered font is Arial, so the pictures show which
    // records started from the default family.
    view->chooseFont = [](const QFont &initial) -> std::optional<QFont> {
        QFont chosen(QStringLiteral("DejaVu Serif"), 13);
        chosen.setItalic(initial.family() == QStringLiteral("Arial"));
        chosen.setBold(true);
        return chosen;
    };
    const QColor colors[] = {QColor(40, 20, 0), QColor(255, 248, 220), QColor(200, 0, 0), QColor(255, 248, 220),
                             QColor(0, 100, 0), QColor(), QColor(255, 255, 0), QColor(0, 0, 128),
                             QColor(0, 0, 0), QColor(144, 238, 144)};
    // The invalid colour at index 5 is skipped, so that button keeps its own colour.
    for (int index = 0; index < 10; ++index) {
        if (!colors[index].isValid())
            continue;
        view->chooseColor = [color = colors[index]](const QColor &) { return color; };
        QTest::mouseClick(view->colorButton(index), Qt::LeftButton);
    }
    QTest::mouseClick(view->fontButton(CFontsPropPage::TextFont), Qt::LeftButton);
    QTest::mouseClick(view->fontButton(CFontsPropPage::ChordFont), Qt::LeftButton);
    QCoreApplication::processEvents();
    save(sheet.get(), "options-view-changed");
}
