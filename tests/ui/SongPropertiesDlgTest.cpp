/*
 * Tests the song properties dialog, which shows a song's category (its subfolder under the song
 * directory), its file path and its modification time, and moves the file when OK is pressed with
 * another category. The fixture writes three songs into the test home, two in subfolders and one
 * directly in the song directory, and refreshes the collection so each test starts from that
 * layout. Tests find songs by title and subtitle, set the category combo's edit text directly, and
 * then check the dialog's result, the song's path and the file on disk. The last test goes through
 * the song list pane's Properties command to check that the pane and the options follow the move.
 */
#include "collection/Songs.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"
#include "support/TestHome.h"
#include "ui/SongListCommands.h"
#include "ui/SongListDlg.h"
#include "ui/SongPropertiesDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTimer>

class SongPropertiesDlgTest : public HomeTest
{
protected:
    SongPropertiesDlgTest()
    {
        // The song directory must be set before refresh() so the collection scans the files
        // written below.
        options.sourcedir = home.filePath("Songs");
        home.writeFile("Songs/Rock/Tune.pro", "{title: Tune}\r\n{subtitle: Live}\r\n");
        home.writeFile("Songs/Jazz/Other.pro", "{title: Other}\r\n");
        home.writeFile("Songs/Top.pro", "{title: Top}\r\n");
        // Every lookup through song() depends on this refresh having read the three files.
        songs.refresh();
    }

    CSong &song(const QString &title)
    {
        // Only Tune has a subtitle, so the lookup pairs "Tune" with "Live" and every other title
        // with an empty subtitle; for example, song("Top") searches for ("Top", "").
        return songs.getSong(songs.indexOfTitleSubtitle(title, title == "Tune" ? "Live" : ""));
    }

    // Runs the dialog for the song with `text` typed as its category, pressing OK.
    int pressOk(CSong &target, const QString &text)
    {
        CSongPropertiesDlg dialog(target, songs);
        dialog.categoryCombo()->setEditText(text);
        // exec() runs its own event loop, so accept() is queued on a zero timer that fires only
        // once that loop runs; the table below expects Rejected when the typed category is the
        // current one.
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.accept(); });
        return dialog.exec();
    }

    // options is declared before songs because songs is built from it, and members are initialised
    // in declaration order.
    COptions options;
    CSongs songs{options};
};

TEST_F(SongPropertiesDlgTest, ShowsCategoryPathAndTime)
{
    QFile file(home.filePath("Songs/Rock/Tune.pro"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime when(QDate(2021, 3, 4), QTime(17, 5));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    file.close();
    CSongPropertiesDlg dialog(song("Tune"), songs);
    EXPECT_EQ(dialog.categoryCombo()->currentText(), "Rock");
    // Only subfolders are offered as categories, and Top.pro at the root adds none.
    EXPECT_EQ(dialog.categoryCombo()->count(), 2); // Jazz, Rock
    EXPECT_EQ(dialog.filePath(), home.filePath("Songs/Rock/Tune.pro"));
    const QLocale locale = QLocale::system();
    // The expected text is built from the system locale's short date and short time joined by a
    // space, so the check holds in any locale.
    EXPECT_EQ(dialog.lastModified(), locale.toString(when.date(), QLocale::ShortFormat) + " "
                                         + locale.toString(when.time(), QLocale::ShortFormat));

    CSongPropertiesDlg top(song("Top"), songs);
    // A song directly in the song directory has an empty category.
    EXPECT_EQ(top.categoryCombo()->currentText(), "");
}

TEST_F(SongPropertiesDlgTest, OkMovesTheSongWhereTheCategorySays)
{
    // The cases run in order on one file: Tune goes Rock (unchanged, so Rejected), then rock, New
    // Folder, Jazz and back to the root. "rock" differs from "Rock" only in case and still counts
    // as a move. A moved file is named "Title - Subtitle.pro".
    struct Case {
        QString typed;
        int result;
        QString path; // where Tune ends up
    } cases[] = {
        {"Rock", QDialog::Rejected, "Songs/Rock/Tune.pro"},
        {"rock", QDialog::Accepted, "Songs/rock/Tune - Live.pro"},
        {"New Folder", QDialog::Accepted, "Songs/New Folder/Tune - Live.pro"},
        {"Jazz", QDialog::Accepted, "Songs/Jazz/Tune - Live.pro"},
        {"", QDialog::Accepted, "Songs/Tune - Live.pro"},
    };
    for (const Case &c : cases) {
        CSong &tune = song("Tune");
        const int result = pressOk(tune, c.typed);
        EXPECT_EQ(result, c.result) << c.typed.toStdString();
        EXPECT_EQ(tune.getPath(), home.filePath(c.path)) << c.typed.toStdString();
        EXPECT_TRUE(QFile::exists(home.filePath(c.path))) << c.typed.toStdString();
        // The refresh re-reads the moved file, so song("Tune") in the next round finds it at its
        // new path.
        songs.refresh();
    }
}

TEST_F(SongPropertiesDlgTest, NamesOutsideTheSongDirectoryAreRefused)
{
    // Each refused name is expected to leave one text here, which the count below checks.
    RecordingUserPrompt prompt;
    // These names hold a parent reference, the directory itself, or a separator of either kind.
    for (const QString &typed : {QString("../Escape"), QString(".."), QString("a/b"), QString("a\\b"), QString(".")}) {
        CSong &tune = song("Tune");
        CSongPropertiesDlg dialog(tune, songs);
        dialog.categoryCombo()->setEditText(typed);
        // accept() is called without exec(), so result() shows what accept left behind.
        dialog.accept();
        // Refused with a message; the dialog stays open and nothing moves.
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << typed.toStdString();
        EXPECT_EQ(tune.getPath(), home.filePath("Songs/Rock/Tune.pro"));
    }
    // One message for each of the five names.
    EXPECT_EQ(prompt.texts.size(), 5);
    // Nothing is created beside the song directory.
    EXPECT_FALSE(QDir(home.filePath("Escape")).exists());
}

TEST_F(SongPropertiesDlgTest, PaneRefillsAfterAMove)
{
    CSongListDlg pane(songs, options);
    // The first refresh fills the pane with all songs; the second, after the category is set to
    // Rock, narrows it to Tune, the only song in Rock.
    pane.refresh();
    options.cursongcategory = "Rock";
    pane.refresh();
    ASSERT_EQ(pane.getSelectedSong()->getTitle(), "Tune");
    // The Properties command opens the dialog modally, so this timer finds it as the active modal
    // widget once its loop runs, then types Ballads and accepts.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<CSongPropertiesDlg *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->categoryCombo()->setEditText("Ballads");
        dialog->accept();
    });
    pane.commands().onCommand(CSongListCommands::PropertiesCommand);
    EXPECT_TRUE(QFile::exists(home.filePath("Songs/Ballads/Tune - Live.pro")));
    // The current-song path in the options follows the file to its new place.
    EXPECT_EQ(options.cursongpath, home.filePath("Songs/Ballads/Tune - Live.pro"));
    // Rock is empty now: the list falls back to all songs.
    EXPECT_EQ(pane.filterCombo()->currentIndex(), 0);
}
