#include "playlists/PlayList.h"

#include "formats/TextFile.h"
#include "platform/Paths.h"
#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "platform/Trash.h"
#include "platform/UserPrompt.h"
#include "playlists/SongLookup.h"
#include "settings/Options.h"
#include "song/Directives.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>

namespace {

const int stringCantWriteFile = 2;
const int stringHyphenInSubtitle = 32849;

const QString titleSeparator = QStringLiteral(" - ");

// Notes keep printable ASCII as it is (the space too, for people reading the
// file); "%", control characters and everything beyond ASCII become %XX
// bytes of UTF-8, so a note always stays on its one line.
QString encodeNote(const QString &text)
{
    QString encoded;
    for (const char byte : text.toUtf8()) {
        const auto c = quint8(byte);
        if (c >= 0x20 && c < 0x7F && c != '%')
            encoded += QChar(c);
        else
            encoded += QStringLiteral("%%1").arg(c, 2, 16, QChar(u'0')).toUpper();
    }
    return encoded;
}

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    return -1;
}

// Each %XX is one byte of UTF-8; anything else (a lone "%" included) stands
// for itself.
QString decodeNote(QStringView text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            bytes += char(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            bytes += text.sliced(i, 1).toUtf8();
        }
    }
    // A note may start with U+FEFF; it is text here, not a byte-order mark.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// The first line, trimmed. A byte-order mark at its start (a second one, or
// one in an 8-bit file) goes too: written at the start of a UTF-8 file it
// would be taken for the file's own mark and vanish on the next read.
QString nameFromLine(const QString &line)
{
    QString name = line.trimmed();
    while (name.startsWith(QChar(0xFEFF)))
        name = name.mid(1).trimmed();
    return name;
}

// Orders list texts as the lists do: the user's locale, case ignored, a
// leading article skipped when the setting asks for it.
class ListOrder
{
public:
    explicit ListOrder(bool ignoreArticles) : m_ignoreArticles(ignoreArticles)
    {
        m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    }

    int compare(const QString &a, const QString &b) const
    {
        if (!m_ignoreArticles)
            return m_collator.compare(a, b);
        return m_collator.compare(SongLookup::stripArticle(a), SongLookup::stripArticle(b));
    }

    bool less(const QString &primary1, const QString &secondary1, const QString &primary2,
              const QString &secondary2) const
    {
        const int order = compare(primary1, primary2);
        return order != 0 ? order < 0 : compare(secondary1, secondary2) < 0;
    }

private:
    QCollator m_collator;
    bool m_ignoreArticles;
};

// An entry's title and subtitle are held in directives of a song of their
// own, and a directive opening inside them ("x{title: y") would be read in
// their place: its brace becomes a parenthesis.
QString withoutDirectiveOpenings(QString value)
{
    if (!value.contains(u'{'))
        return value;
    static const QRegularExpression opening(QStringLiteral("\\{(?=[^}:]*:)"));
    return value.replace(opening, QStringLiteral("("));
}

} // namespace

CPlayList::CPlayList(const COptions &options)
    : m_options(&options)
{
}

bool CPlayList::load(const QString &path)
{
    m_path = path;
    m_name.clear();
    m_entries.clear();
    m_undo.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MV_TRACE("Cannot open playlist %s\n", qPrintable(path));
        return false;
    }
    const QString text = normalizeLineEnds(readTextFile(file));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    m_name = nameFromLine(lines.value(0));
    m_entries.reserve(size_t(lines.size()));
    for (qsizetype i = 1; i < lines.size(); ++i)
        appendLine(lines[i]);
    return true;
}

void CPlayList::appendLine(const QString &line)
{
    if (line.startsWith(u'#')) {
        CSong &note = m_entries.emplace_back(*m_options);
        note.setNote(true);
        note.setText(decodeNote(QStringView(line).sliced(1)));
        return;
    }
    // A "}" would end the directive early, so an entry cannot hold one; it
    // goes before the line is taken apart, so that the line written back
    // reads the same.
    QString rest = withoutDirectiveOpenings(directiveSafeValue(line)).trimmed();
    QString key;
    // The key is the bracketed part at the end of the line. A bracket earlier
    // in the line belongs to the title or subtitle. What stands before the
    // key is trimmed before it is split, so that a title ending in " -" reads
    // back the same when the entry has a key.
    const qsizetype open = rest.lastIndexOf(u'[');
    if (open > 0 && rest.endsWith(u']')) {
        key = rest.mid(open + 1, rest.size() - open - 2);
        rest = rest.left(open).trimmed();
    }
    QString title;
    QString subtitle;
    if (rest.size() >= 5 && rest.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        title = rest.chopped(4);
        subtitle = QStringLiteral("PDF");
    } else {
        const qsizetype split = rest.lastIndexOf(titleSeparator);
        title = split < 0 ? rest : rest.left(split);
        subtitle = split < 0 ? QString() : rest.mid(split + titleSeparator.size());
    }
    title = title.trimmed();
    subtitle = subtitle.trimmed();
    if (title.isEmpty() && subtitle.isEmpty())
        return;
    CSong &entry = m_entries.emplace_back(*m_options);
    entry.setText(QStringLiteral("{t: ") + title + QStringLiteral("}\r\n{st: ") + subtitle + QStringLiteral("}\r\n"));
    entry.setPlaylistKey(key);
}

QString CPlayList::entryLine(const CSong &entry) const
{
    if (entry.isNote())
        return u'#' + encodeNote(entry.getText());
    // A song whose title directive is never closed has a title running over
    // several lines; the entry must stay on one, as the reader would take it.
    const QString title = withoutDirectiveOpenings(directiveSafeValue(entry.getTitle()));
    const QString subtitle = withoutDirectiveOpenings(directiveSafeValue(entry.getSubtitle()));
    const QString key = directiveSafeValue(entry.playlistKey());
    // A title such as "#1 Crush" must not read back as a note; the reader
    // trims the blank away.
    QString line = title.startsWith(u'#') ? u' ' + title : title;
    if (!subtitle.isEmpty())
        line += titleSeparator + subtitle;
    if (!key.isEmpty())
        line += QStringLiteral(" [") + key + u']';
    else if (line.endsWith(u']') && line.contains(u'['))
        // An empty key, so that a title ending in brackets is not read back as a key.
        line += QStringLiteral(" []");
    return line;
}

QString CPlayList::fileText() const
{
    const QString lineEnd = QStringLiteral("\r\n");
    QString text = m_name + lineEnd;
    for (const CSong &entry : m_entries)
        text += entryLine(entry) + lineEnd;
    return text;
}

bool CPlayList::save(const QString &subFolder)
{
    const bool newFile = m_path.isEmpty();
    if (newFile) {
        QString folder = m_options->sourcedir + u'/';
        if (!subFolder.isEmpty())
            folder += subFolder + u'/';
        // Numbered names go on past 9 rather than replace another playlist.
        m_path = CSong::firstFreePath(folder + fileNameFor());
    }
    MV_TRACE("Saving playlist to %s\n", qPrintable(m_path));
    QString error;
    // Without a song directory a new playlist has no place (and would
    // otherwise land in the file system's root).
    if (newFile && !isPathInsideFolder(m_path, m_options->sourcedir)) {
        error = qt_error_string(EACCES);
    } else {
        if (!m_options->sourcedir.isEmpty())
            QDir().mkpath(m_options->sourcedir);
        if (writeFile(&error))
            return true;
    }
    const QString message = formatMessage(loadString(stringCantWriteFile), {m_path, error});
    MV_TRACE("Error saving playlist: %s\n", qPrintable(message));
    showMessage(message, UserPrompt::Icon::Error);
    return false;
}

bool CPlayList::writeFile(QString *error) const
{
    return saveTextFile(m_path, fileText(), m_options->writeNonUnicode != 0, LineBreak::CrLf, error);
}

bool CPlayList::addSong(const CSong &song)
{
    if (song.getSubtitle().contains(titleSeparator)) {
        showMessage(formatMessage(loadString(stringHyphenInSubtitle), {song.getTitle(), song.getSubtitle()}),
                    UserPrompt::Icon::Warning);
        return false;
    }
    m_entries.push_back(song);
    // An entry is a value: it must not report edits to the song's collection.
    m_entries.back().setRenameListener(nullptr);
    m_undo.clear();
    return true;
}

bool CPlayList::contains(const CSong &song) const
{
    const QString title = song.getTitle();
    const QString subtitle = song.getSubtitle();
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const CSong &entry) {
        return entry.getTitle() == title && entry.getSubtitle() == subtitle;
    });
}

CSong CPlayList::getEntry(int index) const
{
    if (index < 0 || index >= entryCount())
        return CSong(*m_options);
    return m_entries[size_t(index)];
}

void CPlayList::setEntry(int index, const CSong &song)
{
    if (index < 0 || index >= entryCount())
        return;
    m_entries[size_t(index)] = song;
    m_entries[size_t(index)].setRenameListener(nullptr);
}

void CPlayList::removeAt(int index)
{
    if (index < 0 || index >= entryCount())
        return;
    m_entries.erase(m_entries.begin() + index);
    m_undo.clear();
}

void CPlayList::moveEntry(int index, int delta)
{
    if (index < 0 || index >= entryCount())
        return;
    const CSong entry = m_entries[size_t(index)];
    m_entries.erase(m_entries.begin() + index);
    const qint64 target = std::clamp<qint64>(qint64(index) + delta, 0, qint64(m_entries.size()));
    m_entries.insert(m_entries.begin() + target, entry);
    m_undo.clear();
}

void CPlayList::setEntryKey(int index, const QString &key)
{
    if (index >= 0 && index < entryCount())
        m_entries[size_t(index)].setPlaylistKey(key);
}

void CPlayList::sortBy(int type, SongLookup &songs)
{
    m_undo = m_entries;
    const ListOrder order(m_options->ignoreAThe != 0);
    // Each entry's sort texts are worked out once, not once per comparison.
    struct Row {
        QString primary;
        QString secondary;
        CSong entry;
    };
    std::vector<Row> rows;
    rows.reserve(m_entries.size());
    for (const CSong &entry : m_entries) {
        switch (type) {
        case BySubtitle:
            rows.push_back({entry.getSubtitle(), entry.getTitle(), entry});
            break;
        case ByKey: {
            const CSong *song = songs.findByTitleSubtitle(entry.getTitle(), entry.getSubtitle());
            rows.push_back({song ? song->getKey() : QString(), entry.getTitle(), entry});
            break;
        }
        default:
            rows.push_back({entry.getTitle(), entry.getSubtitle(), entry});
            break;
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
        return order.less(a.primary, a.secondary, b.primary, b.secondary);
    });
    m_entries.clear();
    for (const Row &row : rows)
        m_entries.push_back(row.entry);
}

bool CPlayList::undoSort()
{
    if (m_undo.empty())
        return false;
    m_entries = std::move(m_undo);
    m_undo.clear();
    return true;
}

int CPlayList::songCount() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const CSong &entry) { return !entry.isNote(); }));
}

int CPlayList::totalSeconds(SongLookup &songs) const
{
    int total = 0;
    for (const CSong &entry : m_entries) {
        if (entry.isNote()) {
            total += entry.getDuration();
            continue;
        }
        const CSong *song = songs.findByTitleSubtitle(entry.getTitle(), entry.getSubtitle());
        if (!song || song->getDuration() == 0)
            return 0;
        total += song->getDuration();
    }
    return total;
}

void CPlayList::setName(const QString &name)
{
    m_name = QString(name).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
}

QString CPlayList::fileNameFor() const
{
    // Room for the extension and the number of a name already taken.
    return fileNameFromText(m_name, u"/\\:~<>*?", 8) + QStringLiteral(".lst");
}

bool CPlayList::moveFileToRecycleBin() const
{
    if (m_path.isEmpty() || !QFileInfo::exists(m_path))
        return true;
    if (moveFileToTrash(m_path))
        return true;
    // No trash on this desktop (or on this file's volume): the user has
    // already agreed to the removal, so the file goes outright.
    MV_TRACE("Cannot move %s to the trash, deleting it\n", qPrintable(m_path));
    return QFile::remove(m_path);
}
