/*
 * Tests the main window's print area on two songs in different keys. A modal print preview is
 * inspected by polling for it from a timer while the command blocks, which checks that the main
 * window hides during the preview and returns afterwards. A second test checks which key each
 * selected song is printed in when the view is transposed.
 */
#include "ui/commands/PrintArea.h"

#include "CommandIds.h"
#include "MainWindowFixture.h"
#include "render/PrintJob.h"
#include "ui/SongViewDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>

#include <functional>

namespace {

class PrintAreaTest : public MainWindowTest
{
protected:
    PrintAreaTest()
    {
        addSong("first.pro", "{title: First}\n{key: G}\n[G]One [D]two\n");
        addSong("second.pro", "{title: Second}\n{key: C}\n[C]Three [F]four\n");
    }

    CPrintArea &printArea() const
    {
        // The print area is found as a child of the window. A missing one is recorded as a test
        // failure.
        auto *area = window->findChild<CPrintArea *>();
        EXPECT_NE(area, nullptr);
        return *area;
    }

    // Runs `command`, which opens a modal print preview, and calls `inspect`
    // with the preview once it shows; the preview is closed after, or when
    // it does not show within a few seconds, so the test never hangs.
    static void whilePreviewShows(const std::function<void()> &command,
                                  const std::function<void(QPrintPreviewDialog &)> &inspect)
    {
        // The poll runs every 20 ms inside the preview's modal event loop, because command() does
        // not return until the preview closes.
        bool seen = false;
        QElapsedTimer waited;
        waited.start();
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QPrintPreviewDialog *preview = nullptr;
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *dialog = qobject_cast<QPrintPreviewDialog *>(widget); dialog && dialog->isVisible())
                    preview = dialog;
            }
            if (preview && !seen) {
                seen = true;
                inspect(*preview);
            }
            // Rejecting the preview ends its modal loop, which lets command() return. The
            // five-second limit bounds how long a shown preview may stay open.
            if (preview && (seen || waited.elapsed() > 5000))
                preview->reject();
        });
        poll.start();
        command();
        poll.stop();
        EXPECT_TRUE(seen) << "the print preview did not show";
    }
};

} // namespace

TEST_F(PrintAreaTest, PrintPreviewTakesTheMainWindowsPlaceWhileItShows)
{
    CMelvaneDlg &w = start(QSize(700, 400));
    select("First");
    bool windowShown = true;
    int pages = 0;
    whilePreviewShows([&] { w.onCommand(ID_FILE_PRINT_PREVIEW); },
                      [&](QPrintPreviewDialog &preview) {
                          windowShown = w.isVisible();
                          auto *pagesShown = preview.findChild<QPrintPreviewWidget *>();
                          // Gives -1 when the preview holds no page widget, so the page check then
                          // fails.
                          pages = pagesShown ? pagesShown->pageCount() : -1;
                      });
    EXPECT_FALSE(windowShown) << "hidden while the preview shows";
    EXPECT_EQ(pages, 1) << "the selected song's page";
    EXPECT_TRUE(w.isVisible()) << "back after the preview";
}

TEST_F(PrintAreaTest, TheShownSongPrintsInTheViewsKeyAndTheOthersAsWritten)
{
    CMelvaneDlg &w = start(QSize(700, 400));
    select("First");
    // Only the view is transposed, by two semitones. The song file keeps its written key.
    w.songView()->setTransposition(2);
    settle();
    w.songList()->listView()->selectAll();
    settle();
    const std::vector<PrintSong> printed = printArea().songsToPrint();
    ASSERT_EQ(printed.size(), 2u);
    for (const PrintSong &song : printed) {
        SCOPED_TRACE(song.song->getTitle().toStdString());
        // The shown song takes the view's transposition of 2, and the other song prints as written
        // with 0. Neither song carries its own entry key.
        EXPECT_EQ(song.targetKey, song.song->getTitle() == "First" ? 2 : 0);
        EXPECT_TRUE(song.key.isEmpty());
    }
}
