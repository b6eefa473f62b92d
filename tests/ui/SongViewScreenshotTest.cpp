// Pictures of the song view for a person to look at, not checked here:
//   MELVANE_SCREENSHOTS=/some/folder melvane_ui_tests --gtest_also_run_disabled_tests
//       --gtest_filter='*Screenshots*'
#include "render/Render.h"
#include "ui/SongViewFixture.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>

namespace {

QString songWithChorus()
{
    return QStringLiteral(
        "{title: Morning Road}\n{subtitle: Traditional}\n{key: G}\n{capo: 0}\n"
        "[G]Early in the [C]morning when the [G]sun comes up\n"
        "I [Em]fill my cup and [D]walk along the [G]road\n"
        "[G]Every step a [C]story and the [G]wind is cold\n"
        "I [Em]carry what I'm [D]told, a heavy [G]load\n"
        "\n{soc}\n"
        "[C]Oh the road, the [G]morning road\n"
        "[Am]Take me where the [D]rivers flow\n"
        "[C]Oh the road, the [G]morning road\n"
        "[D]Carry me [D7]home to [G]go\n"
        "{eoc}\n\n"
        "{c: Bridge}\n"
        "[Bm]Light on the [C]hill and [G]shadows long\n"
        "[Am]Singing the same old [D]song\n");
}

} // namespace

TEST_F(SongViewTest, DISABLED_Screenshots)
{
    const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOTS", QStringLiteral("/tmp/melvane-screenshots"));
    QDir().mkpath(folder);
    auto save = [&](const QString &name) {
        // Lets pending layout and paint events run so the grab shows the latest state.
        QApplication::processEvents();
        view().grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    };

    auto song = writeSong(QStringLiteral("morning.cho"), songWithChorus());
    // The size is used only on the first call to view(), which creates the dialog; later sizes
    // come from resize().
    view(QSize(800, 900)).setSong(song.get());
    save(QStringLiteral("one-column"));

    // The mark is a range of the song's text as held, with CR LF line ends.
    const QString text = song->getText();
    // Marks 10 characters from where "walk along" starts, found in the held text so the offset
    // lines up.
    view().setSong(song.get(), text.indexOf(QStringLiteral("walk along")), 10);
    save(QStringLiteral("find-mark"));

    // Changes transposition and accidentals for one picture; both are restored right after so the
    // later pictures are untransposed.
    view().setTransposition(3);
    view().setAccidentals(true, false);
    save(QStringLiteral("transposed"));
    view().setTransposition(0);
    view().setAccidentals(false, false);

    // As the program starts: the instruments and their chord databases beside it.
    instruments.load(QFileInfo(QStringLiteral(MELVANE_BINARY)).absolutePath());
    options.showChordDiagrams = 1;
    // The view is laid out again so the grab shows the changed option.
    view().relayout();
    save(QStringLiteral("chord-diagrams"));
    options.showChordDiagrams = 0;

    QString longText = songWithChorus();
    // Appends verses 2 to 6, each a comment heading followed by the base song's four verse lines.
    for (int verse = 2; verse <= 6; ++verse)
        longText += QStringLiteral("\n{c: Verse %1}\n").arg(verse)
            + songWithChorus().section(u'\n', 4, 7) + QStringLiteral("\n");
    auto longSong = writeSong(QStringLiteral("long.cho"), longText);
    // Scrolled, paused on a pause line, the mouse over a chord.
    auto pauseSong = writeSong(QStringLiteral("pause.cho"),
                               QString(longText).replace(QStringLiteral("{c: Bridge}"),
                                                         QStringLiteral("{c: Bridge}\n{pause: 4}")));
    view().resize(500, 700);   // one column, so that it scrolls
    view().setSong(pauseSong.get());
    // Tempo 200 is the fastest pace; each loop step moves the hand-run clock 30 ms and ticks once,
    // stopping at the pause line or after 2000 ticks, that is 60 seconds.
    view().setTempo(200);
    view().startAutoScroll();
    for (int tick = 0; tick < 2000 && !view().isAutoScrollPaused(); ++tick) {
        now += 30;
        view().autoScrollTick();
    }
    // Finds the first chord whose centre, converted to device coordinates and shifted up by the
    // scroll position, lies more than 100 pixels below the viewport's top, and moves the mouse
    // onto it.
    const std::vector<CChord> &hits = canvas().render().chordHits();
    for (const CChord &chord : hits) {
        const QPoint centre(canvas().render().toDeviceX(chord.rect.center().x()),
                            canvas().render().toDeviceY(chord.rect.center().y()) - canvas().scrollPosition());
        if (centre.y() > 100) {
            QTest::mouseMove(canvas().viewport(), centre);
            break;
        }
    }
    save(QStringLiteral("paused-with-chord-mark"));
    // Stops scrolling before the view is resized and given other songs.
    view().stopAutoScroll();

    options.autozoom = 1;
    for (const QSize size : {QSize(1920, 1080), QSize(1024, 768)}) {
        view().resize(size);
        // The song is set again after each resize, so each picture is made at that size.
        view().setSong(longSong.get());
        save(QStringLiteral("autozoom-%1x%2").arg(size.width()).arg(size.height()));
    }
    options.autozoom = 0;

    const QString pdf = home.filePath(QStringLiteral("Songs/Score.pdf"));
    {
        // Writes a small PDF into the song folder: a title over the top fifth and a frame over the
        // middle half. The braces end the painter and writer so the file is complete before CSong
        // opens it.
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("Liberation Serif"), 36));
        painter.drawText(QRect(0, 0, writer.width(), writer.height() / 5), Qt::AlignCenter,
                         QStringLiteral("Morning Road (score)"));
        painter.drawRect(QRect(writer.width() / 10, writer.height() / 4, writer.width() * 8 / 10,
                               writer.height() / 2));
    }
    CSong pdfSong(pdf, options);
    view().resize(800, 900);
    view().setSong(&pdfSong);
    QTest::qWait(1000);   // pages render in the background
    save(QStringLiteral("pdf"));
    // Clears the view's song before pdfSong, a local, goes out of scope.
    view().setSong(nullptr);
}
