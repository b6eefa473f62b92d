/*
 * Maintenance operations on a CSong beyond plain text editing: the mark, tag removal, moving the
 * file between category folders, matching file name and title to each other, the trash, export and
 * tab conversion. Text changes go through setText; marking and renaming the title also call save()
 * at once, the others leave saving to the caller. Paths built from a category all pass through
 * categoryFolder, which keeps them to the song directory or one folder directly below it, and
 * firstFreePath picks the target name so a move or rename never replaces another file.
 * changeCategory and deleteFile tell the SongFileObserver what happened on disk.
 */
#include "song/Song.h"

#include "formats/TextFile.h"
#include "platform/SongFileObserver.h"
#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "platform/Trash.h"
#include "settings/Options.h"
#include "song/Directives.h"
#include "song/TabConversion.h"
#include "song/TextScan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The song list's pseudo categories; choosing either files a song at the top level.
const int stringAllSongs = 10;
const int stringUnfiled = 32873;

// Both the long and the short form count; a song with neither takes its title from its first line,
// which setMarked and renameTitleToFile take care not to disturb.
bool hasTitleDirective(const QString &text)
{
    return findDirective(text, u"title") >= 0 || findDirective(text, u"t") >= 0;
}

} // namespace

// ---- marks ----------------------------------------------------------------

bool CSong::marksInFile() const
{
    // A song without a path keeps its mark in m_marked even when markpersisted is set.
    return m_options->markpersisted != 0 && !m_path.isEmpty();
}

bool CSong::isMarked() const
{
    if (!marksInFile())
        return m_marked != 0;
    // Only a value of "true", in any case, counts; "false", an empty value or a missing directive
    // all read as unmarked.
    return !m_isPdf && getDirective(getText(), u"marked").compare(u"true", Qt::CaseInsensitive) == 0;
}

bool CSong::setMarked(bool marked)
{
    if (!marksInFile()) {
        m_marked = marked ? 1 : 0;
        return true;
    }
    if (m_isPdf) {
        MV_TRACE("Cannot store a mark in a pdf");
        return false;
    }
    const QString value = marked ? QStringLiteral("true") : QStringLiteral("false");
    // A false result here is handled by adding a new directive, the same pattern setKey uses.
    if (!setDirective(QStringLiteral("marked"), value)) {
        const QString text = getText();
        const QString directive = QStringLiteral("{marked: ") + value + u'}';
        // At the top only where a title directive names the song: otherwise
        // the first line is the title, and the mark would become it.
        setText(hasTitleDirective(text) ? directive + QStringLiteral("\r\n") + text
                                        : text + QStringLiteral("\r\n") + directive);
    }
    // The result is save's: after a failed write the text in memory already carries the mark.
    return save();
}

// ---- tags -----------------------------------------------------------------

bool CSong::removeTag(const QString &tag)
{
    if (m_isPdf) {
        MV_TRACE("Cannot tag pdfs");
        return false;
    }
    QString text = getText();
    const QStringView marker = u"{tag:";
    bool removed = false;
    // After a removal `at` stays put, so text that moved into that position is checked too;
    // otherwise the search resumes after the closing brace. Example: "{tag: Rock}" with tag "Rock"
    // trims " Rock" to "Rock" and loses braces and value. An unclosed "{tag:" ends the search.
    for (qsizetype at = text.indexOf(marker); at >= 0; at = text.indexOf(marker, at)) {
        const qsizetype close = text.indexOf(u'}', at + marker.size());
        if (close < 0)
            break;
        if (trimmed(QStringView(text).sliced(at + marker.size(), close - at - marker.size())) == tag) {
            text.remove(at, close + 1 - at);
            removed = true;
        } else {
            at = close + 1;
        }
    }
    // The tag may be written as a meta directive too; either form goes.
    for (qsizetype at = findMetaDirective(text, u"tag"); at >= 0;) {
        const DirectiveValue value = findMetaValue(text, u"tag", at);
        // A meta value without its closing mark is skipped, and the search goes on from its end.
        if (value.closed && trimmed(QStringView(text).sliced(value.start, value.end - value.start)) == tag) {
            text.remove(at, value.end + 1 - at);
            removed = true;
            at = findMetaDirective(text, u"tag", at);
        } else {
            at = findMetaDirective(text, u"tag", value.end);
        }
    }
    if (removed)
        setText(text);
    return removed;
}

// ---- categories and file names ---------------------------------------------

std::optional<QString> CSong::categoryFolder(const QString &category) const
{
    // Without a song directory there is no folder at all, not even for the top level.
    if (m_options->sourcedir.isEmpty())
        return std::nullopt;
    const QString songDirectory = QDir::cleanPath(m_options->sourcedir);
    if (category.isEmpty())
        return songDirectory;
    const QString folder = QDir::cleanPath(songDirectory + u'/' + category);
    // Example with sourcedir "/songs": "Rock/" cleans to "/songs/Rock", whose parent is "/songs",
    // so it is accepted; "../x" becomes "/x" and "a/b" has parent "/songs/a", so both are refused,
    // as is "." which cleans to the song directory itself.
    if (folder == songDirectory || QFileInfo(folder).path() != songDirectory)
        return std::nullopt;
    return folder;
}

bool CSong::changeCategory(const QString &category)
{
    // Either pseudo category name, read from the string table, is stored as the empty category.
    const bool topLevel = category == loadString(stringAllSongs) || category == loadString(stringUnfiled);
    const QString wanted = topLevel ? QString() : category;
    if (wanted == m_category)
        return true;
    const std::optional<QString> folder = categoryFolder(wanted);
    if (!folder) {
        MV_TRACE("Category %s is no folder of the song directory", qPrintable(wanted));
        return false;
    }
    // The folder's own name: "Rock/" and "Rock" are one category.
    const QString newCategory = wanted.isEmpty() ? QString() : QFileInfo(*folder).fileName();
    // After cleaning, "Rock/" may name the category the song already has.
    if (newCategory == m_category)
        return true;
    if (m_path.isEmpty()) {
        m_category = newCategory;
        return true;
    }
    // The folder is created on demand, and the observer learns its category name.
    if (!QFileInfo(*folder).isDir()) {
        if (!QDir().mkpath(*folder)) {
            MV_TRACE("Cannot create folder %s", qPrintable(*folder));
            return false;
        }
        SongFileObserver::current().folderCreated(newCategory);
    }
    // A numbered name when another song has this one: a move never replaces a file.
    const QString oldPath = m_path;
    const QString newPath = firstFreePath(*folder + u'/' + makeFileName(true));
    if (!QFile::rename(oldPath, newPath)) {
        MV_TRACE("Cannot move %s to %s", qPrintable(oldPath), qPrintable(newPath));
        return false;
    }
    MV_TRACE("Moved %s to %s", qPrintable(oldPath), qPrintable(newPath));
    m_path = newPath;
    m_category = newCategory;
    // Cleared so getFileTime looks at the moved file again.
    m_fileTime = 0;
    // The observer sees the move as the old path gone and the new one written.
    SongFileObserver::current().fileDeleted(oldPath);
    SongFileObserver::current().fileWritten(newPath);
    return true;
}

bool CSong::proposedFileName(QString *path) const
{
    const std::optional<QString> folder = categoryFolder(m_category);
    if (m_path.isEmpty() || !folder)
        return false;
    // Passing m_path as the own path lets the song's own file count as free, so a file already
    // named after its title gets its own path back and no rename is proposed.
    const QString candidate = firstFreePath(*folder + u'/' + makeFileName(true), m_path);
    if (candidate.compare(m_path, Qt::CaseInsensitive) == 0)
        return false;
    *path = candidate;
    return true;
}

bool CSong::renameFileToTitle()
{
    QString newPath;
    if (!proposedFileName(&newPath))
        return false;
    MV_TRACE("Renaming %s to %s", qPrintable(m_path), qPrintable(newPath));
    // On a failed rename path and cached time stay as they were.
    if (!QFile::rename(m_path, newPath))
        return false;
    m_path = newPath;
    m_fileTime = 0;
    return true;
}

bool CSong::titleFromFileName(QString *title, QString *subtitle) const
{
    if (m_path.isEmpty() || m_isPdf)
        return false;
    const QString name = QFileInfo(m_path).completeBaseName();
    // Searching from index 1 means a name starting with " - " is not split. Example: "Hey Jude -
    // Beatles" gives title "Hey Jude" and subtitle "Beatles"; without a title directive the whole
    // name is the title.
    const qsizetype dash = name.indexOf(QLatin1String(" - "), 1);
    if (dash > 0 && hasTitleDirective(getText())) {
        *title = name.left(dash);
        *subtitle = name.sliced(dash + 3);
    } else {
        *title = name;
        subtitle->clear();
    }
    // File names cannot hold these, so a title with them still matches.
    static const QString notInFileNames = QStringLiteral(":|\\/~<>*?\"");
    QString current = getTitle();
    current.removeIf([](QChar c) { return notInFileNames.contains(c); });
    // Case is ignored, so a title "What?" matches a file named "What".
    return current.compare(*title, Qt::CaseInsensitive) != 0;
}

bool CSong::renameTitleToFile()
{
    QString title, subtitle;
    if (!titleFromFileName(&title, &subtitle))
        return false;
    MV_TRACE("Renaming title of %s to %s", qPrintable(m_path), qPrintable(title));
    if (hasTitleDirective(getText())) {
        setTitle(title);
        // An existing subtitle is kept when the file name gives none.
        if (!subtitle.isEmpty())
            setSubtitle(subtitle);
    } else {
        // The file name becomes a new first line, and so the title; the old first line stays below
        // it.
        setText(title + QStringLiteral("\r\n") + getText());
    }
    return save();
}

bool CSong::deleteFile()
{
    if (m_path.isEmpty() || !moveFileToTrash(m_path)) {
        MV_TRACE("Cannot move %s to the trash", qPrintable(m_path));
        return false;
    }
    // The path is kept, so the observer and later callers still know which file went.
    m_deleted = true;
    SongFileObserver::current().fileDeleted(m_path);
    return true;
}

// ---- export -----------------------------------------------------------------

CSong::ExportFormat CSong::exportFormatFor(const QString &path)
{
    // Only the last four characters decide: "x.TAB" exports as tab, "a.chords.txt" as lyrics text.
    const QString extension = path.right(4);
    if (extension.compare(QLatin1String(".tab"), Qt::CaseInsensitive) == 0)
        return ExportFormat::Tab;
    if (extension.compare(QLatin1String(".txt"), Qt::CaseInsensitive) == 0)
        return ExportFormat::Text;
    return ExportFormat::ChordPro;
}

QString CSong::exportText(ExportFormat format) const
{
    switch (format) {
    case ExportFormat::Tab:
        return chordsOverLyrics(getText());
    case ExportFormat::Text:
        return getLyricsText();
    case ExportFormat::ChordPro:
        break;
    }
    return getText();
}

bool CSong::exportTo(const QString &path, QString *error) const
{
    return exportTo(path, exportFormatFor(path), error);
}

bool CSong::exportTo(const QString &path, ExportFormat format, QString *error) const
{
    QString reason;
    if (m_isPdf) {
        reason = QStringLiteral("a PDF has no text to export");
    } else {
        const QString text = exportText(format);
        // Success is judged only by `reason` staying empty; the export uses the song's own line
        // breaks and the writeNonUnicode setting.
        saveTextFile(path, text, m_options->writeNonUnicode != 0, lineBreak(), &reason);
    }
    if (reason.isEmpty())
        return true;
    MV_TRACE("Cannot export to %s: %s", qPrintable(path), qPrintable(reason));
    if (error)
        *error = reason;
    return false;
}

// ---- tab conversion ---------------------------------------------------------

void CSong::convertTabToChordPro()
{
    // The converted text is brought back to the line break form the song's text is held in.
    setText(normalizeLineEnds(tabToChordPro(getText())));
}
