/*
 * Registers Export and Export HTML and runs them on the songs the context reports as chosen,
 * skipping PDF songs in both. Export asks for a path for each song in a save dialog whose filter
 * and folder come from the options, and it stops at the first write that fails. Export HTML asks
 * for one folder and writes a page for each song through CHTMLSongWriter, with page names and
 * chord pictures shared across the songs. The number of pages written and the last page decide the
 * closing message.
 */
#include "ui/commands/ExportArea.h"

#include "CommandIds.h"
#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "platform/UserPrompt.h"
#include "render/HTMLSongWriter.h"
#include "render/HtmlChordPictures.h"
#include "render/HtmlPage.h"
#include "settings/Options.h"
#include "song/Song.h"
#include "ui/CommandRouter.h"
#include "ui/FileDialogFilters.h"
#include "ui/SongListDlg.h"
#include "ui/SongViewDlg.h"
#include "ui/commands/CommandContext.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

namespace {

constexpr int stringCantWriteFile = 2;
constexpr int stringSongExported = 169;
constexpr int stringSongsExported = 170;

} // namespace

CExportArea::CExportArea(CCommandContext &context, CCommandRouter &router, CInstruments &instruments,
                         CChords &chords, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_instruments(instruments)
    , m_chords(chords)
{
    // Export is enabled only while the context has a shown text song, yet the command works on the
    // chosen songs.
    router.add(ID_EXPORT, {.run = [this](int) { exportSongs(); },
                           .enabled = [this](int) { return m_context.shownTextSong() != nullptr; }});
    router.add(ID_EXPORT_HTML, {.run = [this](int) { exportHtml(); }});
}

void CExportArea::exportSongs()
{
    // A cancelled dialog skips only that song and the loop goes on with the next one, while the
    // first failed write ends the whole export.
    for (CSong *song : m_context.chosenSongs()) {
        if (song->isPdf())
            continue;
        const QString path = askExportPath(*song);
        if (path.isEmpty())
            continue;
        QString error;
        if (!song->exportTo(path, &error)) {
            // The songs after it would most likely fail the same way.
            showMessage(formatMessage(loadString(stringCantWriteFile), {path, error}), UserPrompt::Icon::Error);
            return;
        }
    }
}

QString CExportArea::askExportPath(const CSong &song)
{
    COptions &options = m_context.options();
    const QStringList filters = fileDialogFilters(QStringLiteral("Tab Files(*.tab)|*.tab|Text Files(*.txt)|*.txt||"));
    QFileDialog dialog(m_context.mainWindow(), tr("Export"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    // lastexportfilterindex is one-based with 0 for none: 2 picks the second filter, while 0 or an
    // index past the list falls back to the first filter.
    const QString chosenFilter = filters.value(options.lastexportfilterindex - 1, filters.first());
    dialog.selectNameFilter(chosenFilter);
    // The dialog adds the filter's extension to a name typed without one,
    // before it asks whether to replace an existing file.
    const auto followFilter = [&dialog](const QString &filter) { dialog.setDefaultSuffix(filterExtension(filter).mid(1)); };
    connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
    // The preselected filter was chosen before the connection existed, so its suffix is set
    // directly here.
    followFilter(chosenFilter);
    if (!options.exportdir.isEmpty())
        dialog.setDirectory(options.exportdir);
    dialog.selectFile(song.makeFileName(false));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString filter = dialog.selectedNameFilter();
    // indexOf gives -1 for a filter not in the list, which is stored as 0, so the next dialog
    // starts on the first filter.
    options.lastexportfilterindex = int(filters.indexOf(filter)) + 1;
    MV_TRACE("Filter index: %d, Filter %s", options.lastexportfilterindex, qPrintable(filter));
    QString path = dialog.selectedFiles().first();
    // A path that still has no suffix gets the chosen filter's whole extension, so the file is
    // written as the type the user picked.
    if (QFileInfo(path).suffix().isEmpty())
        path += filterExtension(filter);
    return path;
}

void CExportArea::exportHtml()
{
    COptions &options = m_context.options();
    const QString folder = QFileDialog::getExistingDirectory(m_context.mainWindow(), tr("Export HTML to Folder"),
                                                             options.exportdir, QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    // The folder becomes the export folder before anything is written, so it is kept even when no
    // page is written.
    options.exportdir = folder;
    const QList<CSong *> chosen = m_context.chosenSongs();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString lastPage;
    const int written = writePages(chosen, folder, &lastPage);
    QApplication::restoreOverrideCursor();

    // When one song is chosen and written, the user is offered its page, and OK opens it in the
    // browser. Several chosen songs give the number of pages written and the folder. A single
    // chosen song that produced no page gets no message.
    if (chosen.size() == 1 && written == 1) {
        if (showMessage(formatMessage(loadString(stringSongExported), {lastPage}), UserPrompt::Icon::Information,
                        UserPrompt::Buttons::OkCancel)
            == UserPrompt::Answer::Ok)
            QDesktopServices::openUrl(QUrl::fromLocalFile(lastPage));
    } else if (chosen.size() > 1) {
        showMessage(formatMessage(loadString(stringSongsExported), {QString::number(written), folder}),
                    UserPrompt::Icon::Information);
    }
}

int CExportArea::writePages(const QList<CSong *> &songs, const QString &folder, QString *lastPage)
{
    CSongViewDlg *view = m_context.songView();
    // Every page is drawn for the vertical logical DPI of the main window.
    const int dpi = m_context.mainWindow()->logicalDpiY();
    // Two songs of one title keep a page each, two fingerings of one chord
    // name a picture each.
    QSet<QString> taken;
    CHtmlChordPictures pictures;
    int written = 0;
    for (CSong *song : songs) {
        if (song->isPdf())
            continue;
        HtmlExportView shown;
        shown.dpi = dpi;
        // The view's transposition is that of its own song only.
        if (view->currentSong() == song)
            shown.transpose = view->getTransposition(&shown.accidental);
        // Without a source set through setFingeringSteps, shown.fingeringSteps stays as
        // HtmlExportView leaves it.
        if (m_fingeringSteps)
            shown.fingeringSteps = m_fingeringSteps(song);
        CHTMLSongWriter writer(m_context.options(), m_instruments, m_chords, *song, folder, shown);
        writer.setPageName(uniquePageName(CHTMLSongWriter::pageNameFor(*song), &taken));
        writer.setChordPictures(&pictures);
        // lastPage changes only on a successful write, so it ends as the path of the last page
        // written and stays untouched when no page is written.
        if (writer.write()) {
            ++written;
            *lastPage = writer.getPagePath();
        }
    }
    return written;
}
