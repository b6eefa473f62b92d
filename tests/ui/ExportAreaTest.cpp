/*
 * Drives the main window's Export HTML command over real song files and checks the pages written,
 * the messages shown and the page handed to the browser. Each test fills the song folder and calls
 * start() from MainWindowTest. It then calls exportHtml, which queues a zero-delay timer before
 * running the command, so the modal folder dialog the command opens is answered from inside that
 * dialog's own event loop. RecordingUserPrompt stands in for message boxes and keeps their texts
 * and icons. UrlRecorder takes file URLs in place of a real browser.
 */
#include "CommandIds.h"
#include "MainWindowFixture.h"
#include "platform/UserPrompt.h"
#include "ui/SongViewDlg.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QRegularExpression>
#include <QFileDialog>
#include <QFileInfo>
#include <QTableView>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

// QDesktopServices calls the handler's method by its name, so open has to be a slot, and the class
// needs Q_OBJECT for that.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};

// The main window over a song folder, with Export HTML's folder dialog
// answered by the test.
class ExportAreaTest : public MainWindowTest
{
protected:
    // The export folder starts at the home folder, so when a test later finds options.exportdir
    // equal to out(), that proves the folder chosen in the dialog was stored.
    ExportAreaTest()
    {
        options.exportdir = home.path();
        QDir().mkpath(out());
    }

    QString out() const { return home.filePath("Export"); }

    // Runs Export HTML, choosing `folder` in its dialog (none: Cancel).
    void exportHtml(const QString &folder)
    {
        // The timer only gets to run once the command's modal dialog is spinning its event loop,
        // so activeModalWidget is the folder dialog by then; if no dialog is open the lambda does
        // nothing.
        QTimer::singleShot(0, [folder] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // An empty folder stands for Cancel: reject leaves options.exportdir untouched, as the
            // end of the first test checks.
            if (folder.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->setDirectory(folder);
            // Accepting after setDirectory makes that directory the dialog's answer.
            static_cast<QDialog *>(dialog)->accept();
        });
        window->onCommand(ID_EXPORT_HTML);
    }

    RecordingUserPrompt prompt;
};

} // namespace

TEST_F(ExportAreaTest, OneSongIsExportedAndOpenedOnOk)
{
    home.writeFile("Songs/Tune.pro", "{title: Tune}\n[C]Hello\n");
    start();
    window->songList()->showSong(0);
    QCoreApplication::processEvents();

    UrlRecorder recorder;
    // The handler is removed right after the export, so no later file URL reaches a recorder that
    // has gone out of scope.
    QDesktopServices::setUrlHandler("file", &recorder, "open");
    // The single-song export shows one message, answered Ok here; after it, the page's URL is
    // expected at the recorder.
    prompt.answers = {UserPrompt::Answer::Ok};
    exportHtml(out());
    QDesktopServices::unsetUrlHandler("file");

    const QString page = out() + "/Tune.html";
    EXPECT_TRUE(QFileInfo::exists(page));
    EXPECT_EQ(options.exportdir, out());
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_EQ(prompt.texts[0], "Song exported as\n" + page + "\nSong will be shown in default browser.");
    ASSERT_EQ(recorder.urls.size(), 1);
    EXPECT_EQ(recorder.urls[0], QUrl::fromLocalFile(page));

    // Cancel in the folder dialog: nothing is written, the folder stays.
    QFile::remove(page);
    // Cancel is given here after the page was removed, so a page that exists afterwards could only
    // come from this run.
    exportHtml(QString());
    EXPECT_FALSE(QFileInfo::exists(page));
    EXPECT_EQ(options.exportdir, out());
}

TEST_F(ExportAreaTest, SeveralSongsAreCountedWithoutThePdf)
{
    // Both songs have the same title and subtitle, so their page names collide and the second page
    // takes the _2 suffix.
    home.writeFile("Songs/A.pro", "{title: Same}\n{st: Sub}\nLa\n");
    home.writeFile("Songs/B.pro", "{title: Same}\n{st: Sub}\nLi\n");
    home.writeFile("Songs/Scan.pdf", "%PDF-1.4\n");
    start();
    // The PDF is listed and selected along with the songs, giving three rows, but the message
    // counts only the two songs that were exported.
    window->songList()->listView()->selectAll();
    ASSERT_EQ(window->songList()->getSelectedSongs().size(), 3);

    exportHtml(out());
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_EQ(prompt.texts[0], "2 songs exported to directory\n" + out());
    EXPECT_EQ(prompt.icons[0], UserPrompt::Icon::Information);
    // Songs of one title keep a page each.
    EXPECT_EQ(filesBelow(out()), QStringList({out() + "/Same_-_Sub.html", out() + "/Same_-_Sub_2.html"}));
}

// Guards against every chosen song taking the transposition the view shows
// for its own song.
TEST_F(ExportAreaTest, OnlyTheShownSongIsTransposedAsTheViewShowsIt)
{
    home.writeFile("Songs/A.pro", "{title: A}\n[C]La\n");
    home.writeFile("Songs/B.pro", "{title: B}\n[C]Li\n");
    start();
    window->songList()->showSong(0);
    window->songList()->listView()->selectAll();
    QCoreApplication::processEvents();
    ASSERT_NE(window->songView()->currentSong(), nullptr);
    const QString shown = window->songView()->currentSong()->getTitle();
    // Two semitones up turns the shown song's C into D; the other song has to keep its C.
    window->songView()->setTransposition(2);

    exportHtml(out());
    // Which song the view shows depends on the list's first row, so the test picks the other title
    // from that instead of fixing it.
    const QString other = shown == "A" ? "B" : "A";
    // The name, linked to its diagram when there is a fingering for it.
    const auto chordCell = [](const QString &name) {
        // The optional groups allow any attributes on the link, so only the chord's name decides
        // the match.
        return QRegularExpression("<td class=\"chord\">(<a [^>]*>)?" + name + "(</a>)?</td>");
    };
    EXPECT_TRUE(QString::fromUtf8(readAll(out() + "/" + shown + ".html")).contains(chordCell("D")));
    EXPECT_TRUE(QString::fromUtf8(readAll(out() + "/" + other + ".html")).contains(chordCell("C")));
}

#include "ExportAreaTest.moc"
