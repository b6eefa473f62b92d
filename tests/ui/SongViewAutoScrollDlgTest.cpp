/*
 * Tests the auto-scroll window and the helper that keeps the window's stored position on screen.
 * placeOnScreen is checked as a plain function against a table of stored points. The dialog tests
 * share the song view fixture, and the dialog is created on first use from the fixture's options
 * and view, so a test can choose to open it before or after a song is set. The tests check that
 * the tempo, slider, tempo spin box and time field follow each other and the view. They also check
 * that keys start, stop and close scrolling, and that saving writes the playing time into the song
 * file.
 */
#include "ui/AutoScrollDlg.h"
#include "ui/ScrollSpeed.h"
#include "ui/SongViewFixture.h"
#include "ui/WindowPlacement.h"

#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QSignalSpy>
#include <QTest>

TEST(AutoScrollPlacement, StoredPositionsStayOnTheScreen)
{
    // With a 1920x1080 screen and a 300x120 window, the largest top-left corner that keeps the
    // window on screen is (1620, 960).
    const QRect screen(0, 0, 1920, 1080);
    const QSize window(300, 120);
    // For example, x 1800 is past 1620 and is pulled back to 1620, and y 1050 becomes 960; both
    // count as moved. Per the table, a point with a negative coordinate goes to the corner without
    // counting as moved.
    struct Case { QPoint stored; QPoint placed; bool moved; } cases[] = {
        {{100, 200}, {100, 200}, false},
        {{1800, 200}, {1620, 200}, true},     // in from the right edge
        {{100, 1050}, {100, 960}, true},      // and from the bottom
        {{-1, -1}, {0, 0}, false},            // never stored
        {{500, -20}, {0, 0}, false},
    };
    for (const Case &c : cases) {
        bool moved = false;
        EXPECT_EQ(placeOnScreen(c.stored, window, screen, &moved), c.placed)
            << c.stored.x() << "," << c.stored.y();
        EXPECT_EQ(moved, c.moved);
    }
    // A window wider than the screen goes to the corner.
    EXPECT_EQ(placeOnScreen({10, 10}, QSize(2500, 100), screen), QPoint(0, 0));
}

class AutoScrollDlgTest : public SongViewTest
{
protected:
    // The dialog is created and shown once, and events are processed so its widgets are laid out
    // and visible before any key click; later calls return the same dialog.
    CAutoScrollDlg &dialog()
    {
        if (!m_dialog) {
            m_dialog = std::make_unique<CAutoScrollDlg>(options, view());
            m_dialog->show();
            QApplication::processEvents();
        }
        return *m_dialog;
    }

private:
    // As a member of the derived fixture, the dialog is destroyed before the base fixture that
    // owns the view it points to.
    std::unique_ptr<CAutoScrollDlg> m_dialog;
};

TEST_F(AutoScrollDlgTest, TempoAndTimeFollowEachOther)
{
    auto song = writeSong(QStringLiteral("long.cho"), longSongText(150));
    view().setSong(song.get());
    dialog().setTempo(100);
    // The expected text is the view's time for tempo 100, formatted by the fixture's timeText.
    EXPECT_EQ(dialog().timeText(), timeText(view().autoScrollTimeForTempo(100)));
    EXPECT_EQ(dialog().slider()->value(), 100);

    dialog().timeEdit()->clear();
    QTest::keyClicks(dialog().timeEdit(), QStringLiteral("3:05"));
    // Typing "3:05" means 185 seconds; the view converts that to a tempo, and the expected value
    // is kept within 1 to 200.
    const int tempo = std::clamp(view().autoScrollTempoForTime(185), 1, 200);
    EXPECT_EQ(dialog().tempo(), tempo);
    EXPECT_EQ(dialog().tempoEdit()->value(), tempo);
    EXPECT_EQ(dialog().timeText(), QStringLiteral("3:05")) << "the typed time stays as typed";

    // Moving the slider sets the tempo, stores it in the options, updates the spin box and
    // rewrites the time field from the new tempo.
    dialog().slider()->setValue(150);
    EXPECT_EQ(dialog().tempo(), 150);
    EXPECT_EQ(options.autoscrolltempo, 150);
    EXPECT_EQ(dialog().tempoEdit()->value(), 150);
    EXPECT_EQ(dialog().timeText(), timeText(view().autoScrollTimeForTempo(150)));
}

TEST_F(AutoScrollDlgTest, ANewSongBringsItsTempo)
{
    // The song's tempo directive of 120 replaces the 40 set before, as soon as the view gets the
    // song.
    auto song = writeSong(QStringLiteral("tempo.cho"), longSongText(50, QStringLiteral("{tempo: 120}\n")));
    dialog().setTempo(40);
    view().setSong(song.get());
    EXPECT_EQ(dialog().tempo(), 120);
    EXPECT_EQ(dialog().slider()->value(), 120);
    EXPECT_EQ(dialog().timeText(), timeText(view().autoScrollTimeForTempo(120)));
}

TEST_F(AutoScrollDlgTest, EnterTogglesStartAndStopAndF5Closes)
{
    auto song = writeSong(QStringLiteral("long.cho"), longSongText(150));
    view().setSong(song.get());
    // Return starts scrolling and Space stops it; both keys are sent to the slider.
    QTest::keyClick(dialog().slider(), Qt::Key_Return);
    EXPECT_TRUE(view().isAutoScrolling());
    EXPECT_TRUE(dialog().isStopShown());
    QTest::keyClick(dialog().slider(), Qt::Key_Space);
    EXPECT_FALSE(view().isAutoScrolling());
    EXPECT_FALSE(dialog().isStopShown());

    QTest::keyClick(dialog().slider(), Qt::Key_Return);
    view().stopAutoScroll();   // the tool bar's pause: the window shows Start again
    EXPECT_FALSE(dialog().isStopShown());

    dialog().start();
    // A plain F5 hides the window and also stops the running scroll.
    QTest::keyClick(dialog().slider(), Qt::Key_F5);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_FALSE(view().isAutoScrolling());
}

TEST_F(AutoScrollDlgTest, SaveStoresThePlayingTimeInTheSong)
{
    auto song = writeSong(QStringLiteral("save.cho"), longSongText(10));
    view().setSong(song.get());
    // setTime(185) must show 3:05, which is 3 × 60 + 5 seconds.
    dialog().setTime(185);
    EXPECT_EQ(dialog().timeText(), QStringLiteral("3:05"));
    // The spy counts timeSaved signals from here on.
    QSignalSpy saved(&dialog(), &CAutoScrollDlg::timeSaved);
    ASSERT_TRUE(dialog().saveTime());
    EXPECT_EQ(saved.count(), 1);
    // Reading the file again checks what was written to disk, not the song in memory.
    CSong fromFile(song->getPath(), options);
    EXPECT_EQ(fromFile.getDuration(), 185);

    // Text with no time makes saveTime() return false, and the file keeps 185.
    dialog().timeEdit()->setText(QStringLiteral("abc"));
    EXPECT_FALSE(dialog().saveTime()) << "no time in the field";
    EXPECT_EQ(CSong(song->getPath(), options).getDuration(), 185);
    EXPECT_TRUE(fromFile.getText().contains(QStringLiteral("Walking down the"))) << "nothing else lost";
}

// A song's own playing time or tempo sets the first pace; a tempo the user
// picks in the window while scrolling must change the speed at once.
TEST_F(AutoScrollDlgTest, ATempoPickedWhileScrollingOverridesTheSongsOwnPace)
{
    // One song sets its pace by a playing time and the other by a tempo; both must give way to the
    // slider.
    const struct { const char *name; QString head; } songs[] = {
        {"time.cho", QStringLiteral("{time: 5:00}\n")},
        {"tempo.cho", QStringLiteral("{tempo: 60}\n")},
    };
    dialog();   // open before the songs, as the main window has it
    for (const auto &s : songs) {
        // Failures are labelled with the song's file name.
        SCOPED_TRACE(s.name);
        auto song = writeSong(QString::fromLatin1(s.name), longSongText(150, s.head));
        view().setSong(song.get());
        dialog().start();
        ASSERT_TRUE(view().isAutoScrolling());
        // This is the song's own pace; it must be positive to be compared again after the stop.
        const double ownSpeed = view().computeSpeed();
        ASSERT_GT(ownSpeed, 0);
        // The slider is moved while scrolling runs, so the new tempo must reach the running view.
        dialog().slider()->setValue(200);
        // Tempo 200 is a pixel a millisecond (whole seconds of scrolling).
        EXPECT_NEAR(view().computeSpeed(), 1.0, 0.05);
        dialog().stop();
        // Setting the same song again must bring back the pace the song sets.
        view().setSong(song.get());
        EXPECT_DOUBLE_EQ(view().computeSpeed(), ownSpeed) << "the song's own pace again";
    }
}

TEST_F(AutoScrollDlgTest, OnlyAPlainF5ClosesTheWindow)
{
    auto song = writeSong(QStringLiteral("long.cho"), longSongText(150));
    view().setSong(song.get());
    dialog().start();
    // Ctrl+F5 and Shift+F5 must leave both the window and the scrolling as they are.
    for (const Qt::KeyboardModifier modifier : {Qt::ControlModifier, Qt::ShiftModifier}) {
        QTest::keyClick(dialog().slider(), Qt::Key_F5, modifier);
        EXPECT_TRUE(dialog().isVisible()) << modifier;
        EXPECT_TRUE(view().isAutoScrolling()) << modifier;
    }
}

TEST_F(AutoScrollDlgTest, ATimeFieldWithoutATimeKeepsTheTempo)
{
    auto song = writeSong(QStringLiteral("long.cho"), longSongText(150));
    view().setSong(song.get());
    dialog().setTempo(120);
    dialog().start();
    // An empty field, a lone colon, a zero time and letters: none of them is a usable playing
    // time.
    for (const QString &text : {QString(), QStringLiteral(":"), QStringLiteral("0:00"),
                                QStringLiteral("abc")}) {
        // The user's last key leaves `text` in the field.
        dialog().timeEdit()->setText(text + u'5');
        // The cursor goes to the end without selecting, so Backspace removes only the added 5 and
        // the change comes from a real key.
        dialog().timeEdit()->end(false);
        QTest::keyClick(dialog().timeEdit(), Qt::Key_Backspace);
        ASSERT_EQ(dialog().timeText(), text);
        // Neither the dialog nor the view may take a tempo from such text.
        EXPECT_EQ(dialog().tempo(), 120) << qPrintable(text);
        EXPECT_EQ(view().tempo(), 120) << qPrintable(text);
    }
}

TEST_F(AutoScrollDlgTest, ANewSongWithAPlayingTimeShowsThatTime)
{
    auto song = writeSong(QStringLiteral("time.cho"), longSongText(150, QStringLiteral("{time: 5:00}\n")));
    dialog().setTempo(40);
    view().setSong(song.get());
    // A song with a playing time shows that time, and its tempo comes from the view rather than
    // the 40 set before.
    EXPECT_EQ(dialog().timeText(), QStringLiteral("5:00"));
    EXPECT_EQ(dialog().tempo(), view().tempo());
    EXPECT_EQ(dialog().slider()->value(), view().tempo());
}

TEST_F(AutoScrollDlgTest, ScrollingStartedElsewhereShowsStop)
{
    auto song = writeSong(QStringLiteral("long.cho"), longSongText(150));
    view().setSong(song.get());
    // The dialog exists before scrolling starts elsewhere, so it must follow the view's state
    // change.
    dialog();
    view().startAutoScroll();   // the tool bar's Start
    EXPECT_TRUE(dialog().isStopShown());
    QTest::keyClick(dialog().slider(), Qt::Key_Space);
    EXPECT_FALSE(view().isAutoScrolling()) << "Space stops what is running";
}
