/*
 * Holds one song, a text file or a PDF, and derives its title, subtitle, duration, tags, music
 * path and lyrics from its text. getText reads the text on first use, normalizes its line ends and
 * records the file's dominant line break, which writeFile uses again. Derived values are cached in
 * mutable members. setText clears them and informs the rename listener, and each setter rewrites a
 * directive through Directives.h and then calls setText. save chooses a free path for a new song,
 * marks the write with SaveInProgress and reports failure to the user.
 */
#include "song/Song.h"

#include "formats/TextFile.h"
#include "platform/Paths.h"
#include "platform/SongFileObserver.h"
#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"
#include "song/Directives.h"
#include "song/SaveInProgress.h"
#include "song/SongFileTypes.h"
#include "song/TabConversion.h"
#include "song/TextScan.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace {

const int stringCantWriteFile = 2;

// A decimal number with an optional fraction at the start of `s` (after
// white space and sign); 0 when there is none. No exponents or infinities:
// a pause is a plain number of seconds.
double leadingDecimal(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    double sign = 1;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        sign = s[i++] == u'-' ? -1 : 1;
    // Example: " -1.25x" gives sign -1, then 1, then .2 and .05 are added, so the result is -1.25.
    // "abc" gives 0.
    double value = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i)
        value = value * 10 + (s[i].unicode() - u'0');
    if (i < s.size() && s[i] == u'.') {
        double scale = 0.1;
        for (++i; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i, scale /= 10)
            value += (s[i].unicode() - u'0') * scale;
    }
    return sign * value;
}

// The next `marker` (which starts with "{"), compared exactly. Searching
// for the brace first is much faster than a substring search.
qsizetype findExact(QStringView text, QStringView marker, qsizetype from)
{
    for (qsizetype at = text.indexOf(u'{', from); at >= 0; at = text.indexOf(u'{', at + 1)) {
        if (text.sliced(at).startsWith(marker))
            return at;
    }
    return -1;
}

QString fileNameOf(const QString &path)
{
    // Only "/" counts as a separator. With no "/", lastIndexOf gives -1 and the whole path is the
    // name.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString categoryOf(const QString &path, const QString &songDirectory)
{
    // Example: with song directory "/s", "/s/rock/live/a.pro" gives "rock/live". A file directly
    // in "/s", or one outside it, gives an empty category.
    const QString file = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(songDirectory));
    if (file == folder || !isPathInsideFolder(file, folder))
        return QString();
    QString rest = file.mid(folder.size());
    if (rest.startsWith(u'/'))
        rest.remove(0, 1);
    const qsizetype slash = rest.lastIndexOf(u'/');
    return slash < 0 ? QString() : rest.left(slash);
}

// Copies through a temporary file, so an existing file of that name is only
// replaced once the copy is complete.
bool copyReplacing(const QString &from, const QString &to, QString *error)
{
    QFile source(from);
    QSaveFile target(to);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = source.errorString();
        return false;
    }
    if (!target.open(QIODevice::WriteOnly)) {
        *error = target.errorString();
        return false;
    }
    char buffer[65536];
    // A read of 0 or -1 ends the loop. atEnd then tells a real end of file from a read error.
    for (qint64 n; (n = source.read(buffer, sizeof buffer)) > 0;) {
        if (target.write(buffer, n) != n) {
            *error = target.errorString();
            return false;
        }
    }
    if (!source.atEnd()) {
        *error = source.errorString();
        return false;
    }
    if (!commitComplete(target)) {
        *error = target.errorString();
        return false;
    }
    return true;
}

} // namespace

CSong::CSong(const COptions &options)
    : m_options(&options)
{
}

CSong::CSong(const QString &path, const COptions &options)
    : CSong(path, categoryOf(path, options.sourcedir), options)
{
}

CSong::CSong(const QString &path, const QString &category, const COptions &options)
    : m_options(&options)
    , m_path(path)
    , m_category(category)
    , m_isPdf(isPdfPath(path))
{
}

void CSong::setPath(const QString &path)
{
    m_path = path;
    // A file name that is not a known song type gets ".pro" added, so "x" becomes "x.pro".
    if (!m_path.isEmpty() && !isSongFile(fileNameOf(m_path)))
        m_path += QLatin1String(".pro");
}

qint64 CSong::getFileTime() const
{
    if (m_path.isEmpty())
        return QDateTime::currentSecsSinceEpoch();
    // 0 means the file's time has not been read yet. save() and loadFromFile reset it to 0, so the
    // next call reads the time of the new file.
    if (m_fileTime == 0) {
        const QDateTime modified = QFileInfo(m_path).lastModified();
        m_fileTime = modified.isValid() ? modified.toSecsSinceEpoch() : QDateTime::currentSecsSinceEpoch();
    }
    return m_fileTime;
}

// ---- text -----------------------------------------------------------------

QString CSong::getText() const
{
    if (m_isPdf) {
        MV_TRACE("Can't getText for PDF");
        return QString();
    }
    // m_textSet keeps a text set to empty by setText from being replaced with the file's content.
    // The caches are cleared because they were derived from the text that is about to be read.
    if (m_text.isEmpty() && !m_path.isEmpty() && !m_textSet) {
        clearMetadataCaches();
        QFile file(m_path);
        if (file.open(QIODevice::ReadOnly)) {
            const QString text = readTextFile(file);
            // The line break is measured before normalizing, because normalizing erases it.
            m_lineBreak = dominantLineBreak(text);
            m_text = normalizeLineEnds(text);
        }
    }
    return m_text;
}

LineBreak CSong::lineBreak() const
{
    if (!m_lineBreak) {
        QFile file(m_path);
        // Reached only when getText has not filled m_lineBreak. A song with no file, or whose file
        // cannot be opened, uses LF.
        m_lineBreak = !m_path.isEmpty() && file.open(QIODevice::ReadOnly) ? dominantLineBreak(readTextFile(file))
                                                                          : LineBreak::Lf;
    }
    return *m_lineBreak;
}

void CSong::setText(const QString &text, bool announceTitleChange)
{
    if (m_isPdf) {
        MV_TRACE("Can't setText for PDF");
        return;
    }
    invalidateCaches();
    // The listener hears of every text change, whether or not a new title is announced.
    if (m_renameListener)
        m_renameListener->songTextChanged();
    if (!announceTitleChange) {
        m_text = text;
        m_textSet = true;
        clearTitleCaches();
        return;
    }
    // The old names are only needed for the announcement (and cost a scan).
    const QString oldTitle = getTitle();
    const QString oldSubtitle = getSubtitle();
    m_text = text;
    m_textSet = true;
    clearTitleCaches();
    const QString newTitle = getTitle();
    const QString newSubtitle = getSubtitle();
    MV_TRACE("%s", qPrintable(QStringLiteral("old title ") + oldTitle + QStringLiteral(" new title ") + newTitle
                              + QStringLiteral(" old subtitle ") + oldSubtitle + QStringLiteral(" new ")
                              + newSubtitle));
    if (m_renameListener)
        m_renameListener->songRenamed(oldTitle, newTitle, oldSubtitle, newSubtitle);
}

void CSong::invalidateCaches()
{
    // Title and subtitle are not cleared here, because setText must read the old ones before it
    // replaces the text.
    clearMetadataCaches();
}

void CSong::clearMetadataCaches() const
{
    m_tags.clear();
    m_noTags = false;
    m_key.clear();
    m_keyKnown = false;
    m_duration = 0;
    // m_hasMusic has three states: 0 unknown, 1 yes, -1 no. An m_duration of 0 means not yet
    // worked out.
    m_hasMusic = 0;
}

void CSong::clearTitleCaches()
{
    m_title.clear();
    m_subtitle.clear();
}

void CSong::reload()
{
    invalidateCaches();
    m_text.clear();
    // Clearing m_textSet lets getText read the file again.
    m_textSet = false;
    getText();
}

bool CSong::loadFromFile(const QString &externalPath, QString *error)
{
    QString reason;
    if (!error)
        error = &reason;
    // Everything from the previous song is dropped first, so a failed load leaves a song with no
    // path and no text.
    m_path.clear();
    m_text.clear();
    m_textSet = false;
    invalidateCaches();
    clearTitleCaches();
    m_fileTime = 0;
    m_isPdf = isPdfPath(externalPath);
    if (m_isPdf) {
        const QString category = m_options->cursongcategory;
        const QString folder = category.isEmpty() ? m_options->sourcedir : m_options->sourcedir + u'/' + category;
        // The category comes from the options. If it would place the folder outside the song
        // directory, it is refused with the EACCES message and nothing is copied.
        if (!isPathInsideFolder(folder, m_options->sourcedir)) {
            MV_TRACE("Category %s lies outside the song directory", qPrintable(category));
            *error = qt_error_string(EACCES);
            return false;
        }
        // The PDF keeps its base name. An existing PDF of that name in the folder is replaced.
        const QString target = folder + u'/' + QFileInfo(externalPath).completeBaseName() + QLatin1String(".pdf");
        if (!copyReplacing(externalPath, target, error))
            return false;
        m_path = target;
        return true;
    }
    // An imported text file gets no path here. Its text is held in m_text until save() chooses a
    // path, and getText never reads a file without one.
    QFile file(externalPath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    QString text = readTextFile(file);
    m_lineBreak = dominantLineBreak(text);
    text = normalizeLineEnds(text);
    // A ".tab" file (extension in any case) is converted after normalizing, and the result is
    // normalized again.
    if (externalPath.endsWith(QLatin1String(".tab"), Qt::CaseInsensitive))
        text = normalizeLineEnds(tabToChordPro(text));
    m_text = text;
    return true;
}

// ---- saving ---------------------------------------------------------------

QString CSong::makeFileName(bool withExtension) const
{
    // Example: title "A" and subtitle "B" give "A - B". A PDF uses its title alone.
    QString name = getTitle();
    if (!m_isPdf) {
        const QString subtitle = getSubtitle();
        if (!name.isEmpty() && !subtitle.isEmpty())
            name += QLatin1String(" - ");
        name += subtitle;
    }
    // Room for the extension and the number of a name already taken.
    name = fileNameFromText(name, u"/\\:~<>*?\"|", 8);
    if (withExtension)
        name += m_isPdf ? QLatin1String(".pdf") : QLatin1String(".pro");
    return name;
}

QString CSong::pathForNewSong() const
{
    QString path = m_options->sourcedir + u'/';
    if (!m_category.isEmpty())
        path += m_category + u'/';
    return firstFreePath(path + makeFileName(true));
}

QString CSong::firstFreePath(QString path, const QString &ownPath)
{
    // Appended, not arg()-formatted: a title may hold "%1".
    const QString base = path.chopped(4);
    // The last four characters are taken as the extension, which fits ".pro" and ".pdf". Example:
    // if "/s/A.pro" is taken, "/s/A0.pro", "/s/A1.pro" and so on are tried until one is free or
    // equals ownPath, compared in any case.
    const QString extension = path.right(4);
    for (int number = 0; path.compare(ownPath, Qt::CaseInsensitive) != 0 && QFileInfo::exists(path); ++number)
        path = base + QString::number(number) + extension;
    return path;
}

void CSong::createFolders() const
{
    if (!m_options->sourcedir.isEmpty())
        QDir().mkpath(m_options->sourcedir);
    if (m_category.isEmpty())
        return;
    // The folder comes from m_path, not from the category, and the observer hears only of a folder
    // this call created.
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        SongFileObserver::current().folderCreated(m_category);
}

bool CSong::writeFile(QString *error) const
{
    // getText(): a song saved before its text was ever read keeps its file's
    // content instead of being emptied. Read first: it finds the line breaks.
    const QString text = getText();
    return saveTextFile(m_path, text, m_options->writeNonUnicode != 0, lineBreak(), error);
}

bool CSong::save()
{
    if (m_isPdf) {
        MV_TRACE("Can't save PDFs");
        return false;
    }
    if (m_isNote) {
        MV_TRACE("Can't save Notes");
        return false;
    }
    // Resetting the file time makes getFileTime read the time of the file just written.
    m_fileTime = 0;
    const bool newSong = m_path.isEmpty();
    if (newSong)
        m_path = pathForNewSong();
    MV_TRACE("Saving %s\n", qPrintable(m_path));

    // The marker covers the whole write, so clearing the collection waits for it.
    SaveInProgress saving;
    QString error;
    bool ok = false;
    // A category may come from an imported file; it never places a new song
    // outside the song directory.
    if (newSong && !isPathInsideFolder(m_path, m_options->sourcedir)) {
        error = qt_error_string(EACCES);
    } else {
        createFolders();
        ok = writeFile(&error);
    }
    if (!ok) {
        const QString message = formatMessage(loadString(stringCantWriteFile), {m_path, error});
        MV_TRACE("Error saving song: %s\n", qPrintable(message));
        // The mark ends before the message box opens; the finish() below then does nothing.
        saving.finish();
        showMessage(message, UserPrompt::Icon::Error);
    }
    saving.finish();
    // The observer is told of the path whether or not the write succeeded.
    SongFileObserver::current().fileWritten(m_path);
    return ok;
}

// ---- directives -----------------------------------------------------------

bool CSong::setDirective(const QString &name, const QString &value)
{
    QString text = getText();
    // The value is made safe here, so callers pass raw text. Returns false, and leaves the text as
    // it was, when the song has no "{name:" directive.
    if (!replaceDirectiveValue(text, name, directiveSafeValue(value)))
        return false;
    setText(text);
    return true;
}

qsizetype CSong::headerEnd() const
{
    const QString text = getText();
    // The first name found in this order decides, not the directive that comes last: a song with
    // both ends its header after the subtitle directive, wherever it stands. With neither, the
    // whole text is the header.
    for (const char16_t *name : {u"subtitle", u"st", u"title", u"t"}) {
        const qsizetype at = findDirective(text, QStringView(name));
        if (at >= 0)
            return directiveEnd(text, at);
    }
    return text.size();
}

bool CSong::firstLine(QString *line)
{
    getText();
    // Must come before nextLine, which reads m_text directly and depends on getText having filled
    // it and on m_scanPos being reset.
    m_scanPos = 0;
    return nextLine(line);
}

bool CSong::nextLine(QString *line)
{
    const qsizetype size = m_text.size();
    if (m_scanPos >= size)
        return false;
    qsizetype end = m_scanPos;
    while (end < size && m_text[end] != u'\r' && m_text[end] != u'\n')
        ++end;
    *line = m_text.sliced(m_scanPos, end - m_scanPos);
    if (end < size) {
        const QChar first = m_text[end++];
        // A CR LF or LF CR pair is one break. Two equal breaks in a row end two lines, the second
        // one empty. A break at the very end adds no empty last line.
        const QChar pair = first == u'\r' ? u'\n' : u'\r';
        if (end < size && m_text[end] == pair)
            ++end;
    }
    m_scanPos = end;
    return true;
}

// ---- metadata getters -----------------------------------------------------

QString CSong::computeTitle() const
{
    QString title;
    if (!m_isPdf) {
        const QString text = getText();
        title = getMetadata(text, {u"title", u"t"});
        if (title.isEmpty()) {
            qsizetype lineEnd = -1;
            for (qsizetype i = 0; i < text.size() && lineEnd < 0; ++i) {
                if (text[i] == u'\r' || text[i] == u'\n')
                    lineEnd = i;
            }
            // Without a title directive the first line is the title. A note, or a text with no
            // line break, uses its first 100 characters instead.
            title = lineEnd < 0 || m_isNote ? text.left(100) : text.left(lineEnd);
        }
        title = trimmed(title);
        // A directive ("{key: G}", "{title : X}") names no song: a song with
        // a file is then named by it; one without keeps the line, having
        // nothing better.
        if (title.startsWith(u'{') && !m_path.isEmpty() && !m_isNote)
            title.clear();
    }
    if (title.isEmpty() && !m_path.isEmpty()) {
        // Falls back to the file name up to its first dot: "/s/My.Song.pro" gives "My". A name
        // starting with a dot is kept whole.
        title = fileNameOf(m_path);
        const qsizetype dot = title.indexOf(u'.');
        if (dot > 0)
            title.truncate(dot);
    }
    return title;
}

QString CSong::getTitle(int number) const
{
    if (m_title.isEmpty())
        m_title = computeTitle();
    // A number of 1 or more is put in front: getTitle(3) on "Intro" gives "3 Intro". An empty
    // title is not cached, so it is worked out again on every call.
    return number >= 1 ? QStringLiteral("%1 %2").arg(number).arg(m_title) : m_title;
}

QString CSong::computeSubtitle() const
{
    const QString text = getText();
    const QString subtitle = getMetadata(text, {u"subtitle", u"st"});
    // Without a subtitle, the artist is used.
    return trimmed(subtitle.isEmpty() ? getMetadata(text, {u"artist"}) : subtitle);
}

QString CSong::getSortTitle() const
{
    const QString sortTitle = m_isPdf ? QString() : trimmed(getMetadata(getText(), {u"sorttitle"}));
    return sortTitle.isEmpty() ? getTitle() : sortTitle;
}

QString CSong::getSubtitle() const
{
    if (m_isPdf)
        return QStringLiteral("PDF");
    if (m_subtitle.isEmpty())
        m_subtitle = computeSubtitle();
    return m_subtitle;
}

int CSong::getDuration() const
{
    if (m_isPdf)
        return 0;
    if (m_duration != 0)
        return m_duration;
    const QString text = getText();
    QString value = getMetadata(text, {u"time"});
    // A time value containing "/" is a time signature such as "4/4", not a length, so duration is
    // read instead.
    if (value.isEmpty() || value.contains(u'/'))
        value = getMetadata(text, {u"duration"});
    const qsizetype colon = value.indexOf(u':');
    // Example: "3:25" gives 3 * 60 + 25 = 205, and "200" gives 200. A leading colon takes the
    // plain path. A result of 0 is not cached and is worked out again.
    if (colon >= 1)
        m_duration = leadingInt(QStringView(value).first(colon)) * 60 + leadingInt(QStringView(value).sliced(colon + 1));
    else
        m_duration = leadingInt(value);
    return m_duration;
}

QString CSong::getDurationText() const
{
    const int seconds = getDuration();
    // 205 seconds prints "3:25"; 0 prints nothing.
    return seconds == 0 ? QString() : QString::asprintf("%d:%02d", seconds / 60, seconds % 60);
}

int CSong::getTempo() const
{
    return m_isPdf ? 0 : leadingInt(getMetadata(getText(), {u"tempo"}));
}

double CSong::getPauseSeconds() const
{
    if (m_isPdf)
        return 0;
    const QString text = getText();
    const QStringView marker = u"{pause:";
    double total = 0;
    // Each "{pause:" (exact case) adds the number found in at most six characters after it.
    // "{pause: 2.5}" adds 2.5, but a number with more digits than fit in those six characters is
    // cut short.
    for (qsizetype at = findExact(text, marker, 0); at >= 0; at = findExact(text, marker, at + marker.size()))
        total += leadingDecimal(QStringView(text).sliced(at + marker.size()).left(6));
    return total;
}

QStringList CSong::getTags() const
{
    // m_noTags caches an empty answer, since an empty m_tags alone cannot tell "no tags" from "not
    // read".
    if (m_isPdf || m_noTags)
        return QStringList();
    if (!m_tags.isEmpty())
        return m_tags;
    const QString text = getText();
    const QStringView marker = u"{tag:";
    CDistinctTexts distinct;
    for (qsizetype at = findExact(text, marker, 0); at >= 0;) {
        const DirectiveValue value = directiveValueAt(text, at + marker.size());
        // Plain tags need the exact marker "{tag:". They are added before any meta tags, and each
        // search goes on from the end of the value just read.
        at = findExact(text, marker, value.end);
        // A tag not closed on its line is no tag: half typed, it would file
        // the song under a name nobody chose.
        if (value.closed)
            distinct.add(trimmedView(QStringView(text).sliced(value.start, value.end - value.start)));
    }
    for (DirectiveValue value = findMetaValue(text, u"tag"); value.found();
         value = findMetaValue(text, u"tag", value.end)) {
        if (value.closed)
            distinct.add(trimmedView(QStringView(text).sliced(value.start, value.end - value.start)));
    }
    const QStringList tags = distinct.list();
    m_noTags = tags.isEmpty();
    m_tags = tags;
    return tags;
}

bool CSong::hasTag(const QString &tag) const
{
    // Compares with the listed tags exactly, case included.
    return getTags().contains(tag);
}

QString CSong::getMusicPath() const
{
    // A text song names its music in "{musicpath:". A PDF looks in its category folder for a file
    // named after its title, trying ".mp3" and then ".wav".
    if (!m_isPdf)
        return getDirective(getText(), u"musicpath");
    const QString folder = m_category.isEmpty() ? QString() : m_category + u'/';
    for (const char *extension : {".mp3", ".wav"}) {
        const QString relative = folder + getTitle() + QLatin1String(extension);
        if (QFileInfo::exists(m_options->sourcedir + u'/' + relative))
            return relative;
    }
    return QString();
}

bool CSong::hasMusic() const
{
    // Worked out once until the caches are cleared again.
    if (m_hasMusic == 0)
        m_hasMusic = getMusicPath().isEmpty() ? -1 : 1;
    return m_hasMusic > 0;
}

QString CSong::getInstrument() const
{
    return m_isPdf ? QString() : getSelectedDirective(getText(), u"instrument", *m_options);
}

QString CSong::getTuning() const
{
    return m_isPdf ? QString() : getSelectedDirective(getText(), u"tuning", *m_options);
}

qsizetype CSong::walkLyrics(QString *lyrics, qsizetype limit) const
{
    const QString text = getText();
    // Copies the lyric characters: line breaks are kept, while bracketed chords, remarks after "#"
    // and brace directives are left out. For title and subtitle directives, the name is dropped
    // but the value is copied as lyrics, with one blank after the colon skipped. Returns the text
    // position reached after `limit` lyric characters, or the text size.
    bool remark = false;
    bool chord = false;
    bool directive = false;
    bool nameDone = false;
    QString name;
    qsizetype copied = 0;
    qsizetype i = 0;
    auto copy = [&](QChar c) {
        if (lyrics)
            *lyrics += c;
        ++copied;
    };
    for (; i < text.size(); ++i) {
        // The limit is checked before the next character is read. lyricsTextPosition(0) therefore
        // gives 0, and limit 3 on "abc" gives 3.
        if (limit >= 0 && copied >= limit)
            return i;
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            remark = chord = directive = false;
            copy(c);
        } else if (c == u'[' || c == u']') {
            chord = c == u'[';
        } else if (c == u'{') {
            if (!remark && !directive) {
                directive = true;
                nameDone = false;
                name.clear();
            }
        } else if (c == u'}') {
            directive = false;
        } else if (directive) {
            // After the colon, the rest of any other directive is skipped until its "}" or the end
            // of its line.
            if (nameDone)
                continue;
            if (c != u':') {
                name += c;
                continue;
            }
            nameDone = true;
            const QString lower = name.toLower();
            if (lower == u"title" || lower == u"t" || lower == u"subtitle" || lower == u"st") {
                directive = false;
                if (i + 1 < text.size() && text[i + 1] == u' ')
                    ++i;
            }
        } else if (c == u'#' && !chord) {
            // A "#" inside a chord bracket, as in "[F#]", is part of the chord, not the start of a
            // remark.
            remark = true;
        } else if (!remark && !chord) {
            copy(c);
        }
    }
    return i;
}

QString CSong::getLyricsText() const
{
    QString lyrics;
    walkLyrics(&lyrics, -1);
    return lyrics;
}

qsizetype CSong::lyricsTextPosition(qsizetype lyricsPosition) const
{
    // Negative positions count as 0.
    return walkLyrics(nullptr, qMax<qsizetype>(0, lyricsPosition));
}

// ---- metadata setters -----------------------------------------------------

void CSong::setOrAddDirective(const QString &name, const QString &value, const QString &added)
{
    if (setDirective(name, value))
        return;
    // `added` is used only when the song has no "{name:" directive, so it must carry its own line
    // break.
    setText(getText() + added);
}

void CSong::setTitle(const QString &title)
{
    // The directive the title is read from is the one changed.
    const QString value = directiveSafeValue(title);
    // Tries "title" and then "t". With neither, a new directive is put at the very top, followed
    // by CRLF.
    if (!setDirective(QStringLiteral("title"), value) && !setDirective(QStringLiteral("t"), value))
        setText(QStringLiteral("{title: ") + value + QStringLiteral("}\r\n") + getText());
    m_title.clear();
}

void CSong::setSubtitle(const QString &subtitle)
{
    const QString value = directiveSafeValue(subtitle);
    if (!setDirective(QStringLiteral("subtitle"), value) && !setDirective(QStringLiteral("st"), value))
        setText(QStringLiteral("{subtitle: ") + value + QStringLiteral("}\r\n") + getText());
    m_subtitle.clear();
}

void CSong::setDuration(int seconds)
{
    // Example: 205 seconds becomes "3:25".
    const QString value = QString::asprintf("%d:%02d", seconds / 60, seconds % 60);
    const QString text = getText();
    DirectiveValue time = findDirectiveValue(text, u"time");
    const bool plainTime = time.found();
    // A time signature stated only in a meta directive is kept as well.
    if (!plainTime)
        time = findMetaValue(text, u"time");
    // A "{time: 4/4}" with no duration directive is kept, and "{duration: 3:25}" is appended. An
    // existing duration directive is rewritten. A plain "{time: 3:10}" is overwritten. With no
    // time and no duration, a "{time:" line is appended.
    const bool timeSignature = time.found() && QStringView(text).sliced(time.start, time.end - time.start).contains(u'/');
    const bool hasDuration = findDirective(text, u"duration") >= 0;
    if (timeSignature && !hasDuration)
        setText(text + QStringLiteral("\r\n{duration: ") + value + u'}');
    else if (hasDuration)
        setDirective(QStringLiteral("duration"), value);
    else if (plainTime)
        setDirective(QStringLiteral("time"), value);
    else
        setText(text + QStringLiteral("\r\n{time: ") + value + u'}');
    // setText emptied the cache; it is refilled with the value just written.
    m_duration = seconds;
}

void CSong::setMusicPath(const QString &path)
{
    if (m_isPdf) {
        MV_TRACE("Cannot set musicpath for PDF");
        return;
    }
    QString value = directiveSafeValue(path);
    // The stored path always uses "/" between folders.
    value.replace(u'\\', u'/');
    setOrAddDirective(QStringLiteral("musicpath"), value, QStringLiteral("\r\n{musicpath: ") + value + u'}');
}

void CSong::addTag(const QString &tag)
{
    if (m_isPdf) {
        MV_TRACE("Cannot tag pdfs");
        return;
    }
    // The tag is made safe and added as a new line at the end of the text.
    setText(getText() + QStringLiteral("\r\n{tag: ") + directiveSafeValue(tag) + u'}');
}
