/*
 * Tests the song view window and its canvas: auto-zoom, the size limit on shown text, keys, mouse
 * clicks and cursors, link URLs, transposition, tempo, when the song is laid out again, PDF songs,
 * find highlighting, hidden chords or lyrics, and chord diagrams. Each test writes songs through
 * the fixture, hands them to view().setSong, and reads back canvas state such as zoom step, column
 * count, scroll position and layout count, or grabs the painted pixels. Commands the view asks its
 * owner to run are seen through a spy on commandRequested and counted with commandsSeen. Several
 * tests compare layout counts before and after an action to check that only size or content
 * changes lay the song out again.
 */
#include "CommandIds.h"
#include "platform/StringTable.h"
#include "render/Render.h"
#include "render/SongPicture.h"
#include "support/HostileNames.h"
#include "ui/SongViewFixture.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

// Counts the recorded signals whose first argument equals command; for example, two ID_NEXT_SONG
// signals among three recorded give 2.
int commandsSeen(const QSignalSpy &spy, int command)
{
    int n = 0;
    for (const QList<QVariant> &args : spy)
        n += args.at(0).toInt() == command;
    return n;
}

} // namespace

TEST_F(SongViewTest, AutoZoomStaysWithinItsSteps)
{
    // With auto-zoom on, the canvas picks a zoom step for each window.
    options.autozoom = 1;
    struct Case { const char *what; QString text; QSize window; } cases[] = {
        {"a word in a wide window", QStringLiteral("{title: A}\nLa\n"), QSize(1920, 1080)},
        {"a short song in a wide window", longSongText(4), QSize(1920, 1080)},
        {"a long song in a small window", longSongText(200), QSize(320, 240)},
        {"a long song in a large window", longSongText(60), QSize(1024, 768)},
    };
    for (const Case &c : cases) {
        auto song = writeSong(QStringLiteral("zoom.cho"), c.text);
        // The view is resized before the song is set, so the zoom is chosen for that window size.
        view(c.window).resize(c.window);
        view().setSong(song.get());
        // The zoom step is expected to stay within -20 to 20 for every song and window.
        EXPECT_LE(canvas().zoomStep(), 20) << c.what;
        EXPECT_GE(canvas().zoomStep(), -20) << c.what;
        EXPECT_GE(canvas().columnCount(), 1) << c.what;
        // The song is cleared between cases, so each case is laid out from scratch.
        view().setSong(nullptr);
    }
    // Zooming picks its own step; the setting stays as the user left it.
    EXPECT_EQ(options.scaleview, 0);
}

TEST_F(SongViewTest, AutoZoomShowsTheWholeSong)
{
    options.autozoom = 1;
    const QSize windows[] = {QSize(1920, 1080), QSize(1024, 768), QSize(800, 600), QSize(600, 900),
                             QSize(1280, 400)};
    for (const int lines : {3, 12, 30, 60, 90, 140}) {
        auto song = writeSong(QStringLiteral("fit.cho"), longSongText(lines));
        for (const QSize window : windows) {
            view(window).resize(window);
            view().setSong(song.get());
            const int height = canvas().viewport()->height();
            // needed is the number of columns the layout takes when a column is the viewport's
            // height, converted to twips.
            const int needed = canvas().render().columnsNeeded(canvas().render().toTwipsY(height));
            // With one column, the song must either fit without scrolling or be at the smallest
            // step, -20, where zooming out can go no further.
            if (canvas().columnCount() == 1) {
                EXPECT_TRUE(!canvas().isScrollable() || canvas().zoomStep() == -20)
                    << lines << " lines in " << window.width() << "x" << window.height();
            } else {
                // Every line is in a column of the window's height.
                EXPECT_LE(needed, canvas().columnCount())
                    << lines << " lines in " << window.width() << "x" << window.height();
                if (needed == 1) { // one column holds it all, or columns would not fit across
                    EXPECT_LE(canvas().songHeight(), height) << lines << " lines in " << window.width();
                }
            }
            view().setSong(nullptr);
        }
    }
}

// A song file of many megabytes held the window up for seconds at every
// layout, and minutes with auto-zoom: the view shows a note with its size
// instead, and the song itself stays as it is.
TEST_F(SongViewTest, ASongTooLargeToShowIsShownAsANoteWithItsSize)
{
    options.autozoom = 1;
    const QString verse = QStringLiteral("[G]La la [C]la\n");
    // The verse is repeated 2 MiB / its length + 1 times, so the text is larger than 2 × 1024 ×
    // 1024 characters.
    auto huge = writeSong(QStringLiteral("huge.pro"), "{title: Huge}\n" + verse.repeated(2 * 1024 * 1024 / int(verse.size()) + 1));
    view().setSong(huge.get());
    // The note takes at most three lines, instead of the song's many thousands.
    EXPECT_LE(canvas().render().lines().size(), 3u);
    const QString shown = CSongCanvas::shownText(*huge);
    EXPECT_TRUE(shown.startsWith("{title: Huge}\r\n{c: This song is too large to show: ")) << qPrintable(shown);
    // The size appears as the default locale formats the number.
    EXPECT_TRUE(shown.contains(QLocale().toString(huge->getText().size()))) << qPrintable(shown);
    EXPECT_GT(huge->getText().size(), 2 * 1024 * 1024) << "the song keeps its text";

    // Up to the limit the song is laid out as it is.
    const QString line = QStringLiteral("[G]La la [C]la\r\n");
    // "[G]La la [C]la\r\n" is 16 characters; 2097152 / 16 = 131072 copies give exactly 2 MiB, the
    // boundary itself.
    auto large = writeSong(QStringLiteral("large.pro"), line.repeated(2 * 1024 * 1024 / int(line.size())));
    ASSERT_EQ(large->getText().size(), 2 * 1024 * 1024);
    // At exactly the limit, the text shown is the song's own text, unchanged.
    EXPECT_EQ(CSongCanvas::shownText(*large), large->getText());
    view().setSong(nullptr);
}

TEST_F(SongViewTest, AutoZoomEnlargesAShortSongAndShrinksALongOne)
{
    options.autozoom = 1;
    auto shortSong = writeSong(QStringLiteral("short.cho"), longSongText(4));
    view(QSize(1920, 1080)).setSong(shortSong.get());
    // A four-line song in a large window is zoomed in, and still fits in one column.
    EXPECT_GT(canvas().zoomStep(), 0);
    EXPECT_EQ(canvas().columnCount(), 1);
    EXPECT_LE(canvas().songHeight(), canvas().viewport()->height());

    auto longSong = writeSong(QStringLiteral("long.cho"), longSongText(120));
    view().setSong(longSong.get());
    EXPECT_LT(canvas().zoomStep(), 20);
    // A 120-line song is zoomed out and spread over columns until nothing needs scrolling.
    EXPECT_GE(canvas().columnCount(), 2) << "a long song fills columns side by side";
    EXPECT_FALSE(canvas().isScrollable());
}

TEST_F(SongViewTest, PageKeysStepToTheNextAndPreviousSongAtTheEnds)
{
    // The spy is set up before the song, so it catches every command from the start.
    QSignalSpy commands(&view(), &CSongViewDlg::commandRequested);
    auto song = writeSong(QStringLiteral("long.cho"), longSongText(120));
    view().setSong(song.get());
    ASSERT_TRUE(canvas().isScrollable());

    // At the top, Page Up does not scroll; it asks for the previous song.
    QTest::keyClick(&canvas(), Qt::Key_PageUp);
    EXPECT_EQ(commandsSeen(commands, ID_PREVIOUS_SONG), 1) << "Page Up at the top";
    QTest::keyClick(&canvas(), Qt::Key_PageDown);
    // Page Down scrolls by exactly one viewport height and sends no command.
    EXPECT_EQ(canvas().scrollPosition(), canvas().viewport()->height());
    EXPECT_EQ(commands.count(), 1);
    QTest::keyClick(&canvas(), Qt::Key_End);
    EXPECT_EQ(canvas().scrollPosition(), canvas().maximumScrollPosition());
    // At the maximum position, Page Down asks for the next song instead of scrolling.
    QTest::keyClick(&canvas(), Qt::Key_PageDown);
    EXPECT_EQ(commandsSeen(commands, ID_NEXT_SONG), 1) << "Page Down at the end";
    QTest::keyClick(&canvas(), Qt::Key_Home);
    EXPECT_EQ(canvas().scrollPosition(), 0);

    // A song that fits the window steps on at once, both ways.
    auto shortSong = writeSong(QStringLiteral("short.cho"), longSongText(3));
    view().setSong(shortSong.get());
    ASSERT_FALSE(canvas().isScrollable());
    // When nothing scrolls, both keys step to another song at once, bringing each count to 2.
    QTest::keyClick(&canvas(), Qt::Key_PageDown);
    QTest::keyClick(&canvas(), Qt::Key_PageUp);
    EXPECT_EQ(commandsSeen(commands, ID_NEXT_SONG), 2);
    EXPECT_EQ(commandsSeen(commands, ID_PREVIOUS_SONG), 2);
}

TEST_F(SongViewTest, ArrowKeysScrollByLinesWithinTheSong)
{
    auto song = writeSong(QStringLiteral("long.cho"), longSongText(120));
    view().setSong(song.get());
    // The scroll bar's single step is one arrow press; three Up presses after two Down presses
    // stop at 0, not below.
    const int step = canvas().verticalScrollBar()->singleStep();
    QTest::keyClick(&canvas(), Qt::Key_Down);
    QTest::keyClick(&canvas(), Qt::Key_Down);
    EXPECT_EQ(canvas().scrollPosition(), 2 * step);
    QTest::keyClick(&canvas(), Qt::Key_Up);
    QTest::keyClick(&canvas(), Qt::Key_Up);
    QTest::keyClick(&canvas(), Qt::Key_Up);
    EXPECT_EQ(canvas().scrollPosition(), 0);
}

TEST_F(SongViewTest, AClickOnEmptySongAreaLeavesFullScreen)
{
    auto song = writeSong(QStringLiteral("short.cho"), longSongText(3));
    view().setSong(song.get());
    QSignalSpy commands(&view(), &CSongViewDlg::commandRequested);
    // A point 5 pixels in from the bottom-right corner, below the three lines of text.
    const QPoint empty(canvas().viewport()->width() - 5, canvas().viewport()->height() - 5);

    QTest::mouseClick(canvas().viewport(), Qt::LeftButton, {}, empty);
    EXPECT_EQ(commands.count(), 0) << "no window told the view it is full screen";

    bool fullScreen = false;
    // isFullScreen is a callable the owner sets; a click asks for ID_FULLSCREEN only when it
    // returns true.
    view().isFullScreen = [&] { return fullScreen; };
    QTest::mouseClick(canvas().viewport(), Qt::LeftButton, {}, empty);
    EXPECT_EQ(commands.count(), 0);
    fullScreen = true;
    QTest::mouseClick(canvas().viewport(), Qt::LeftButton, {}, empty);
    EXPECT_EQ(commandsSeen(commands, ID_FULLSCREEN), 1);
}

TEST_F(SongViewTest, ChordClicksGiveTheChordAndMarkIt)
{
    auto song = writeSong(QStringLiteral("nash.cho"),
                          QStringLiteral("{title: Numbers}\n{key: G}\n[1]Home [4]away [5]back\n"));
    view().setSong(song.get());
    // Chord hit rectangles are in twips; the centre is converted to device pixels and offset by
    // the render origin.
    const std::vector<CChord> &hits = canvas().render().chordHits();
    ASSERT_FALSE(hits.empty());
    QSignalSpy clicked(&view(), &CSongViewDlg::chordClicked);
    const QRect twips = hits.front().rect;
    const QPoint centre = canvas().render().origin()
        + QPoint(canvas().render().toDeviceX(twips.center().x()), canvas().render().toDeviceY(twips.center().y()));
    QTest::mouseMove(canvas().viewport(), centre);
    // Moving the mouse over a chord marks it and shows a hand cursor before any click.
    EXPECT_TRUE(canvas().markRect().contains(centre)) << "the chord under the mouse is marked";
    EXPECT_EQ(canvas().viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(canvas().viewport(), Qt::LeftButton, {}, centre);
    ASSERT_EQ(clicked.count(), 1);
    // A Nashville number names the chord of the song's key, as shown.
    EXPECT_EQ(clicked.at(0).at(0).toString(), QStringLiteral("G"));
    // A transposition of 2 turns the clicked G into A.
    view().setTransposition(2);
    QTest::mouseClick(canvas().viewport(), Qt::LeftButton, {}, centre);
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_EQ(clicked.at(1).at(0).toString(), QStringLiteral("A"));
}

TEST_F(SongViewTest, LinkTargetsBecomeUrls)
{
    const QString dir = QStringLiteral("/home/me/Songs");
    struct Case { const char *target; const char *url; } cases[] = {
        {"https://example.org/tab?id=3", "https://example.org/tab?id=3"},
        {"mailto:band@example.org", "mailto:band@example.org"},
        {"www.example.org/tab", "http://www.example.org/tab"},
        {"/srv/scores/Song.pdf", "file:///srv/scores/Song.pdf"},
        {"Scores/Song 2.pdf", "file:///home/me/Songs/Scores/Song%202.pdf"},
        {"../Other/a.txt", "file:///home/me/Other/a.txt"},
        {"C:/Music/a.mp3", "file:///home/me/Songs/C:/Music/a.mp3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CSongCanvas::linkUrl(QString::fromUtf8(c.target), dir).toString(QUrl::FullyEncoded),
                  QString::fromUtf8(c.url))
            << c.target;
}

// A link's target reaches the desktop's opener as one URL: a name that reads
// like an option or holds quotes, line breaks or control characters never
// becomes an option or a second argument, and a target without a scheme
// becomes a file URL.
TEST_F(SongViewTest, HostileLinkTargetsBecomeOneUrlEach)
{
    const QString dir = QStringLiteral("/home/me/Songs");
    // Each hostile name must encode with no leading '-', no character at or below space, and a
    // scheme longer than one character, so a drive letter read as a scheme also fails.
    for (const HostileName &hostile : hostileNames()) {
        const QUrl url = CSongCanvas::linkUrl(hostile.text(), dir);
        const QString encoded = url.toString(QUrl::FullyEncoded);
        EXPECT_FALSE(encoded.startsWith(u'-')) << hostile.label;
        EXPECT_FALSE(std::any_of(encoded.cbegin(), encoded.cend(), [](QChar c) { return c.unicode() <= 0x20; }))
            << hostile.label << qPrintable(encoded);
        if (url.scheme().size() <= 1)
            ADD_FAILURE() << hostile.label << " has no scheme: " << qPrintable(encoded);
    }
}

// Receives the URLs the desktop would open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // The URLs that reached the handler, in order.
    QList<QUrl> urls;
public slots:
    // setUrlHandler names this slot by the string "open", so it has to stay a slot taking a QUrl.
    void open(const QUrl &url) { urls.append(url); }
};

TEST_F(SongViewTest, AClickOnALinkOpensIt)
{
    UrlCatcher catcher;
    // While registered, this handler receives https URLs instead of the desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    auto song = writeSong(QStringLiteral("link.cho"),
                          QStringLiteral("{title: Linked}\nhttps://example.org/tab\n"));
    view().setSong(song.get());
    const std::vector<LinkInfo> &links = canvas().render().links();
    ASSERT_EQ(links.size(), 1u);
    const QPoint centre(canvas().render().toDeviceX(links.front().rect.center().x()),
                        canvas().render().toDeviceY(links.front().rect.center().y()));
    QTest::mouseMove(canvas().viewport(), centre);
    EXPECT_EQ(canvas().viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(canvas().viewport(), Qt::LeftButton, {}, centre);
    // The handler is removed before the assertions, so a failed ASSERT cannot leave it registered.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.front(), QUrl(QStringLiteral("https://example.org/tab")));
    // A corner away from the link must bring back the arrow cursor.
    QTest::mouseMove(canvas().viewport(), QPoint(2, canvas().viewport()->height() - 2));
    EXPECT_EQ(canvas().viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(SongViewTest, TranspositionAndKeyText)
{
    auto song = writeSong(QStringLiteral("key.cho"),
                          QStringLiteral("{title: Keyed}\n{key: G}\n{capo: 2}\n[G]One [C]two\n"));
    view().setSong(song.get());
    EXPECT_EQ(view().transposedKeyText(), QStringLiteral("G"));
    view().setTransposition(2);
    EXPECT_EQ(view().transposedKeyText(), QStringLiteral("A"));
    // A transposition of 2 minus the song's capo of 2 gives 0.
    EXPECT_EQ(view().effectiveTransposition(), 0) << "the song's capo 2 is subtracted";
    // After setAccidentals(true, false), a transposition of 3 reports 'b' as its accidental, and G
    // reads as Bb.
    view().setAccidentals(true, false);
    view().setTransposition(3);
    QChar accidental;
    EXPECT_EQ(view().getTransposition(&accidental), 3);
    EXPECT_EQ(accidental, QChar(u'b'));
    EXPECT_EQ(view().transposedKeyText(), QStringLiteral("Bb"));
    view().setCapo(0);
    // With the capo cleared, the effective transposition equals the transposition.
    EXPECT_EQ(view().effectiveTransposition(), 3);

    auto keyless = writeSong(QStringLiteral("nokey.cho"), QStringLiteral("{title: Plain}\nLa la\n"));
    view().setSong(keyless.get());
    // A song without a key directive shows no key text.
    EXPECT_EQ(view().transposedKeyText(), QString());
}

TEST_F(SongViewTest, ATranspositionThatChangesNothingShownKeepsTheLayout)
{
    auto song = writeSong(QStringLiteral("key.cho"), QStringLiteral("{title: K}\n{key: G}\n[G]One\n"));
    view().setSong(song.get());
    const int layouts = canvas().layoutCount();
    // Setting the transposition the song already has lays nothing out.
    view().setTransposition(0);
    EXPECT_EQ(canvas().layoutCount(), layouts);
    view().setTransposition(2);
    view().setCapo(2);   // back to the same chords
    // The transposition and the capo change each lay the song out once, giving two more layouts.
    EXPECT_EQ(canvas().layoutCount(), layouts + 2);
    view().setTransposition(2);
    // Setting the same transposition again adds no layout.
    EXPECT_EQ(canvas().layoutCount(), layouts + 2);
}

TEST_F(SongViewTest, TheSongsTimeOrTempoSetsTheViewsTempo)
{
    // A song with neither time nor tempo takes the tempo from the options.
    options.autoscrolltempo = 77;
    auto plain = writeSong(QStringLiteral("plain.cho"), longSongText(10));
    auto tempo = writeSong(QStringLiteral("tempo.cho"), longSongText(10, QStringLiteral("{tempo: 120}\n")));
    auto timed = writeSong(QStringLiteral("timed.cho"), longSongText(10, QStringLiteral("{time: 1:00}\n")));
    view().setSong(plain.get());
    EXPECT_EQ(view().tempo(), 77);
    view().setSong(tempo.get());
    EXPECT_EQ(view().tempo(), 120);
    view().setSong(timed.get());
    // A one-minute song gets the view's tempo for 60 seconds, kept within 1 to 200.
    EXPECT_EQ(view().tempo(), std::clamp(view().autoScrollTempoForTime(60), 1, 200));
}

TEST_F(SongViewTest, FindScrollsTheMarkedTextIntoView)
{
    const QString text = longSongText(150);
    auto song = writeSong(QStringLiteral("long.cho"), text);
    const int position = text.indexOf(QStringLiteral("line 140 "));
    view().setSong(song.get(), position, 8);
    view().scrollToTextPosition(position);
    const int y = canvas().render().yOfTextOffset(position);
    EXPECT_GT(canvas().scrollPosition(), 0);
    // The marked line's y must lie inside the visible range [scroll position, scroll position +
    // viewport height).
    EXPECT_LE(canvas().scrollPosition(), y);
    EXPECT_GT(canvas().scrollPosition() + canvas().viewport()->height(), y);
}

TEST_F(SongViewTest, PaintingAndScrollingNeverLayTheSongOutAgain)
{
    auto song = writeSong(QStringLiteral("long.cho"), longSongText(120));
    view().setSong(song.get());
    const int layouts = canvas().layoutCount();
    // Grabbing and scrolling repaint only; the layout count must stay the same.
    const QImage top = canvas().viewport()->grab().toImage();
    canvas().setScrollPosition(300);
    const QImage scrolled = canvas().viewport()->grab().toImage();
    view().repaint();
    EXPECT_EQ(canvas().layoutCount(), layouts);
    EXPECT_NE(top, scrolled) << "scrolling shows another part of the song";
    // The resize is delivered by processEvents, and a new size must lay the song out again.
    view().resize(700, 500);
    QApplication::processEvents();
    EXPECT_GT(canvas().layoutCount(), layouts) << "a new size lays the song out again";
}

TEST_F(SongViewTest, AHiddenViewLaysTheSongOutWhenShownAgain)
{
    auto song = writeSong(QStringLiteral("long.cho"), longSongText(60));
    view().setSong(song.get());
    // While hidden, resizes are expected to lay nothing out; showing the view lays the song out
    // once for the final size.
    view().hide();
    const int layouts = canvas().layoutCount();
    view().resize(500, 400);
    view().resize(600, 450);
    EXPECT_EQ(canvas().layoutCount(), layouts) << "nobody sees a hidden view";
    view().show();
    EXPECT_EQ(canvas().layoutCount(), layouts + 1);
    // The cached song image is as wide as the viewport after that layout.
    EXPECT_EQ(canvas().songImageWidth(), canvas().viewport()->width());

    // A change of the chords shown while hidden, at the same size.
    view().hide();
    // A change made while hidden is laid out only on the next show, and a show with no change lays
    // out nothing.
    view().setTransposition(2);
    EXPECT_EQ(canvas().layoutCount(), layouts + 1);
    view().show();
    EXPECT_EQ(canvas().layoutCount(), layouts + 2);
    view().hide();
    view().show();
    EXPECT_EQ(canvas().layoutCount(), layouts + 2) << "nothing changed";
}

TEST_F(SongViewTest, ASongTooLargeForAnImageIsDrawnDirectly)
{
    // 1600 lines in a 1920-wide window are too tall for a cached image, so the canvas draws
    // directly.
    auto song = writeSong(QStringLiteral("huge.cho"), longSongText(1600));
    view(QSize(1920, 1000)).setSong(song.get());
    ASSERT_FALSE(canvas().hasSongImage()) << canvas().songHeight() << " pixels high";
    // Samples every second pixel across and down and counts those darker than mid grey.
    auto inkIn = [](const QImage &image) {
        int n = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                n += qGray(image.pixel(x, y)) < 128;
        return n;
    };
    canvas().setScrollPosition(canvas().maximumScrollPosition() / 2);
    const QImage middle = canvas().viewport()->grab().toImage();
    // The middle of the song must show real text, not a blank area.
    EXPECT_GT(inkIn(middle), 1000);
    canvas().setScrollPosition(canvas().maximumScrollPosition());
    EXPECT_NE(canvas().viewport()->grab().toImage(), middle);
}

TEST_F(SongViewTest, PdfSongShowsItsPage)
{
    const QString path = home.filePath(QStringLiteral("Songs/Score.pdf"));
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("Liberation Sans"), 40));
        painter.drawText(QRect(0, 0, writer.width(), writer.height() / 4), Qt::AlignCenter,
                         QStringLiteral("Score"));
    }
    CSong song(path, options);
    ASSERT_TRUE(song.isPdf());
    view().setSong(&song);
    EXPECT_TRUE(view().isPdfShown());
    // While a PDF is shown, the text canvas is hidden.
    EXPECT_FALSE(canvas().isVisible());
    ASSERT_NE(view().pdfDocument(), nullptr);
    EXPECT_EQ(view().pdfDocument()->status(), QPdfDocument::Status::Ready);
    EXPECT_EQ(view().pdfDocument()->pageCount(), 1);

    // Back to a text song: the canvas returns.
    auto text = writeSong(QStringLiteral("t.cho"), longSongText(3));
    view().setSong(text.get());
    EXPECT_FALSE(view().isPdfShown());
    EXPECT_TRUE(canvas().isVisible());
}

TEST_F(SongViewTest, ABrokenPdfShowsTheMessageInstead)
{
    // The file starts like a PDF but holds no document, so the view shows a message label instead.
    const QString path = home.writeFile(QStringLiteral("Songs/Broken.pdf"), "%PDF-1.4\nnot really\n");
    CSong song(path, options);
    view().setSong(&song);
    EXPECT_FALSE(view().isPdfShown());
    const QList<QLabel *> labels = view().findChildren<QLabel *>();
    bool messageShown = false;
    for (const QLabel *label : labels)
        messageShown |= label->isVisible() && label->text() == loadString(1071);
    EXPECT_TRUE(messageShown);
    // An empty string would match an empty label, so the string must have text for the check to
    // mean anything.
    EXPECT_FALSE(loadString(1071).isEmpty());
}

TEST_F(SongViewTest, TheFindMarkHasTheHighlightBehindIt)
{
    const QString text = longSongText(5);
    auto song = writeSong(QStringLiteral("find.cho"), text);
    // Counts pixels in the exact highlight colour of the active palette.
    const QColor highlight = canvas().palette().color(QPalette::Active, QPalette::Highlight);
    auto highlighted = [&] {
        const QImage image = canvas().viewport()->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == highlight;
        return n;
    };
    view().setSong(song.get());
    // Without a find mark, no pixel has the highlight colour; marking six characters must then
    // colour more than 100.
    EXPECT_EQ(highlighted(), 0);
    view().setSong(song.get(), text.indexOf(QStringLiteral("line 3 ")), 6);
    EXPECT_GT(highlighted(), 100);
}

TEST_F(SongViewTest, ScrolledPixelsOnScreenMatchAFreshPainting)
{
    auto song = writeSong(QStringLiteral("long.cho"), longSongText(120));
    view().setSong(song.get());
    QScreen *screen = QGuiApplication::primaryScreen();
    // Small and large positions, with 40/41 forward and 400/399 back, test scrolling by one pixel
    // in both directions.
    for (const int position : {1, 7, 40, 41, 400, 399, 1000}) {
        canvas().setScrollPosition(position);
        QApplication::processEvents();
        // Both images are converted to RGB32, so only the pixels, not the formats, are compared.
        const QImage onScreen = screen->grabWindow(view().winId()).toImage()
                                    .convertToFormat(QImage::Format_RGB32);
        const QImage fresh = view().grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(onScreen.size(), fresh.size());
        EXPECT_TRUE(onScreen == fresh) << "at " << position;
    }
}

// Hide Chords and Hide Lyrics once only ticked their menu items: the view
// went on showing both.
TEST_F(SongViewTest, HideChordsAndHideLyricsChangeWhatTheViewShows)
{
    auto song = writeSong(QStringLiteral("hide.cho"), QStringLiteral("[G]Hello [C]world\n[D]Good[G]bye\n"));
    view().setSong(song.get());
    const int fullHeight = canvas().songHeight();
    const QImage full = canvas().viewport()->grab().toImage();
    ASSERT_EQ(canvas().render().chordHits().size(), 4u);

    const struct {
        const char *what;
        int showChords;
        int showLyrics;
        size_t chords;
    } cases[] = {{"chords hidden", 0, 1, 0}, {"lyrics hidden", 1, 0, 4}};
    for (const auto &c : cases) {
        options.showChords = c.showChords;
        options.showLyrics = c.showLyrics;
        // relayout() applies the changed options; in both cases a row per line drops out, and only
        // hidden chords removes the chord hits.
        view().relayout();
        EXPECT_EQ(canvas().render().chordHits().size(), c.chords) << c.what;
        EXPECT_LT(canvas().songHeight(), fullHeight) << c.what << ": one row less per line";
        EXPECT_TRUE(canvas().viewport()->grab().toImage() != full) << c.what;
    }
    // Turning both back on must give the first height and identical pixels.
    options.showChords = options.showLyrics = 1;
    view().relayout();
    EXPECT_EQ(canvas().songHeight(), fullHeight);
    EXPECT_TRUE(canvas().viewport()->grab().toImage() == full);
}

// Chord diagrams in the song: chords from the shipped databases got blank
// room in the window, only those the song defines were drawn, while the
// render command drew them all.
TEST_F(SongViewTest, ChordDiagramsFromTheShippedDatabasesArePainted)
{
    // As the program starts: the instruments beside it, an empty guitar list.
    instruments.load(QFileInfo(QStringLiteral(MELVANE_BINARY)).absolutePath());
    ASSERT_TRUE(instruments.find(QStringLiteral("Guitar")));
    options.showChordDiagrams = 1;
    auto song = writeSong(QStringLiteral("diagrams.cho"),
                          QStringLiteral("{title: Diagrams}\n[C]Hello [G]world [Am]again\n"));
    for (const int autoZoom : {0, 1}) {
        options.autozoom = autoZoom;
        // The chord list is reset to the guitar before each round, so both zoom modes start alike.
        chords.reset(QStringLiteral("Guitar"), 6);
        view().setSong(song.get());
        view().relayout();
        EXPECT_EQ(canvas().render().chordHits().size(), 3u) << "auto-zoom " << autoZoom;

        const QImage painted = canvas().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The picture is drawn at the window's size and DPI, so it should match the window's
        // painting pixel for pixel.
        SongPictureSettings settings;
        settings.width = painted.width();
        settings.height = painted.height();
        settings.dpi = canvas().viewport()->logicalDpiX();
        settings.autoZoom = autoZoom != 0;
        const QImage drawn = drawSongPicture(options, instruments, chords, *song, settings);
        // Only the rows both images have are compared.
        const QRect shared(0, 0, painted.width(), std::min(painted.height(), drawn.height()));
        EXPECT_TRUE(painted.copy(shared) == drawn.copy(shared)) << "the window paints what the command draws, auto-zoom "
                                                                << autoZoom;
        // Counts dark pixels, so that an empty window with an empty picture cannot pass as a
        // match.
        int ink = 0;
        for (int y = 0; y < shared.height(); ++y)
            for (int x = 0; x < shared.width(); ++x)
                ink += qGray(painted.pixel(x, y)) < 128;
        EXPECT_GT(ink, 600) << "three diagrams, a title and the words, auto-zoom " << autoZoom;
    }
}

// A PDF song of several pages showed its first page only: no scroll bar,
// and wheel, keys and auto-scroll could not reach the others.
TEST_F(SongViewTest, EveryPageOfAPdfSongIsReachable)
{
    const QString path = home.filePath(QStringLiteral("Songs/Three.pdf"));
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("Liberation Sans"), 40));
        // Three pages, each holding "Page n", with a new page started before every page except the
        // first.
        for (int page = 1; page <= 3; ++page) {
            if (page > 1)
                writer.newPage();
            painter.drawText(QRect(0, 0, writer.width(), writer.height() / 4), Qt::AlignCenter,
                             QStringLiteral("Page %1").arg(page));
        }
    }
    CSong song(path, options);
    QSignalSpy commands(&view(), &CSongViewDlg::commandRequested);
    view().setSong(&song);
    // Events are processed so the PDF view lays out its pages and the scroll bar gets its range.
    QApplication::processEvents();
    QAbstractScrollArea *pdf = view().pdfView();
    ASSERT_NE(pdf, nullptr);
    QScrollBar *bar = pdf->verticalScrollBar();
    const int page = pdf->viewport()->height();
    // A range of more than two viewport heights means the three pages are stacked one below
    // another.
    ASSERT_GT(bar->maximum(), 2 * page) << "three pages as wide as the window, one below the other";
    EXPECT_TRUE(bar->isVisible());

    QTest::keyClick(pdf, Qt::Key_PageUp);
    EXPECT_EQ(commandsSeen(commands, ID_PREVIOUS_SONG), 1) << "Page Up on the first page";
    QTest::keyClick(pdf, Qt::Key_Down);
    // Down scrolls by one single step, and Page Down then adds one viewport height.
    EXPECT_EQ(bar->value(), bar->singleStep());
    QTest::keyClick(pdf, Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), bar->singleStep() + page);
    // An angle delta of -120 is one notch of the wheel toward the bottom.
    QWheelEvent wheel(QPointF(50, 50), pdf->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pdf->viewport(), &wheel);
    EXPECT_GT(bar->value(), bar->singleStep() + page) << "the wheel scrolls down";
    QTest::keyClick(pdf, Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    // Keys that scroll send no command; the only one so far is from the Page Up on the first page.
    EXPECT_EQ(commands.count(), 1);
    QTest::keyClick(pdf, Qt::Key_PageDown);
    EXPECT_EQ(commandsSeen(commands, ID_NEXT_SONG), 1) << "Page Down on the last page";
    QTest::keyClick(pdf, Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);

    // Auto-scroll runs down to the last page and stops there, as for text.
    view().startAutoScroll();
    EXPECT_GT(view().computeSpeed(), 0);
    runAutoScroll(2000);
    EXPECT_GT(bar->value(), 0);
    // An hour of ticks is more than enough to reach the last page.
    runAutoScroll(3600 * 1000);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_FALSE(view().isAutoScrolling());

    // Zoom steps enlarge the pages as they enlarge text.
    const int fitted = bar->maximum();
    // Zoom step 10 must grow the scroll range by more than 30%, and step 0 must bring it back
    // exactly.
    options.scaleview = 10;
    view().relayout();
    EXPECT_GT(bar->maximum(), fitted * 13 / 10);
    options.scaleview = 0;
    view().relayout();
    EXPECT_EQ(bar->maximum(), fitted);
}

#include "SongViewDlgTest.moc"
