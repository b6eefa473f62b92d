#include "ui/commands/ExportArea.h"

#include "CommandIds.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "render/HTMLSongWriter.h"
#include "render/HtmlChordPictures.h"
#include "render/HtmlPage.h"
#include "settings/Options.h"
#include "song/Song.h"
#include "ui/CommandRouter.h"
#include "ui/SongListDlg.h"
#include "ui/SongViewDlg.h"
#include "ui/commands/CommandContext.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QSet>
#include <QUrl>

namespace {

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
    router.add(ID_EXPORT_HTML, {.run = [this](int) { exportHtml(); }});
}

void CExportArea::exportHtml()
{
    COptions &options = m_context.options();
    const QString folder = QFileDialog::getExistingDirectory(m_context.mainWindow(), tr("Export HTML to Folder"),
                                                             options.exportdir, QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    options.exportdir = folder;
    const QList<CSong *> chosen = m_context.songList()->getSelectedSongs();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString lastPage;
    const int written = writePages(chosen, folder, &lastPage);
    QApplication::restoreOverrideCursor();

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
        if (m_fingeringSteps)
            shown.fingeringSteps = m_fingeringSteps(song);
        CHTMLSongWriter writer(m_context.options(), m_instruments, m_chords, *song, folder, shown);
        writer.setPageName(uniquePageName(CHTMLSongWriter::pageNameFor(*song), &taken));
        writer.setChordPictures(&pictures);
        if (writer.write()) {
            ++written;
            *lastPage = writer.getPagePath();
        }
    }
    return written;
}
