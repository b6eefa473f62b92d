/*
 * Carries out Print and Print Preview. songsToPrint collects the selected songs from the playlist
 * pane or the song list. Each song gets its entry's key, or the view's transposition for the song
 * the view shows. printSongs draws those songs through a `CPrintJob` and then restores the shown
 * song's instrument. printShownPdf renders the PDF shown in the view one page at a time. Both
 * commands choose between the two paths by whether the view shows a PDF.
 */
#include "ui/commands/PrintArea.h"

#include "CommandIds.h"
#include "chords/Chords.h"
#include "chords/Instrument.h"
#include "render/PrintJob.h"
#include "settings/Options.h"
#include "song/Song.h"
#include "ui/CommandRouter.h"
#include "ui/SongListDlg.h"
#include "ui/SongViewDlg.h"
#include "ui/commands/CommandContext.h"
#include "ui/playlists/PlayListDlg.h"

#include <QApplication>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

CPrintArea::CPrintArea(CCommandContext &context, CCommandRouter &router, CInstruments &instruments, CChords &chords,
                       QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_instruments(instruments)
    , m_chords(chords)
{
    router.add(ID_FILE_PRINT, {.run = [this](int) { print(); }});
    router.add(ID_FILE_PRINT_PREVIEW, {.run = [this](int) { preview(); }});
}

std::vector<PrintSong> CPrintArea::songsToPrint() const
{
    CSongViewDlg *view = m_context.songView();
    // True when the list is shown but its Songs page is not current, meaning the Playlists page is
    // showing.
    const bool fromPlaylist = m_context.isSongListShown() && !m_context.isSongsPageCurrent();
    const QList<CSong *> selected =
        fromPlaylist ? m_context.playlistPane()->getSelectedSongs() : m_context.songList()->getSelectedSongs();
    // Keys are matched to songs by index; QStringList::value returns an empty string past the end,
    // so a missing key falls back to the song's own key.
    const QStringList entryKeys = fromPlaylist ? m_context.playlistPane()->selectedEntryKeys() : QStringList();
    std::vector<PrintSong> songs;
    for (qsizetype i = 0; i < selected.size(); ++i) {
        CSong *song = selected[i];
        // An entry's own key comes first; the view's transposition is that of its own song only.
        if (!entryKeys.value(i).isEmpty()) {
            songs.push_back(printSongInKey(*song, entryKeys.value(i)));
            continue;
        }
        PrintSong printed;
        printed.song = song;
        if (view->currentSong() == song) {
            QChar accidental;
            // Folds any transposition into 0..11: -3 gives -3, then 9, then 9; 14 gives 2, then
            // 14, then 2.
            printed.targetKey = ((view->getTransposition(&accidental) % 12) + 12) % 12;
            // An accidental that is neither 'b' nor '#' leaves both flags false.
            printed.flats = accidental == u'b';
            printed.sharps = accidental == u'#';
        }
        songs.push_back(printed);
    }
    return songs;
}

bool CPrintArea::printSongs(QPrinter &printer, const std::vector<PrintSong> &songs)
{
    QPainter dc;
    // If the painter cannot start, the job never runs and the instrument is left untouched.
    if (!dc.begin(&printer))
        return false;
    CPrintJob job(m_context.options(), m_instruments, m_chords);
    const bool printed = job.printAll(dc, printer, songs);
    dc.end();
    // The job made each song's instrument current; the shown song's comes back.
    const CSong *shown = m_context.songView()->currentSong();
    // With no song shown, empty instrument and tuning strings are passed.
    applySongInstrument(m_instruments, m_chords, shown ? shown->getInstrument() : QString(),
                        shown ? shown->getTuning() : QString());
    return printed;
}

bool CPrintArea::printShownPdf(QPrinter &printer)
{
    QPdfDocument *document = m_context.songView()->pdfDocument();
    QPainter dc;
    // Short-circuit: without a document the painter is never begun on the printer.
    if (!document || !dc.begin(&printer))
        return false;
    const QRect area(0, 0, printer.width(), printer.height());
    for (int page = 0; page < document->pageCount(); ++page) {
        // A new page is started before every page except the first; if it fails, the rest is
        // abandoned.
        if (page > 0 && !printer.newPage())
            return false;
        // Page sizes are in points (1/72 inch); at 600 dpi a 595×842 pt page becomes 4958×7017
        // device pixels, which is then shrunk to fit the area with its aspect ratio kept.
        QSize size = (document->pagePointSize(page) * printer.resolution() / 72.0).toSize();
        size.scale(area.size(), Qt::KeepAspectRatio);
        dc.drawImage(QRect(area.topLeft(), size), document->render(page, size));
    }
    return true;
}

void CPrintArea::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Melvane"));
    QPrintDialog dialog(&printer, m_context.mainWindow());
    // Only whole jobs can be requested: page ranges, selection and print-to-file are hidden.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The wait cursor stays on for the whole print and is restored whichever path ran.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A printer that fails aborts the job without a message.
    if (m_context.songView()->isPdfShown())
        printShownPdf(printer);
    else
        printSongs(printer, songsToPrint());
    QApplication::restoreOverrideCursor();
}

void CPrintArea::preview()
{
    QWidget *window = m_context.mainWindow();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Melvane"));
    // Collected once before the dialog, so every repaint the preview asks for prints the same
    // songs. The lambda captures locals by reference, which is valid because exec() blocks until
    // the dialog closes.
    const std::vector<PrintSong> songs = songsToPrint();
    const bool pdf = m_context.songView()->isPdfShown();
    QPrintPreviewDialog dialog(&printer);
    dialog.setWindowTitle(tr("Melvane Print Preview"));
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter *shown) {
        if (pdf)
            printShownPdf(*shown);
        else
            printSongs(*shown, songs);
    });
    // The preview takes the main window's place while it shows.
    window->hide();
    dialog.showMaximized();
    dialog.exec();
    window->show();
}
