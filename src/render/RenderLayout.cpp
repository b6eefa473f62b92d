// The layout pass: the song text cut into lines, each directive's effect on
// the layout, tab continuations, grid columns and images.

#include "render/RenderPrivate.h"

#include "chords/ChordDefinition.h"
#include "platform/Paths.h"
#include "platform/Trace.h"
#include "settings/Options.h"
#include "song/ChordText.h"
#include "song/Directives.h"
#include "song/TextScan.h"

#include <QDir>
#include <QImageReader>

#include <algorithm>

namespace {

constexpr int maxTabContinuations = 8;
constexpr int maxGridColumns = 100;

// A decimal number (with fraction) at the start of `s` after blanks; 0 when
// there is none.
double leadingNumber(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    const qsizetype start = i;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    bool pointSeen = false;
    for (; i < s.size() && (s[i].isDigit() || (s[i] == u'.' && !pointSeen)); ++i)
        pointSeen = pointSeen || s[i] == u'.';
    bool ok = false;
    const double value = s.sliced(start, i - start).toDouble(&ok);
    return ok ? value : 0;
}

// The text of a define or chord directive after its name, up to its "}".
QStringView definitionText(QStringView line, qsizetype nameLength)
{
    const qsizetype brace = line.indexOf(u'{');
    QStringView rest = line.sliced(brace + 1 + nameLength);
    const qsizetype close = rest.indexOf(u'}');
    return close >= 0 ? rest.first(close) : rest;
}

// The file name of src="..." in an image directive, "" when there is none.
QString imageFileName(QStringView line)
{
    const qsizetype src = line.indexOf(u"src=\"", 0, Qt::CaseInsensitive);
    if (src < 0)
        return {};
    const qsizetype start = src + 5;
    const qsizetype end = line.indexOf(u'"', start);
    return (end < 0 ? line.sliced(start) : line.sliced(start, end - start)).toString();
}

// The semitones of "{transpose: N}" or "{transpose N}"; 0 for a bare
// "{transpose}", which ends the song's own transposition.
int transposeValue(QStringView line)
{
    qsizetype at = line.indexOf(u'{') + 10;
    while (at < line.size() && (line[at] == u' ' || line[at] == u'\t' || line[at] == u':'))
        ++at;
    return at < line.size() ? leadingInt(line.sliced(at), 4) % 12 : 0;
}

// The label of a section directive: `label="..."` among its arguments, or
// the whole value after a colon ("{start_of_verse: Verse 2}"). Labels that
// are markup of another program ("<img ...>") are not shown.
QString sectionLabel(QStringView line)
{
    const qsizetype brace = line.indexOf(u'{');
    qsizetype nameEnd = brace + 1;
    while (nameEnd < line.size() && line[nameEnd] != u':' && line[nameEnd] != u'}' && line[nameEnd] != u' '
           && line[nameEnd] != u'\t')
        ++nameEnd;
    if (nameEnd >= line.size() || line[nameEnd] == u'}')
        return {};
    const qsizetype close = line.indexOf(u'}', nameEnd);
    const QStringView arguments = close < 0 ? line.sliced(nameEnd + 1) : line.sliced(nameEnd + 1, close - nameEnd - 1);
    QString label;
    const qsizetype named = arguments.indexOf(u"label=", 0, Qt::CaseInsensitive);
    if (named >= 0 && named + 6 < arguments.size() && (arguments[named + 6] == u'"' || arguments[named + 6] == u'\'')) {
        const QChar quote = arguments[named + 6];
        const qsizetype end = arguments.indexOf(quote, named + 7);
        label = trimmed(end < 0 ? arguments.sliced(named + 7) : arguments.sliced(named + 7, end - named - 7));
    } else if (line[nameEnd] == u':') {
        label = trimmed(arguments);
    }
    return label.startsWith(u'<') ? QString() : label;
}

// A directive line whose name begins with "start_of_".
bool startsSection(QStringView line)
{
    const qsizetype brace = line.indexOf(u'{');
    return brace >= 0 && line.first(brace).trimmed().isEmpty()
        && line.sliced(brace + 1).startsWith(u"start_of_", Qt::CaseInsensitive);
}

// The state that runs through one layout pass.
struct PassState
{
    bool chorus = false;
    bool inTab = false;
    bool inGrid = false;
    bool skipping = false;
    size_t gridFirst = 0;
    // The chorus being read (the text after its start directive), and the
    // last one read whole: [start, end) of the text, for {chorus} to show again.
    int chorusStart = -1;
    std::pair<int, int> lastChorus{-1, -1};
    bool recalling = false;
    // Semitones the song's transpose directive adds from here on.
    int transpose = 0;
    // Right parts of tab lines too wide for the page, shown after the staff.
    std::vector<std::pair<int, int>> continuations;
};

} // namespace

class CRender::Private::LayoutPass
{
public:
    LayoutPass(CRender::Private &d, int width, bool showChords, bool showLyrics)
        : d(d), width(width)
    {
        pass.measureOnly = true;
        pass.showChords = showChords;
        pass.showLyrics = showLyrics;
        plainCapo = findDirective(d.text, u"capo") >= 0;
        // Blocks of other notations (ABC, LilyPond, SVG, text blocks) lie
        // between the stretches that hold chords.
        const QList<TextRange> chordText = chordTextRanges(d.text);
        for (qsizetype i = 0; i + 1 < chordText.size(); ++i)
            blocks.push_back({chordText[i].end, chordText[i + 1].start});
        if (!chordText.isEmpty() && chordText.back().end < d.text.size())
            blocks.push_back({chordText.back().end, d.text.size()});
        for (size_t i = 0; i < std::size(titleFields); ++i) {
            const TitleField &field = titleFields[i];
            plainTitleField[i] = !trimmedView(getDirective(d.text, field.name)).isEmpty()
                || (!field.alias.isEmpty() && !trimmedView(getDirective(d.text, field.alias)).isEmpty());
        }
    }

    void run();

private:
    // The text lines starting in [from, to).
    void layoutRange(int from, int to);
    // A line of a notation block: its text as written, in the tab font;
    // false for a line outside every block.
    bool layoutBlockLine(int offset, int length);
    // The label of a section start ("{start_of_verse: Verse 2}", "{soc: Refrain}")
    // as a line of its own; nothing when it has none.
    void addSectionLabel(QStringView line, int offset, int length);
    void addLabelLine(const QString &label, int offset, int length);
    // {chorus}: the last chorus read once more, or a "Chorus" label.
    void recallChorus(QStringView line, int offset, int length);
    enum class TitleLine { None, Title, Subtitle, Hidden };
    // Whether `line` is a line of the title block, and which.
    TitleLine titleLine(QStringView line) const;
    bool handleDirective(QStringView line, int offset, int length);
    void addLine(LineInfo info, CRender::Private::Extent extent);
    void layoutText(int offset, int length, bool isTitle, bool isSubtitle);
    void flushTab();
    void endGrid();
    void addImage(QStringView line, int offset, int length);
    bool selectedSection(QStringView line, QStringView prefix) const;
    qsizetype defineName(QStringView line) const;
    static bool is(QStringView line, QStringView name) { return CRender::Private::isDirective(line, name); }
    bool isFor(QStringView line, QStringView name) const { return d.isDirectiveFor(line, name); }

    CRender::Private &d;
    int width;
    CRender::Private::Pass pass;
    PassState state;
    int y = 0;
    int nextLine = 0; // where the text line after the current one starts
    // Which title fields the song states plain: their meta forms stay hidden.
    bool plainTitleField[std::size(titleFields)] = {};
    bool plainCapo = false;
    // Each notation block: from the "{" of its start directive to just past its end directive.
    std::vector<TextRange> blocks;
};

void CRender::Private::runLayout(int layoutWidth, bool showChordsNow, bool showLyricsNow)
{
    width = layoutWidth;
    lines.clear();
    links.clear();
    songChords.clear();
    chordHits.clear();
    pauses.clear();
    highlight = Highlight();
    LayoutPass(*this, layoutWidth, showChordsNow, showLyricsNow).run();
    highlight = Highlight();
    lineTranspose = 0;
}

void CRender::Private::LayoutPass::run()
{
    layoutRange(0, int(d.text.size()));
    // A section left open at the end still shows whole.
    flushTab();
    if (state.inGrid)
        endGrid();
}

void CRender::Private::LayoutPass::layoutRange(int from, int to)
{
    const QString &text = d.text;
    const qsizetype size = to;
    qsizetype pos = from;
    while (pos < size) {
        qsizetype end = text.indexOf(u'\n', pos);
        const qsizetype next = end < 0 ? size : end + 1;
        if (end < 0)
            end = size;
        qsizetype lineEnd = end;
        if (lineEnd > pos && text[lineEnd - 1] == u'\r')
            --lineEnd;
        const int offset = int(pos);
        const int length = int(lineEnd - pos);
        pos = next;
        nextLine = int(next);

        const QStringView line = QStringView(text).sliced(offset, length);
        if (!state.skipping && layoutBlockLine(offset, length))
            continue;
        if (line.startsWith(u'#'))
            continue;
        if (handleDirective(line, offset, length))
            continue;
        if (state.skipping)
            continue;
        // Empty lines at the top of a song show nothing.
        if (length == 0 && d.lines.empty())
            continue;
        const TitleLine kind = titleLine(line);
        layoutText(offset, length, kind == TitleLine::Title, kind == TitleLine::Subtitle);
    }
}

// The directives that change the state or add something other than a text
// line; true when the line is done with.
bool CRender::Private::LayoutPass::handleDirective(QStringView line, int offset, int length)
{
    if (state.skipping) {
        // Nothing of a hidden section shows, its directives included.
        if (is(line, u"eot") || is(line, u"end_of_tab")) {
            state.inTab = state.skipping = false;
            state.continuations.clear();
        } else if (is(line, u"eog") || is(line, u"end_of_grid")) {
            state.inGrid = state.skipping = false;
        }
        return true;
    }
    if (const TitleLine kind = titleLine(line); kind != TitleLine::None)
        return kind == TitleLine::Hidden;
    if (is(line, u"soc") || is(line, u"start_of_chorus") || is(line, u"sob") || is(line, u"start_of_bridge")) {
        addSectionLabel(line, offset, length);
        state.chorus = true;
        if (!state.recalling && (is(line, u"soc") || is(line, u"start_of_chorus")))
            state.chorusStart = nextLine;
        return true;
    }
    if (is(line, u"chorus")) {
        if (!state.recalling)
            recallChorus(line, offset, length);
        return true;
    }
    if (is(line, u"soblk") || is(line, u"start_of_block")) {
        // The label line itself is no part of the block.
        layoutText(offset, length, false, false);
        state.chorus = true;
        return true;
    }
    if (is(line, u"eoc") || is(line, u"end_of_chorus") || is(line, u"eob") || is(line, u"end_of_bridge")
        || is(line, u"eoblk") || is(line, u"end_of_block")) {
        if (state.chorusStart >= 0 && (is(line, u"eoc") || is(line, u"end_of_chorus"))) {
            state.lastChorus = {state.chorusStart, offset};
            state.chorusStart = -1;
        }
        state.chorus = false;
        return true;
    }
    if (is(line, u"sot-")) {
        state.inTab = true;
        state.skipping = !pass.showChords || !selectedSection(line, u"sot-");
        return true;
    }
    if (is(line, u"sot") || is(line, u"start_of_tab")) {
        addSectionLabel(line, offset, length);
        state.inTab = true;
        state.skipping = !pass.showChords;
        return true;
    }
    if (is(line, u"sog-") || is(line, u"sog") || is(line, u"start_of_grid")) {
        // A grid's argument is its shape ("{start_of_grid: 1+4x2+4}"), no label.
        state.inGrid = true;
        state.gridFirst = d.lines.size();
        state.skipping = !pass.showChords || (is(line, u"sog-") && !selectedSection(line, u"sog-"));
        return true;
    }
    if (is(line, u"eot") || is(line, u"end_of_tab")) {
        flushTab();
        state.inTab = false;
        return true;
    }
    if (is(line, u"eog") || is(line, u"end_of_grid")) {
        endGrid();
        state.inGrid = false;
        return true;
    }
    if (isFor(line, u"image")) {
        addImage(line, offset, length);
        return true;
    }
    if (const qsizetype name = defineName(line); name > 0) {
        d.songChords.push_back(parseChordDefinition(definitionText(line, name)));
        return true;
    }
    // Page breaks are kept for paper; a column break ends a column where
    // the song is set in columns.
    const bool pageBreak = is(line, u"new_page") || is(line, u"np") || is(line, u"new_physical_page") || is(line, u"npp");
    if (pageBreak || is(line, u"column_break") || is(line, u"colb")) {
        LineInfo info;
        info.textOffset = offset;
        info.newPage = pageBreak;
        info.columnBreak = !pageBreak;
        d.lines.push_back(std::move(info));
        return true;
    }
    if (is(line, u"pause")) {
        AutoscrollPause pause;
        pause.position = y;
        pause.height = d.m.textLineHeight;
        pause.seconds = float(leadingNumber(QStringView(getDirective(line, u"pause")).left(6)));
        d.pauses.push_back(pause);
        return true;
    }
    if (is(line, u"chord")) {
        d.songChords.push_back(parseChordDefinition(definitionText(line, 5)));
        return true;
    }
    if (is(line, u"tempo:"))
        return true;
    if (is(line, u"transpose")) {
        state.transpose = transposeValue(line);
        return true;
    }
    if (isFor(line, u"c") || isFor(line, u"comment") || is(line, u"ci") || is(line, u"cb"))
        return false;
    if (is(line, u"soh") || is(line, u"soh-") || is(line, u"eoh"))
        return false;
    if (isFor(line, u"capo"))
        return false;
    // Verses and any other section: their label, if any; the lines are plain.
    if (is(line, u"sov") || startsSection(line)) {
        addSectionLabel(line, offset, length);
        return true;
    }
    // "{meta: capo 2}" shows as the capo directive does, unless a plain one is there.
    if (is(line, u"meta:") && findMetaValue(line, u"capo").found())
        return plainCapo;
    return is(line, u"");
}

bool CRender::Private::LayoutPass::layoutBlockLine(int offset, int length)
{
    const auto block = std::find_if(blocks.begin(), blocks.end(), [&](const TextRange &range) {
        return range.start <= offset + length && offset < range.end;
    });
    if (block == blocks.end())
        return false;
    const bool opens = block->start >= offset;
    // A block never closed runs to the end of the text; its last line is text.
    const bool closes = block->end <= offset + length
        && d.textView(offset, offset + length).contains(u"{end_of_", Qt::CaseInsensitive);
    if (opens || closes) {
        // The directive lines themselves show nothing; the staff's held-back
        // right parts follow the block.
        if (closes) {
            flushTab();
            state.inTab = false;
        }
        return true;
    }
    state.inTab = true;
    // Chords, directives and remarks of the other notation are its own text.
    layoutText(offset, length, false, false);
    return true;
}

void CRender::Private::LayoutPass::addSectionLabel(QStringView line, int offset, int length)
{
    const QString label = sectionLabel(line);
    if (!label.isEmpty())
        addLabelLine(label, offset, length);
}

void CRender::Private::LayoutPass::addLabelLine(const QString &label, int offset, int length)
{
    LineInfo info;
    info.textOffset = offset;
    info.label = label;
    info.inHighlight = d.highlight.open;
    info.highlightColour = d.highlight.colour;
    addLine(std::move(info), {length, d.font(RenderFont::Comment).width(label), d.m.textLineHeight});
}

void CRender::Private::LayoutPass::recallChorus(QStringView line, int offset, int length)
{
    const auto [from, to] = state.lastChorus;
    if (from < 0) {
        const size_t before = d.lines.size();
        addSectionLabel(line, offset, length);
        if (d.lines.size() == before)
            addLabelLine(QStringLiteral("Chorus"), offset, length);
        return;
    }
    addSectionLabel(line, offset, length);
    const size_t first = d.lines.size();
    const PassState saved = state;
    const int savedNext = nextLine;
    state = PassState();
    state.chorus = true;
    state.recalling = true;
    state.transpose = saved.transpose;
    layoutRange(from, to);
    flushTab();
    if (state.inGrid)
        endGrid();
    state = saved;
    nextLine = savedNext;
    for (size_t i = first; i < d.lines.size(); ++i)
        d.lines[i].recalledAt = offset;
}

CRender::Private::LayoutPass::TitleLine CRender::Private::LayoutPass::titleLine(QStringView line) const
{
    if (is(line, u"t:") || is(line, u"title:"))
        return TitleLine::Title;
    if (is(line, u"st:") || is(line, u"subtitle:") || is(line, u"artist:"))
        return TitleLine::Subtitle;
    if (!is(line, u""))
        return TitleLine::None;
    const bool meta = is(line, u"meta:");
    for (size_t i = 0; i < std::size(titleFields); ++i) {
        const TitleField &field = titleFields[i];
        if (meta ? findMetaValue(line, field.name).found() : !field.label.isEmpty() && is(line, field.name.toString() + u':')) {
            if (meta && plainTitleField[i])
                return TitleLine::Hidden;
            return field.title ? TitleLine::Title : TitleLine::Subtitle;
        }
    }
    return TitleLine::None;
}

// The length of the directive name of a define line, "define" or "define-"
// with the current instrument or user; 0 for any other line. A fingering
// meant for another instrument is not this one's.
qsizetype CRender::Private::LayoutPass::defineName(QStringView line) const
{
    if (is(line, u"define"))
        return 6;
    for (const QString &selector : d.selectors()) {
        const QString name = QStringLiteral("define-") + selector;
        if (!selector.isEmpty() && is(line, name))
            return name.size();
    }
    return 0;
}

// A section with a selector shows for the current user or instrument only.
bool CRender::Private::LayoutPass::selectedSection(QStringView line, QStringView prefix) const
{
    const qsizetype at = line.indexOf(u'{') + 1 + prefix.size();
    if (at < line.size() && line[at] == u'!')
        return d.selectorApplies(CRender::Private::selectorAt(line, at));
    for (const QString &selector : {d.options.currentuser, d.options.instrument}) {
        if (!selector.isEmpty() && is(line, prefix.toString() + selector + u'}'))
            return true;
    }
    return false;
}

void CRender::Private::LayoutPass::layoutText(int offset, int length, bool isTitle, bool isSubtitle)
{
    if (state.inTab && length == 0)
        flushTab();
    int done = 0;
    do {
        LineInfo info;
        info.textOffset = offset + done;
        info.chorus = state.chorus;
        info.tab = state.inTab;
        info.grid = state.inGrid;
        info.title = !state.inTab && !state.inGrid && isTitle;
        info.subtitle = !state.inTab && !state.inGrid && !isTitle && isSubtitle;
        info.inHighlight = d.highlight.open;
        info.highlightColour = d.highlight.colour;
        info.transpose = state.transpose;
        d.lineTranspose = state.transpose;
        const int rest = length - done;
        CRender::Private::Extent extent;
        if (state.inGrid) {
            info.textLength = rest;
            extent = d.measureGridLine(info);
        } else if (state.inTab) {
            extent = d.layoutTabLine(pass, info.textOffset, rest, 0, y, width);
            info.textLength = extent.consumed;
            if (extent.consumed < rest) {
                if (state.continuations.size() < maxTabContinuations)
                    state.continuations.emplace_back(info.textOffset + extent.consumed, rest - extent.consumed);
                extent.consumed = rest;
            }
        } else if (info.title || info.subtitle) {
            extent = d.layoutTitleLine(pass, info.textOffset, rest, 0, y, width, info.title);
        } else {
            extent = d.layoutLine(pass, info.textOffset, rest, 0, y, width, state.chorus);
        }
        done += std::max(extent.consumed, rest > 0 ? 1 : 0);
        addLine(std::move(info), extent);
    } while (done < length);
}

void CRender::Private::LayoutPass::addLine(LineInfo info, CRender::Private::Extent extent)
{
    if (!info.tab)
        info.textLength = extent.consumed;
    info.width = extent.width;
    info.height = extent.height;
    y += extent.height;
    d.lines.push_back(std::move(info));
}

// Appends the held-back right parts of a tab staff, in order; parts that are
// still too wide are held back again and follow as a further group.
void CRender::Private::LayoutPass::flushTab()
{
    while (!state.continuations.empty()) {
        const auto group = std::move(state.continuations);
        state.continuations.clear();
        for (const auto &[offset, length] : group) {
            LineInfo info;
            info.textOffset = offset;
            info.tab = 1;
            info.chorus = state.chorus;
            CRender::Private::Extent extent = d.layoutTabLine(pass, offset, length, 0, y, width);
            info.textLength = extent.consumed;
            if (extent.consumed < length && state.continuations.size() < maxTabContinuations)
                state.continuations.emplace_back(offset + extent.consumed, length - extent.consumed);
            addLine(std::move(info), extent);
        }
    }
}

// Every cell of a grid column gets the column's widest width; then each grid
// line wraps at the layout width.
void CRender::Private::LayoutPass::endGrid()
{
    const size_t first = std::min(state.gridFirst, d.lines.size());
    auto gridLines = [&](auto &&visit) {
        for (size_t i = first; i < d.lines.size(); ++i)
            if (d.lines[i].grid)
                visit(d.lines[i]);
    };
    for (int column = 0; column < maxGridColumns; ++column) {
        int widest = -1;
        gridLines([&](LineInfo &line) {
            if (column < line.cellCount)
                widest = std::max(widest, line.cells[size_t(column)].width);
        });
        if (widest < 0)
            break;
        gridLines([&](LineInfo &line) {
            if (column < line.cellCount)
                line.cells[size_t(column)].width = widest;
        });
    }
    gridLines([&](LineInfo &line) {
        const int oldHeight = line.height;
        int sum = 0;
        int lineWidth = 0;
        int height = d.m.textLineHeight;
        for (const GridCell &cell : line.cells) {
            // A cell wider than the page stands alone on its row, without an
            // empty row before it.
            if (sum > 0 && sum + cell.width > width) {
                height += d.m.textLineHeight;
                lineWidth = width;
                sum = 0;
            }
            sum += cell.width + d.m.spaceWidth;
        }
        line.width = std::max(lineWidth, sum);
        line.height = height;
        y += height - oldHeight;
    });
    state.skipping = false;
}

void CRender::Private::LayoutPass::addImage(QStringView line, int offset, int length)
{
    QString name = imageFileName(line);
    name.replace(u'\\', u'/');
    if (name.isEmpty())
        return;
    // A name from a song file must not reach outside the song folder.
    if (QDir::isAbsolutePath(name) || d.options.sourcedir.isEmpty()) {
        MV_TRACE("Image %s refused: not inside the song folder", qUtf8Printable(name));
        return;
    }
    const QString folder = d.category.isEmpty() ? d.options.sourcedir : d.options.sourcedir + u'/' + d.category;
    const QString path = QDir::cleanPath(folder + u'/' + name);
    if (!isPathInsideFolder(path, QDir::cleanPath(d.options.sourcedir))) {
        MV_TRACE("Image %s refused: not inside the song folder", qUtf8Printable(name));
        return;
    }
    auto image = std::make_shared<QImage>();
    if (!QImageReader(path).read(image.get()) || image->isNull())
        return;
    int imageWidth = image->width() * 1440 / std::max(1, d.dpiX);
    int imageHeight = image->height() * 1440 / std::max(1, d.dpiY);
    if (d.printMode && CRender::Private::screenDpi > 0) {
        const int factor = std::max(1, d.dpiX / CRender::Private::screenDpi);
        imageWidth *= factor;
        imageHeight *= factor;
    }
    if (imageWidth > width && imageWidth > 0) {
        imageHeight = int(qint64(imageHeight) * width / imageWidth);
        imageWidth = width;
    }
    LineInfo info;
    info.textOffset = offset;
    info.textLength = length;
    info.chorus = state.chorus;
    info.image = std::move(image);
    addLine(std::move(info), {length, imageWidth, imageHeight});
}
