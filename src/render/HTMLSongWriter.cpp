#include "render/HTMLSongWriter.h"

#include "chords/ChordNames.h"
#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "formats/TextFile.h"
#include "platform/StringTable.h"
#include "platform/SystemMetrics.h"
#include "platform/Trace.h"
#include "platform/UserPrompt.h"
#include "render/ChordRender.h"
#include "render/ColorRef.h"
#include "render/HtmlChordPictures.h"
#include "render/HtmlLineTokens.h"
#include "render/HtmlPage.h"
#include "render/PngWriter.h"
#include "settings/Options.h"
#include "song/ChordText.h"
#include "song/DefinedChords.h"
#include "song/Song.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int twipsPerInch = 1440;

// A page name within a file name's 255 bytes (safe names are ASCII).
constexpr qsizetype longestPageStem = 200;

// How much markup is gathered before it goes to the page's file.
constexpr qsizetype pageFlushSize = 1 << 20;

// The distinct chord names a page links to pictures. A real song has tens;
// past this, each new name costs a fingering search and a picture that no
// reader would look through, so later names show by name only, and the page
// says so under the pictures.
constexpr qsizetype maxPicturedChords = 1000;

const QByteArray chordCell = QByteArrayLiteral("<td class=\"chord\">");
const QByteArray lyricsCell = QByteArrayLiteral("<td>");
const QByteArray nextChordCell = QByteArrayLiteral("</td><td class=\"chord\">");
const QByteArray nextLyricsCell = QByteArrayLiteral("</td><td>");

// Lyrics as HTML: escaped, every space a no-break space so that the words
// keep their place under the chords.
QString lyricsHtml(QStringView text)
{
    return escapeHtml(text).replace(u' ', QLatin1String("&nbsp;"));
}

// A remark inside "<!--" and "-->": escaped, and no two dashes side by side
// nor one at the end, which would end the comment or break it.
QString remarkHtml(QStringView text)
{
    const QString escaped = escapeHtml(text);
    QString remark;
    remark.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        remark += escaped[i];
        if (escaped[i] == u'-' && (i + 1 == escaped.size() || escaped[i + 1] == u'-'))
            remark += u' ';
    }
    return remark;
}

// A highlight colour goes into a style attribute: "#" and letters and
// digits only ("#ff0000", "#red"), so that a song cannot add styles that
// fetch anything.
QString safeColour(const QString &colour)
{
    if (colour.size() < 2 || colour.size() > 32 || !colour.startsWith(u'#'))
        return QString();
    for (const QChar c : QStringView(colour).sliced(1)) {
        if (!(c >= u'0' && c <= u'9') && !(c >= u'a' && c <= u'z') && !(c >= u'A' && c <= u'Z'))
            return QString();
    }
    return colour;
}

bool isWhite(QChar c)
{
    return c.isSpace();
}

// The name an image directive's value names, as a bare file name: the part
// of src="..." after its last folder separator. "" when there is none, or
// when what is left still names a folder.
QString imageFileName(QStringView value)
{
    const qsizetype src = value.indexOf(u"src=\"", 0, Qt::CaseInsensitive);
    if (src < 0)
        return QString();
    const qsizetype start = src + 5;
    const qsizetype end = value.indexOf(u'"', start);
    QStringView name = end < 0 ? value.sliced(start) : value.sliced(start, end - start);
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    name = name.sliced(slash + 1);
    if (name.isEmpty() || name == u"." || name == u"..")
        return QString();
    return name.toString();
}

} // namespace

// The two rows of a line with chords, filled cell by cell.
struct CHTMLSongWriter::Rows {
    QByteArray chords = chordCell;
    QByteArray lyrics = lyricsCell;
    bool firstChord = true;
    bool used = false; // something went into the rows outside a tab section
};

CHTMLSongWriter::CHTMLSongWriter(const COptions &options, const CInstruments &instruments, CChords &chords,
                                 const CSong &song, const QString &outputDir, HtmlExportView view)
    : m_options(options)
    , m_instruments(instruments)
    , m_chords(chords)
    , m_song(song)
    , m_outputDir(outputDir)
    , m_view(std::move(view))
{
    while (m_outputDir.size() > 1 && (m_outputDir.endsWith(u'/') || m_outputDir.endsWith(u'\\')))
        m_outputDir.chop(1);
}

CHTMLSongWriter::~CHTMLSongWriter() = default;

QString CHTMLSongWriter::pageNameFor(const CSong &song)
{
    QString name = song.makeFileName(true);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    name = safeFileName(name).left(longestPageStem);
    if (name.isEmpty())
        name = QStringLiteral("index");
    return name + QLatin1String(".html");
}

bool CHTMLSongWriter::write()
{
    m_inTab = false;
    m_inNotation = false;
    // Read once: the capo is looked up in the whole text, and every chord needs it.
    m_capo = m_song.getCapo();
    m_inHighlight = false;
    m_highlightColour.clear();
    m_open.clear();
    m_usedChords.clear();
    m_fingerings.clear();
    m_chordMarkup.clear();
    m_chordListChecked = false;
    m_chordsUnpictured = false;
    m_error.clear();
    m_pagePath = m_outputDir + u'/' + (m_pageName.isEmpty() ? pageNameFor(m_song) : m_pageName);

    QString style, styleError;
    if (!htmlStyleMarkup(m_options, m_outputDir, &style, &styleError))
        showMessage(styleError, UserPrompt::Icon::Error);

    m_definitions = songChordDefinitions(m_song.getText(), m_options.instrument);
    // The page replaces the former one only once it is complete.
    CFileReplacement page(m_pagePath);
    m_pageFile = page.open() ? &page : nullptr;
    m_page = htmlPageHead(m_song.getTitle(0), style).toUtf8();
    writeBody();
    flushPage();
    const bool written = m_pageFile != nullptr && page.commit();
    if (!written)
        m_error = page.errorString();
    m_pageFile = nullptr;
    m_page.clear();
    if (!written)
        showMessage(formatMessage(loadString(2), {m_pagePath, m_error}), UserPrompt::Icon::Error);
    return written;
}

// Hands the markup made so far to the page's file: the page of a long song
// never sits in memory whole. After a failure it is only dropped; the
// failure is told at the end.
void CHTMLSongWriter::flushPage()
{
    if (m_pageFile && !m_pageFile->write(m_page))
        m_pageFile = nullptr;
    m_page.resize(0);
}

// Markup of a long line goes to the file at once, without being copied
// into the page first.
void CHTMLSongWriter::addToPage(const QByteArray &markup)
{
    if (markup.size() < pageFlushSize) {
        m_page += markup;
        return;
    }
    flushPage();
    m_page = markup;
    flushPage();
}

void CHTMLSongWriter::writeBody()
{
    m_page += (QStringLiteral("\n<body><h1>") + escapeHtml(m_song.getTitle(0)) + QStringLiteral("</h1><h2>")
               + escapeHtml(m_song.getSubtitle()) + QStringLiteral("</h2><div class=\"song\">"))
                  .toUtf8();
    const QString text = m_song.getText();
    const QList<TextRange> chordText = chordTextRanges(text);
    qsizetype range = 0;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        while (range < chordText.size() && chordText[range].end <= pos)
            ++range;
        const bool inNotation = range == chordText.size() || chordText[range].start > pos;
        if (inNotation)
            writeNotationLine(QStringView(text).sliced(pos, end - pos));
        else
            writeLine(QStringView(text).sliced(pos, end - pos));
        // One line break: CR LF, LF or CR.
        pos = end + (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1);
        if (m_page.size() >= pageFlushSize)
            flushPage();
    }
    closeAllSections();
    m_page += "</div>\n";
    if (m_options.htmlshowchords && m_options.showChords)
        m_page += chordPicturesParagraph().toUtf8();
    m_page += "\n</body>\n</html>";
}

// ABC, LilyPond, SVG and text blocks are shown as written, in the tab style:
// their brackets are music, not chords. The block's own directives are not shown.
void CHTMLSongWriter::writeNotationLine(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    const bool directive = trimmed.startsWith(u'{') && trimmed.endsWith(u'}');
    if (directive && trimmed.contains(QLatin1String("start_of_"), Qt::CaseInsensitive)) {
        openSection(Section::Tab);
        m_inNotation = true;
        return;
    }
    if (directive && trimmed.contains(QLatin1String("end_of_"), Qt::CaseInsensitive)) {
        if (m_inNotation)
            closeSection(Section::Tab);
        m_inNotation = false;
        return;
    }
    m_page += lyricsHtml(line).toUtf8() + "<br>\n";
}

void CHTMLSongWriter::writeLine(QStringView line)
{
    if (m_inNotation) {
        closeSection(Section::Tab); // a block that never said where it ends
        m_inNotation = false;
    }
    if (!m_inTab) {
        while (!line.isEmpty() && isWhite(line.front()))
            line = line.sliced(1);
    }
    while (!line.isEmpty() && isWhite(line.back()))
        line.chop(1);
    if (line.startsWith(u'#'))
        m_page += "\n<!--" + remarkHtml(line.sliced(1)).toUtf8() + "-->\n";
    else
        convertLine(line);
}

// The markup a line writes goes straight into the page; the table of a line
// with chords follows once the line is done, so that a section, comment or
// image on the same line never lands inside the table.
void CHTMLSongWriter::convertLine(QStringView line)
{
    const bool chordLine = line.contains(u'[') && line.contains(u']');
    Rows rows;
    rows.used = chordLine && !m_inTab;
    CHtmlLineTokens tokens(line);
    bool anyToken = false;
    bool lineEnded = false;
    while (!lineEnded) {
        const std::optional<HtmlToken> token = tokens.next();
        if (!token)
            break;
        anyToken = true;
        switch (token->type) {
        case HtmlToken::Title:
        case HtmlToken::Subtitle:
            lineEnded = true;
            break;
        case HtmlToken::Text:
            writeText(*token, chordLine, rows);
            break;
        case HtmlToken::Chord:
            addChord(transposed(token->text), rows);
            break;
        case HtmlToken::SectionStart:
            openSection(Section::Chorus);
            break;
        case HtmlToken::SectionEnd:
            closeSection(Section::Chorus);
            break;
        case HtmlToken::Comment:
            m_page += "<span class=\"comment\">\n" + escapeHtml(token->text).toUtf8() + "</span><br>\n";
            break;
        case HtmlToken::Ignored:
            break;
        case HtmlToken::Image:
            if (const QString file = copyImage(token->text); !file.isEmpty())
                m_page += "<img src=\"" + escapeHtml(file).toUtf8() + "\"><br clear=\"all\">\n";
            lineEnded = true;
            break;
        case HtmlToken::TabStart:
            if (!m_inTab) {
                openSection(Section::Tab);
                m_inTab = true;
            }
            break;
        case HtmlToken::TabEnd:
            if (m_inTab) {
                closeSection(Section::Tab);
                m_inTab = false;
            }
            break;
        case HtmlToken::HighlightStart:
            m_inHighlight = true;
            m_highlightColour = safeColour(token->highlightColour);
            break;
        case HtmlToken::HighlightEnd:
            m_inHighlight = false;
            break;
        }
    }
    if (!anyToken)
        m_page += "<br>\n";
    if (rows.used) {
        // Piece by piece: the rows of a long line are megabytes, and one
        // joined string would copy them once more.
        m_page += "\n<table class=\"linewithchord\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\">\n"
                  "<tr class=\"chordline\">";
        addToPage(rows.chords);
        m_page += "</td></tr>\n<tr class=\"lyricsline\">";
        addToPage(rows.lyrics);
        m_page += "</td></tr>\n</table>\n";
    }
}

void CHTMLSongWriter::writeText(const HtmlToken &token, bool chordLine, Rows &rows)
{
    QByteArray text = lyricsHtml(token.text).toUtf8();
    if (m_inHighlight) {
        text = (m_highlightColour.isEmpty()
                    ? QByteArrayLiteral("<span class=\"highlight\">")
                    : "<span class=\"highlight\" style=\"background-color:" + m_highlightColour.toLatin1() + ";\">")
               + text + "</span>";
    }
    if (m_inTab) {
        m_page += text + "<br>\n";
    } else if (chordLine) {
        rows.lyrics += text;
        rows.used = true;
    } else {
        m_page += "<span class=\"lyricsline\">" + text + "</span><br>\n";
    }
}

void CHTMLSongWriter::addChord(const QString &name, Rows &rows)
{
    if (!m_options.showChords)
        return;
    if (rows.lyrics != lyricsCell || !rows.firstChord) {
        rows.lyrics += nextLyricsCell;
        rows.chords += nextChordCell;
    }
    if (const auto markup = m_chordMarkup.find(name); markup != m_chordMarkup.end()) {
        rows.chords += markup->second;
    } else if (m_usedChords.size() < maxPicturedChords) {
        m_usedChords.append(name);
        rows.chords += m_chordMarkup.emplace(name, chordHtml(name, false).toUtf8()).first->second;
    } else {
        rows.chords += chordNameHtml(name).toUtf8();
        m_chordsUnpictured = true;
    }
    rows.firstChord = false;
    rows.used = rows.used || !m_inTab;
}

// Sections nest as they open. One that closes while a later one is still
// open closes that one first and opens it again after, so the markup nests
// whatever order the song's directives come in.
void CHTMLSongWriter::openSection(Section section)
{
    m_page += section == Section::Chorus
                  ? QByteArrayLiteral("<table class=\"chorus\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\"><tr><td>\n")
                  : QByteArrayLiteral("<tt>\n");
    m_open.push_back(section);
}

void CHTMLSongWriter::closeSection(Section section)
{
    const auto found = std::find(m_open.rbegin(), m_open.rend(), section);
    if (found == m_open.rend())
        return; // an end without a start
    const std::vector<Section> inner(m_open.rbegin(), found);
    for (size_t i = 0; i <= inner.size(); ++i) {
        m_page += m_open.back() == Section::Chorus ? QByteArrayLiteral("</td></tr></table>\n")
                                                   : QByteArrayLiteral("\n</tt>\n");
        m_open.pop_back();
    }
    for (auto reopen = inner.rbegin(); reopen != inner.rend(); ++reopen)
        openSection(*reopen);
}

void CHTMLSongWriter::closeAllSections()
{
    while (!m_open.empty())
        closeSection(m_open.back());
}

QString CHTMLSongWriter::transposed(const QString &name) const
{
    const int steps = m_view.transpose - m_capo;
    if (steps == 0 && m_view.accidental.isNull())
        return name;
    return transposeChordName(name, steps, m_view.accidental, false);
}

QString CHTMLSongWriter::chordHtml(const QString &name, bool asImage)
{
    if (asImage) {
        const std::optional<CChord> chord = fingering(name);
        if (!chord)
            return QString();
        return QStringLiteral("<img src=\"") + escapeHtml(writeChordImage(name, *chord))
               + QStringLiteral("\" width=\"100\">&nbsp;");
    }
    const QString shown = chordNameHtml(name);
    if (m_options.htmlchords != 1)
        return shown;
    const std::optional<CChord> chord = fingering(name);
    if (!chord)
        return shown;
    return QStringLiteral("<a class=\"chordlink\" href=\"") + escapeHtml(writeChordImage(name, *chord))
           + QStringLiteral("\" target=\"Melvane Chords\">") + shown + QStringLiteral("</a>");
}

QString CHTMLSongWriter::chordNameHtml(const QString &name) const
{
    return escapeHtml(toNotation(name, m_options.chordnamesnotation));
}

std::optional<CChord> CHTMLSongWriter::fingering(const QString &name)
{
    if (const auto known = m_fingerings.constFind(name); known != m_fingerings.constEnd())
        return *known;
    CChord defined;
    const std::optional<CChord> chord =
        findDefinedChord(m_definitions, name, &defined) ? std::optional<CChord>(defined) : chosenFingering(name);
    m_fingerings.insert(name, chord);
    return chord;
}

// The fingering the chord windows show: the first of the database, stepped
// on as often as the user stepped there, round to the first again.
std::optional<CChord> CHTMLSongWriter::chosenFingering(const QString &name)
{
    // The list follows the instrument the song made current, read when a
    // first chord is looked up; the page's chords all use it.
    if (!m_chordListChecked) {
        const CInstrument current = m_instruments.current();
        if (m_chords.name() != current.name || m_chords.path() != current.path)
            m_chords.load(current);
        m_chordListChecked = true;
    }
    std::optional<CChord> chord = m_chords.findFirst(name);
    if (!chord)
        return std::nullopt;
    const int steps = m_view.fingeringSteps.value(name);
    for (int i = 0; i < steps; ++i) {
        chord = m_chords.findNext(name);
        if (!chord)
            chord = m_chords.findFirst(name);
    }
    return chord;
}

// Draws the fingering as the chord window does, name above, on white, and
// saves it once per picture of the folder. A picture that cannot be saved
// is not reported: the page links to it all the same.
QString CHTMLSongWriter::writeChordImage(const QString &name, const CChord &chord)
{
    if (!m_sharedPictures && !m_ownPictures)
        m_ownPictures = std::make_unique<CHtmlChordPictures>();
    bool isNew = false;
    const QString file = (m_sharedPictures ? m_sharedPictures : m_ownPictures.get())
                             ->fileFor(name, chord, m_instruments.current().name, &isNew);
    if (!isNew)
        return file;

    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(qRound(m_view.dpi / 0.0254));
    probe.setDotsPerMeterY(qRound(m_view.dpi / 0.0254));
    CChordRender render(m_options, m_instruments, m_chords);
    {
        QPainter measure(&probe);
        render.setup(measure, 1, 300, true);
    }
    // The first string's dots are centred on the cell's edge room; a little
    // more keeps them whole.
    const int margin = render.dotRadius / 2;
    const int width = std::max(1, (margin + render.cellWidth) * m_view.dpi / twipsPerInch);
    const int height = std::max(1, render.cellHeight * m_view.dpi / twipsPerInch);
    MV_TRACE("chord height %d x %d", width, height);
    QImage picture(width, height, QImage::Format_RGB32);
    picture.setDotsPerMeterX(probe.dotsPerMeterX());
    picture.setDotsPerMeterY(probe.dotsPerMeterY());
    picture.fill(Qt::white);
    {
        QPainter dc(&picture);
        render.setup(dc, 1, 300, true);
        render.drawFretboard(dc, chord, margin, 0, true, fromColorRef(SystemMetrics::current().windowTextColor()));
    }
    QString error;
    if (!writePng(picture, m_outputDir + u'/' + file, &error))
        MV_TRACE("chord picture %s not written: %s", qPrintable(file), qPrintable(error));
    return file;
}

// Copies the image beside the page under its bare file name, so that the
// page finds it there. Only a file of the song's own folder is copied, and
// only into the export folder.
QString CHTMLSongWriter::copyImage(QStringView value) const
{
    const QString name = imageFileName(value);
    if (name.isEmpty())
        return QString();
    const QString source = songFolder() + u'/' + name;
    const QString target = m_outputDir + u'/' + name;
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isFile()) {
        MV_TRACE("image %s not found", qPrintable(source));
        return name;
    }
    if (sourceInfo.canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return name; // exported into the song's own folder: the image is there
    QFile file(source);
    QString error;
    if (!file.open(QIODevice::ReadOnly) || !writeExportFile(target, file.readAll(), &error))
        MV_TRACE("image %s not copied: %s", qPrintable(source), qPrintable(error));
    return name;
}

// Where the song's images lie: its own folder, which for a song of the
// collection is the song directory or its category's folder.
QString CHTMLSongWriter::songFolder() const
{
    if (!m_song.getPath().isEmpty())
        return QFileInfo(m_song.getPath()).absolutePath();
    QString folder = m_options.sourcedir;
    if (!m_song.getCategory().isEmpty())
        folder += u'/' + m_song.getCategory();
    return folder;
}

QString CHTMLSongWriter::chordPicturesParagraph()
{
    QString paragraph = QStringLiteral("<p>\n");
    for (const QString &name : std::as_const(m_usedChords))
        paragraph += chordHtml(name, true);
    paragraph += QStringLiteral("</p>\n");
    if (m_chordsUnpictured) {
        paragraph += QStringLiteral("<p>Only the first %1 chord names of the song have pictures; "
                                    "the others are shown by name.</p>\n")
                         .arg(maxPicturedChords);
    }
    return paragraph;
}
