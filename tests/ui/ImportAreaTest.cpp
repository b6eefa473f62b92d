#include "CommandIds.h"
#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "collection/Songs.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"
#include "song/Song.h"
#include "ui/MainWindowFixture.h"
#include "ui/MelvaneDlg.h"
#include "ui/NewSongDlg.h"
#include "ui/SongListDlg.h"
#include "ui/SongViewDlg.h"
#include "ui/editor/SongEditDlg.h"
#include "ui/editor/SongTextEdit.h"
#include "ui/playlists/PlayListDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

namespace {

using DialogAnswer = std::function<void(QWidget *)>;

// The main window over a song folder, with the modal dialogs of a command
// answered by the test, one answer per dialog in the order they open.
class ImportAreaTest : public MainWindowTest
{
protected:
    // The window goes first: closing it may still ask the recording prompt.
    ~ImportAreaTest() override { window.reset(); }

    void run(int command, QList<DialogAnswer> answers = {})
    {
        auto *timer = new QTimer;
        // Not a plain pointer: the next dialog may take the address of the last.
        QPointer<QWidget> answered;
        QObject::connect(timer, &QTimer::timeout, [timer, &answers, &answered] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || dialog == answered || answers.isEmpty())
                return;
            answered = dialog;
            answers.takeFirst()(dialog);
        });
        timer->start(5);
        window->onCommand(command);
        settle();
        delete timer;
        EXPECT_TRUE(answers.isEmpty()) << "a dialog did not open";
    }

    static DialogAnswer newSong(const QString &title, const QString &subtitle, bool ok = true)
    {
        return [=](QWidget *widget) {
            auto *dialog = qobject_cast<CNewSongDlg *>(widget);
            ASSERT_TRUE(dialog);
            dialog->setTitle(title);
            dialog->setSubtitle(subtitle);
            ok ? dialog->accept() : dialog->reject();
        };
    }

    static DialogAnswer chooseFile(const QString &path, int filterIndex = -1)
    {
        return [=](QWidget *widget) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            ASSERT_TRUE(dialog);
            if (filterIndex >= 0) {
                // As the user picks it: the dialog's type box tells it.
                auto *types = dialog->findChild<QComboBox *>("fileTypeCombo");
                ASSERT_TRUE(types);
                types->setCurrentIndex(filterIndex);
                emit types->activated(filterIndex);
                emit types->textActivated(types->currentText());
            }
            dialog->selectFile(path);
            static_cast<QDialog *>(dialog)->accept();
        };
    }

    // The files below the song folder, relative to it.
    QStringList stored() const
    {
        QStringList files;
        for (QDirIterator it(options.sourcedir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();)
            files << QDir(options.sourcedir).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    RecordingUserPrompt prompt;
};

} // namespace

TEST_F(ImportAreaTest, TheFirstStartOnAnEmptyFolderShowsTheSampleSong)
{
    options.firstStart = 1;
    start();
    ASSERT_EQ(stored(), QStringList{"Greensleeves - Traditional.pro"});
    ASSERT_TRUE(window->songView()->currentSong());
    EXPECT_EQ(window->songView()->currentSong()->getTitle(), "Greensleeves");
}

TEST_F(ImportAreaTest, ALaterStartOnAnEmptyFolderStaysEmpty)
{
    options.firstStart = 0;
    start();
    EXPECT_TRUE(stored().isEmpty());
}

// New with nothing typed stores the bare title lines and opens them in the
// editor with the caret after them, ready for the first verse.
TEST_F(ImportAreaTest, NewWithEmptyTitleAndSubtitleOpensTheEditorAtTheEnd)
{
    home.writeFile("Songs/Old.pro", "{title: Old}\nLa\n");
    start();
    run(ID_FILE_NEW, {newSong("", "")});
    ASSERT_EQ(stored().size(), 2);
    ASSERT_TRUE(QFileInfo(options.cursongpath).absolutePath() == options.sourcedir);
    EXPECT_EQ(readAll(options.cursongpath), "{title: }\n{subtitle: }\n");
    ASSERT_TRUE(window->songEditor()->isVisible());
    ASSERT_TRUE(window->songEditor()->song());
    EXPECT_EQ(window->songEditor()->song()->getPath(), options.cursongpath);
    CSongTextEdit *edit = window->songEditor()->textEdit();
    EXPECT_EQ(edit->toPlainText(), "{title: }\n{subtitle: }\n");
    EXPECT_EQ(edit->textCursor().position(), edit->toPlainText().size());

    // The first verse typed there is saved with the title lines.
    QTest::keyClicks(edit, "[G]La");
    window->updateCommandStates();
    window->onCommand(ID_FILE_SAVE);
    settle();
    EXPECT_EQ(readAll(options.cursongpath), "{title: }\n{subtitle: }\n[G]La");

    // Cancel stores nothing.
    run(ID_FILE_NEW, {newSong("Never", "", false)});
    EXPECT_EQ(stored().size(), 2);
}

TEST_F(ImportAreaTest, ImportAsksForTheNameAndStoresNothingOnCancel)
{
    const QString file = home.writeFile("In/song.cho", "{title: Imported}\n{st: Band}\n[G]La\n");
    start();
    run(ID_IMPORT, {chooseFile(file), newSong("Imported", "Band", false)});
    EXPECT_TRUE(stored().isEmpty());
    // An emptied title is a Cancel too.
    run(ID_IMPORT, {chooseFile(file), newSong("", "Band")});
    EXPECT_TRUE(stored().isEmpty());

    run(ID_IMPORT, {chooseFile(file), newSong("Renamed", "Band")});
    ASSERT_EQ(stored(), QStringList{"Renamed - Band.pro"});
    EXPECT_EQ(readAll(options.sourcedir + "/Renamed - Band.pro"), "{title: Renamed}\n{st: Band}\n[G]La\n");
    EXPECT_TRUE(window->songEditor()->isVisible());
    EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(ImportAreaTest, ImportTakesBookPdbAsAPalmDatabase)
{
    QDir().mkpath(home.filePath("In"));
    ASSERT_TRUE(QFile::copy(MELVANE_SAMPLE_SONG, home.filePath("In/BOOK.PDB")));
    options.cursongcategory = "Rock";
    start();
    run(ID_IMPORT, {chooseFile(home.filePath("In/BOOK.PDB"))});
    EXPECT_EQ(stored(), QStringList{"Greensleeves - Traditional.pro"});
    EXPECT_EQ(options.cursongcategory, "");
    EXPECT_TRUE(prompt.texts.isEmpty());
}

// Text copied from a song site arrives as ChordPro when the offer is taken.
TEST_F(ImportAreaTest, PastedChordLinesOverLyricsAreConvertedOnYes)
{
    start();
    QGuiApplication::clipboard()->setText("Am        F\nHello my old friend\n");
    settle();
    prompt.answers = {UserPrompt::Answer::Yes};
    run(ID_NEW_FROM_CLIPBOARD);
    ASSERT_EQ(prompt.texts.size(), 1);
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(readAll(options.cursongpath), "[Am]Hello my o[F]ld friend\n");
    EXPECT_TRUE(window->songEditor()->isVisible());

    // No: the text stays as it was pasted.
    prompt.answers = {UserPrompt::Answer::No};
    run(ID_NEW_FROM_CLIPBOARD);
    ASSERT_EQ(stored().size(), 2);
    EXPECT_EQ(readAll(options.cursongpath), "Am        F\nHello my old friend\n");
}

// A drop reaching a file from the song folder ends there; the files before
// it are stored.
TEST_F(ImportAreaTest, ADropStopsAtAFileFromInsideTheSongFolder)
{
    home.writeFile("Songs/Inside.pro", "{title: Inside}\n");
    const QString first = home.writeFile("In/First.pro", "{title: First}\nLa\n");
    const QString after = home.writeFile("In/After.pro", "{title: After}\n");
    start();

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(options.sourcedir + "/Inside.pro"),
                  QUrl::fromLocalFile(after)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    settle();
    EXPECT_EQ(stored(), (QStringList{"First.pro", "Inside.pro"}));
}

TEST_F(ImportAreaTest, ExportAddsTheChosenFiltersExtension)
{
    home.writeFile("Songs/Tune.pro", "{title: Tune}\n[C]Hello [G]world\n");
    const QString out = home.filePath("Out");
    QDir().mkpath(out);
    start();
    window->songList()->showSong(0);
    settle();

    run(ID_EXPORT, {chooseFile(out + "/Typed", 1)});
    EXPECT_EQ(readAll(out + "/Typed.txt"), "Tune\nHello world\n");
    EXPECT_EQ(options.lastexportfilterindex, 2);
    run(ID_EXPORT, {chooseFile(out + "/Typed", 0)});
    EXPECT_EQ(readAll(out + "/Typed.tab"), "Tune\nC     G\nHello world\n");
    EXPECT_EQ(options.lastexportfilterindex, 1);
}

// The mail program gets the playlist's name, every entry in the body and
// the files of the songs the collection has; a fake program records it.
TEST_F(ImportAreaTest, MailingAPlaylistAttachesOnlyTheFoundSongs)
{
    home.writeFile("Songs/Found.pro", "{title: Found}\n{st: Band}\nLa\n");
    home.writeFile("Songs/-Dash.pro", "{title: -Dash}\nLi\n");
    home.writeFile("Songs/Gig.lst", "Gig\r\nFound - Band\r\nGone - Nobody\r\n-Dash\r\n");
    const QString record = home.filePath("mail-arguments");
    const QString fake = home.writeFile("bin/xdg-email", ("#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + record + "'\n").toUtf8());
    QFile::setPermissions(fake, QFile::permissions(fake) | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", home.filePath("bin").toUtf8());
    options.curplaylist = "Gig";
    start();
    window->onCommand(ID_PAGE_PLAYLISTS);
    settle();
    run(ID_EMAIL_PLAYLIST);
    qputenv("PATH", path);

    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo(record).size() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QList<QByteArray> arguments = readAll(record).split('\0');
    arguments.removeLast();
    EXPECT_EQ(arguments, (QList<QByteArray>{"--utf8", "--subject", "Gig", "--body",
                                            "Found - Band\r\nGone - Nobody\r\n-Dash\r\n", "--attach",
                                            (options.sourcedir + "/Found.pro").toUtf8(), "--attach",
                                            (options.sourcedir + "/-Dash.pro").toUtf8()}));
}
