/*
 * Creates, imports and mails songs for the main window. New, New From Clipboard and a single
 * imported file all end in a saved CSong, which editStoredSong makes current and opens on the Edit
 * page one event-loop turn later. Palm databases and dropped files go into the collection through
 * their own import calls, and the list is then refreshed. An event filter on the window accepts
 * drags that hold local files, and a clipboard watcher keeps New From Clipboard's enabled state
 * current.
 */
#include "ui/commands/ImportArea.h"

#include "CommandIds.h"
#include "collection/SongImport.h"
#include "collection/SongMail.h"
#include "collection/Songs.h"
#include "formats/TextFile.h"
#include "platform/MailHandOver.h"
#include "platform/Paths.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"
#include "song/Song.h"
#include "song/TabConversion.h"
#include "ui/CommandRouter.h"
#include "ui/FileDialogFilters.h"
#include "ui/NewSongDlg.h"
#include "ui/SongListDlg.h"
#include "ui/commands/CommandContext.h"
#include "ui/playlists/PlayListDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int stringChordProFilter = 162;
constexpr int stringTabFilter = 163;
constexpr int stringTextFilter = 164;
constexpr int stringPdfFilter = 175;
constexpr int stringConvertChordLines = 40501;

QStringList localFiles(const QMimeData *data)
{
    QStringList paths;
    // Only local file URLs count, so a drag of web links gives an empty list and is not taken.
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

// The text's length as the editor shows it, with LF line breaks.
qsizetype editorLength(const QString &text)
{
    // For example, "a\r\nb" has 4 characters and one CRLF, so the editor shows 3.
    return text.size() - text.count(QStringLiteral("\r\n"));
}

} // namespace

CImportArea::CImportArea(CCommandContext &context, CCommandRouter &router, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_options(context.options())
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const auto clipboardChanged = [this, clipboard] {
        const QMimeData *data = clipboard->mimeData();
        m_clipboardHasText = data && data->hasText();
    };
    connect(clipboard, &QClipboard::dataChanged, this, clipboardChanged);
    // This runs once at start, since dataChanged reports only later changes of the clipboard.
    clipboardChanged();

    router.add(ID_FILE_NEW, {.run = [this](int) { newSong(); }});
    router.add(ID_NEW_FROM_CLIPBOARD,
               {.run = [this](int) { newFromClipboard(); }, .enabled = [this](int) { return m_clipboardHasText; }});
    router.add(ID_IMPORT, {.run = [this](int) { importFile(); }});
    router.add(ID_SAMPLE_SONG, {.run = [this](int) { sampleSong(); }});
    // Both mail commands run the same handler, which decides what to send by the page shown.
    router.add(ID_EMAIL_SONGS, {.run = [this](int) { sendByEmail(); }});
    router.add(ID_EMAIL_PLAYLIST, {.run = [this](int) { sendByEmail(); }});

    QWidget *window = m_context.mainWindow();
    window->setAcceptDrops(true);
    // The filter sees the window's drag and drop events before the window does.
    window->installEventFilter(this);

    // A newcomer's empty collection starts with a song to look at.
    if (m_options.firstStart && m_context.songs().getCount() == 0)
        QTimer::singleShot(0, this, [this] { m_context.onCommand(ID_SAMPLE_SONG); });
}

bool CImportArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_context.mainWindow())
        return false;
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        auto *drag = static_cast<QDropEvent *>(event);
        // A drag without a local file is not accepted here and passes on to the window.
        if (localFiles(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList paths = localFiles(drop->mimeData());
        if (paths.isEmpty())
            return false;
        drop->acceptProposedAction();
        // After the drag has ended: the drop may ask questions.
        QTimer::singleShot(0, this, [this, paths] { dropFiles(paths); });
        return true;
    }
    return false;
}

void CImportArea::dropFiles(const QStringList &paths)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // importDroppedFiles does the storing, and the list is refreshed unless the result reports
    // stoppedInside.
    const DropResult result = importDroppedFiles(paths, m_options);
    QApplication::restoreOverrideCursor();
    if (!result.stoppedInside)
        m_context.refreshSongList();
}

// ---- new songs ------------------------------------------------------------------

void CImportArea::newSong()
{
    // The song being edited is saved first, and a false return cancels the new song before any
    // dialog opens.
    if (!m_context.saveEditedSong())
        return;
    CNewSongDlg dialog(m_context.mainWindow());
    if (dialog.exec() != QDialog::Accepted)
        return;
    CSong song(m_options);
    song.setText(newSongText(dialog.title(), dialog.subtitle()));
    song.changeCategory(m_options.cursongcategory);
    // A song that fails to save is dropped here and never reaches the list.
    if (!song.save())
        return;
    // The caret waits after the subtitle line for the first verse.
    m_options.editorCaretStart = int(editorLength(song.getText()));
    editStoredSong(song);
}

void CImportArea::newFromClipboard()
{
    if (!m_context.saveEditedSong())
        return;
    const QString text = QGuiApplication::clipboard()->text();
    // An empty clipboard text creates nothing, even when the command was enabled.
    if (text.isEmpty())
        return;
    CSong song(m_options);
    // Line ends are made uniform before the chord check and before saving.
    song.setText(normalizeLineEnds(text));
    offerChordConversion(song);
    song.changeCategory(m_options.cursongcategory);
    if (!song.save())
        return;
    editStoredSong(song);
}

void CImportArea::editStoredSong(const CSong &song)
{
    m_options.cursongpath = song.getPath();
    m_context.refreshSongList();
    // After the list's selection has brought the song into the editor.
    QTimer::singleShot(0, this, [this] { m_context.onCommand(ID_PAGE_EDIT); });
}

void CImportArea::offerChordConversion(CSong &song)
{
    if (!looksLikeChordsOverLyrics(song.getText()))
        return;
    if (showMessage(loadString(stringConvertChordLines), UserPrompt::Icon::Question, UserPrompt::Buttons::YesNo)
        == UserPrompt::Answer::Yes)
        song.setText(normalizeLineEnds(chordSheetToChordPro(song.getText())));
}

// ---- import -----------------------------------------------------------------------

void CImportArea::importFile()
{
    // The four filter strings are joined in the pipe-separated form that fileDialogFilters takes,
    // with a closing '|' to end the list.
    const QString pipeFilters = loadString(stringChordProFilter) + loadString(stringTabFilter)
                                + loadString(stringTextFilter) + loadString(stringPdfFilter) + u'|';
    QStringList filters = fileDialogFilters(pipeFilters);
    // Palm song databases are imported here too.
    filters.append(QStringLiteral("Palm Databases (*.pdb *.PDB)"));
    const QString path = QFileDialog::getOpenFileName(m_context.mainWindow(), QStringLiteral("Import"), QString(),
                                                      filters.join(QStringLiteral(";;")));
    if (path.isEmpty())
        return;
    // isPalmDatabasePath picks the route from the path alone, and any other file is read as one
    // song.
    if (isPalmDatabasePath(path))
        importPalmDatabase(path);
    else
        importSong(path);
}

void CImportArea::importPalmDatabase(const QString &path)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool imported = m_context.songs().importPalmDatabase(path, &m_options.cursongpath);
    QApplication::restoreOverrideCursor();
    if (!imported)
        return;
    m_options.cursongcategory.clear();
    m_context.refreshSongList();
}

void CImportArea::importSong(const QString &path)
{
    CSong song(m_options);
    QString reason;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool read = song.loadFromFile(path, &reason);
    QApplication::restoreOverrideCursor();
    if (!read) {
        showMessage(readErrorMessage(path, reason), UserPrompt::Icon::Error);
        return;
    }
    // A PDF skips conversion and the naming dialog: it becomes the current song and the View page
    // is shown.
    if (song.isPdf()) {
        m_options.cursongpath = song.getPath();
        m_context.refreshSongList();
        m_context.onCommand(ID_PAGE_VIEW);
        return;
    }
    offerChordConversion(song);
    song.changeCategory(m_options.cursongcategory);
    CNewSongDlg dialog(m_context.mainWindow());
    dialog.setTitle(song.getTitle());
    dialog.setSubtitle(song.getSubtitle());
    // Cancel or an empty title ends the import with nothing saved.
    if (dialog.exec() != QDialog::Accepted || dialog.title().isEmpty())
        return;
    // Only a changed name is written: the file's own directives stay as they were.
    if (dialog.subtitle() != song.getSubtitle())
        song.setSubtitle(dialog.subtitle());
    if (dialog.title() != song.getTitle())
        song.setTitle(dialog.title());
    song.changeCategory(m_options.cursongcategory);
    if (!song.save())
        return;
    editStoredSong(song);
}

void CImportArea::sampleSong()
{
    // The sample is a Palm database in the program's data folder, and a missing file does nothing.
    const QString path = programDataFolder(QCoreApplication::applicationDirPath()) + QStringLiteral("/Greensleeves.pdb");
    if (QFileInfo::exists(path))
        importPalmDatabase(path);
}

// ---- e-mail -------------------------------------------------------------------------

void CImportArea::sendByEmail()
{
    CPlayListDlg *playlists = m_context.playlistPane();
    // With the song list shown on a page other than Songs, the current playlist is mailed, and
    // nothing is sent if there is no current playlist. Otherwise the songs selected in the list
    // are mailed.
    if (m_context.isSongListShown() && !m_context.isSongsPageCurrent()) {
        if (const CPlayList *playlist = playlists->currentPlaylist())
            handOverMail(playlistMail(*playlist, m_context.songs()));
        return;
    }
    handOverMail(songsMail(m_context.songList()->getSelectedSongs()));
}
