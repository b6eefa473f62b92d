#include "ui/commands/PrintArea.h"

#include "CommandIds.h"
#include "chords/Chords.h"
#include "chords/Instrument.h"
#include "collection/Songs.h"
#include "playlists/PlayList.h"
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

std::vector<PrintSong> CPrintArea::playlistSongs() const
{
    std::vector<PrintSong> songs;
    const CPlayList *playlist = m_context.playlistPane()->currentPlaylist();
    for (int i = 0; playlist && i < playlist->entryCount(); ++i) {
        const CSong entry = playlist->getEntry(i);
        if (entry.isNote())
            continue;
        // An entry whose song is gone has nothing to print.
        if (const CSong *song = m_context.songs().findByTitleSubtitle(entry.getTitle(), entry.getSubtitle()))
            songs.push_back(printSongInKey(*song, entry.playlistKey()));
    }
    return songs;
}

std::vector<PrintSong> CPrintArea::songsToPrint() const
{
    if (m_context.isSongListShown() && !m_context.isSongsPageCurrent() && m_context.playlistPane())
        return playlistSongs();
    CSongViewDlg *view = m_context.songView();
    std::vector<PrintSong> songs;
    for (CSong *song : m_context.songList()->getSelectedSongs()) {
        PrintSong printed;
        printed.song = song;
        // The view's transposition is that of its own song only.
        if (view->currentSong() == song) {
            QChar accidental;
            printed.targetKey = ((view->getTransposition(&accidental) % 12) + 12) % 12;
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
    if (!dc.begin(&printer))
        return false;
    CPrintJob job(m_context.options(), m_instruments, m_chords);
    job.begin(dc, songs);
    const bool printed = job.printAll(dc, printer);
    dc.end();
    // The job made each song's instrument current; the shown song's comes back.
    const CSong *shown = m_context.songView()->currentSong();
    applySongInstrument(m_instruments, m_chords, shown ? shown->getInstrument() : QString(),
                        shown ? shown->getTuning() : QString());
    return printed;
}

bool CPrintArea::printShownPdf(QPrinter &printer)
{
    QPdfDocument *document = m_context.songView()->pdfDocument();
    QPainter dc;
    if (!document || !dc.begin(&printer))
        return false;
    const QRect area(0, 0, printer.width(), printer.height());
    for (int page = 0; page < document->pageCount(); ++page) {
        if (page > 0 && !printer.newPage())
            return false;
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
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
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
