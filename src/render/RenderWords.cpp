// Ordinary lines: words, chords over their syllables, inline comments,
// highlights and links.

#include "render/RenderPrivate.h"

#include "chords/ChordNames.h"
#include "platform/Trace.h"
#include "settings/Options.h"

#include <QPainter>

#include <algorithm>

namespace {

// placeChord gets at most this many characters of a bracketed chord, and the rest is cut.
constexpr int maxChordNameInSong = 199;

// Compared with options.chorus. The bar style draws a filled bar and indents the line, the indent
// style only indents, and the shade style fills the song width without indenting.
enum ChorusStyle { ChorusBar = 0, ChorusIndent = 1, ChorusShade = 2 };

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Where a directive's name ends: a blank, a colon, the closing brace, a
// colour or the end of the text.
bool endsName(QStringView rest, qsizetype at)
{
    // Running past the end counts as an end, so both "{soh}" and an unclosed "{soh" match.
    return at >= rest.size() || isBlank(rest[at]) || rest[at] == u':' || rest[at] == u'}' || rest[at] == u'#';
}

// Returns -1 for anything that is not a hex digit, so readHighlightColour stops reading a value
// there.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The highlight colour written after soh: "#rrggbb" (one or two hex digits
// per value), blanks ignored; black when it cannot be read.
unsigned readHighlightColour(QStringView value)
{
    // Blanks are dropped first, so "# ff 00 00" reads like "#ff0000".
    QString compact;
    for (QChar c : value)
        if (!c.isSpace())
            compact += c;
    // "{soh: #ff0000}" reads like the other directives' values.
    if (compact.startsWith(u':'))
        compact.remove(0, 1);
    if (!compact.startsWith(u'#'))
        return 0;
    int parts[3] = {0, 0, 0};
    qsizetype pos = 1;
    for (int &part : parts) {
        int digits = 0;
        // Reads at most two digits per value, so "#1234567" gives 0x12, 0x34, 0x56 and ignores the
        // 7. "#f00" reads f0 and 0, then finds no digit for the third value and gives black.
        for (; digits < 2 && pos < compact.size() && hexDigit(compact[pos]) >= 0; ++digits, ++pos)
            part = part * 16 + hexDigit(compact[pos]);
        if (digits == 0)
            return 0;
    }
    // The first value goes in the low byte. For example, "#ff0000" gives 0x0000FF.
    return unsigned(parts[0]) | unsigned(parts[1]) << 8 | unsigned(parts[2]) << 16;
}

// The target of a link as the shell should get it.
QString linkTarget(QStringView text)
{
    QString target = text.toString();
    if (target.startsWith(u"file://", Qt::CaseInsensitive))
        target.remove(0, 7);
    target.replace(QStringLiteral("%20"), QStringLiteral(" "));
    return target;
}

} // namespace

// When measuring, takes words from offset while they fit in lineWidth and reports how far it got.
// When drawing, gets exactly the part that measuring took. Each word is first laid out on a copy
// of the cursor in a measure-only pass. The first word is always taken, even when too wide, so
// every call makes progress. Width and height come from the cursors and from whether a text row is
// needed under the chord row.
CRender::Private::Extent CRender::Private::layoutLine(const Pass &pass, int offset, int length, int x, int y,
                                                      int lineWidth, bool chorus)
{
    const int end = offset + length;
    const bool inlineChords = options.inlinechords != 0;
    // Drawing gets the part of the text line that the layout gave this line.
    // Measuring gets the rest of the text line, of which it takes what fits:
    // only what it took decides the chord row, found at the end. Searching
    // the whole rest for every wrapped part would make a long line's
    // wrapping quadratic, and a chord further on is not this part's.
    bool hasChords = !pass.measureOnly && pass.showChords && textView(offset, end).contains(u'[');
    int chordRow = hasChords && !inlineChords ? m.chordRowHeight : 0;
    const int startX = x;
    if (chorus) {
        // When drawing, pass.lineHeight holds the measured height. Without it, the height is
        // estimated from the text row and the chord row.
        const int rowHeight = pass.lineHeight > 0 ? pass.lineHeight : m.textLineHeight + chordRow;
        drawChorusMark(pass, x, y, rowHeight);
        if (options.chorus == ChorusBar || options.chorus == ChorusIndent)
            x += m.chorusBarWidth + m.spaceWidth;
    }

    LineCursor cursor;
    cursor.top = y + chordRow;
    // Both cursors start after any chorus indent, but the fit test below compares against startX,
    // so the indent counts against lineWidth.
    cursor.lyricX = cursor.chordX = x;
    Pass measure = pass;
    measure.measureOnly = true;

    int pos = offset;
    bool firstWord = true;
    while (pos < end) {
        // Measure the word first: one that does not fit starts the next line
        // and must leave no trace (a highlight it opens included).
        const Highlight before = highlight;
        LineCursor trial = cursor;
        const int wordEnd = layoutWord(measure, pos, end, trial);
        if (!firstWord && (trial.lyricX > startX + lineWidth || trial.chordX > startX + lineWidth)) {
            // layoutWord may have opened or closed a highlight through inlineDirective, so the
            // state is put back for the word that goes to the next line.
            highlight = before;
            break;
        }
        if (pass.measureOnly) {
            cursor = trial;
        } else {
            // The trial already changed the highlight, so the real layout starts again from the
            // saved state.
            highlight = before;
            layoutWord(pass, pos, end, cursor);
        }
        firstWord = false;
        // The NUL ends both the word and the line.
        if (wordEnd < end && text[wordEnd].isNull()) {
            // Nothing after a NUL character is text.
            pos = end;
            break;
        }
        pos = wordEnd;
        // With fullIndentLeadingChords, lyrics that have not moved yet start after the leading
        // chords. This can only happen while lyricX still equals x.
        if (cursor.lyricX == x && cursor.chordX != x && options.fullIndentLeadingChords)
            cursor.lyricX = cursor.chordX;
        // Spaces after a word are taken here, so the next line starts with a word. They are drawn
        // as non-words, so they never set hasLyrics and are never links.
        for (; pos < end && text[pos] == u' '; ++pos)
            drawLyrics(pass, pos, pos + 1, cursor, false);
    }

    if (pass.measureOnly) {
        // Only the consumed part decides the chord row, as the comment above explains.
        hasChords = pass.showChords && textView(offset, pos).contains(u'[');
        chordRow = hasChords && !inlineChords ? m.chordRowHeight : 0;
    }
    Extent extent;
    extent.consumed = pos - offset;
    extent.width = std::max(cursor.lyricX, cursor.chordX) - startX;
    // A line of chords alone, with chords above the text, gets only the chord row, as does a line
    // whose lyrics are hidden.
    const bool textRow = (cursor.hasLyrics && pass.showLyrics) || cursor.hasComment || !hasChords || inlineChords;
    extent.height = chordRow + (textRow ? m.textLineHeight : 0);
    return extent;
}

// A state machine that scans from `from` until a space outside any chord or directive, a NUL, or
// end, and returns where it stopped. The states are inside a chord (up to ']'), inside a hidden
// directive (up to '}') and inside a shown comment (up to '}', which may contain chords). Lyric
// text collects from pending and is flushed when a chord or brace begins. Spaces inside "[...]" or
// "{c: ...}" therefore do not end the word.
int CRender::Private::layoutWord(const Pass &pass, int from, int end, LineCursor &cursor)
{
    int pending = from; // start of text not drawn yet (lyrics or a comment's)
    int chordStart = 0;
    bool inChord = false;
    bool inComment = false;
    bool hidden = false;
    // The x where this word's last lyric piece ended, or -1 when none was drawn. placeChord starts
    // its joining line here, so lines join only syllables of one word.
    int lastLyricEnd = -1;
    auto flushLyrics = [&](int to) {
        if (to > pending) {
            drawLyrics(pass, pending, to, cursor, true);
            lastLyricEnd = cursor.lyricX;
        }
    };
    auto drawComment = [&](int to) {
        // The max keeps the range from running backwards.
        cursor.lyricX += drawText(pass, textView(pending, std::max(pending, to)), cursor.lyricX, cursor.top,
                                  RenderFont::Comment, int(options.commentfont.fgcolor),
                                  int(options.commentfont.bgcolor), false);
        cursor.hasComment = true;
    };

    int i = from;
    for (; i < end; ++i) {
        const QChar c = text[i];
        if (c.isNull())
            break;
        if (inChord) {
            if (c == u']') {
                inChord = false;
                if (pass.showChords)
                    placeChord(pass, text.mid(chordStart, std::min(i - chordStart, maxChordNameInSong)), cursor,
                               lastLyricEnd);
                // The bracketed text is never lyrics, even when chords are hidden.
                pending = i + 1;
            }
            continue;
        }
        if (hidden) {
            if (c == u'}') {
                hidden = false;
                // The whole hidden directive, braces included, is skipped.
                pending = i + 1;
            }
            continue;
        }
        if (inComment) {
            if (c == u'}') {
                drawComment(i);
                inComment = false;
                pending = i + 1;
            } else if (c == u'[') {
                flushLyrics(i);
                inChord = true;
                chordStart = i + 1;
            }
            continue;
        }
        if (c == u' ')
            break;
        if (c == u'[') {
            flushLyrics(i);
            inChord = true;
            chordStart = i + 1;
        } else if (c == u'{') {
            flushLyrics(i);
            // Gives the text position where the shown value starts, or -1 for a directive that
            // shows nothing but may open or close a highlight.
            const int commentStart = inlineDirective(i, end);
            if (commentStart >= 0) {
                inComment = true;
                pending = commentStart;
            } else {
                hidden = true;
            }
        }
    }
    if (inComment)
        drawComment(i); // a comment left open runs to the end of the line
    else if (!inChord && !hidden)
        flushLyrics(i);
    return i;
}

// `at` is the '{'. Returns the absolute position of the first character to show, or -1 to hide the
// directive. The checks run in order: negated selector comments, comments and capo for a selector,
// plain comments, capo, capo in meta form, then the highlight start and end. The last two change
// highlight as a side effect and stay hidden. For example, "{c: Intro}" with '{' at 10 gives 14,
// the 'I'.
int CRender::Private::inlineDirective(int at, int end)
{
    const QStringView rest = textView(at + 1, end);
    auto valueAfter = [&](qsizetype nameLength) {
        qsizetype i = nameLength;
        while (i < rest.size() && isBlank(rest[i]))
            ++i;
        return at + 1 + int(i);
    };
    auto closeOf = [&](qsizetype from) {
        const qsizetype close = rest.indexOf(u'}', from);
        return close < 0 ? rest.sliced(from) : rest.sliced(from, close - from);
    };

    for (QStringView prefix : {QStringView(u"c-!"), QStringView(u"comment-!")}) {
        // "{c-!guitar: ...}" shows for every instrument and user but guitar.
        if (rest.startsWith(prefix, Qt::CaseInsensitive)) {
            // The selector is read from the '!' on. When it is not followed by ':' or does not
            // apply, the directive is hidden.
            const QStringView selector = selectorAt(rest, prefix.size() - 1);
            const qsizetype nameEnd = prefix.size() - 1 + selector.size();
            if (nameEnd < rest.size() && rest[nameEnd] == u':' && selectorApplies(selector))
                return valueAfter(nameEnd + 1);
            return -1;
        }
    }
    for (const QString &selector : selectors()) {
        // An empty selector would make the name "c-:".
        if (selector.isEmpty())
            continue;
        for (QStringView prefix : {QStringView(u"c-"), QStringView(u"comment-")}) {
            const QString name = prefix.toString() + selector + u':';
            if (rest.startsWith(name, Qt::CaseInsensitive))
                return valueAfter(name.size());
        }
        // The directive shows as written, from the character after the brace.
        if (rest.startsWith(QString(QStringLiteral("capo-") + selector + u':'), Qt::CaseInsensitive))
            return at + 1; // the whole directive, "capo-guitar: 2"
    }
    for (QStringView name : {QStringView(u"c:"), QStringView(u"ci:"), QStringView(u"cb:"), QStringView(u"comment:"),
                             QStringView(u"soblk:"), QStringView(u"start_of_block:")}) {
        if (rest.startsWith(name, Qt::CaseInsensitive))
            return valueAfter(name.size());
    }
    if (rest.startsWith(u"capo:", Qt::CaseInsensitive))
        return at + 1;
    if (rest.startsWith(u"meta:", Qt::CaseInsensitive)) {
        // "{meta: capo 2}" shows "capo 2", as "{capo: 2}" shows itself.
        const int name = valueAfter(5);
        const QStringView named = textView(name, end);
        // endsName stops "{meta: capox}" from matching.
        if (named.startsWith(u"capo", Qt::CaseInsensitive) && endsName(named, 4))
            return name;
    }
    // Only a selector of this context followed by a name end opens a highlight, and the first
    // match wins. Either way the directive is hidden.
    if (rest.startsWith(u"soh-", Qt::CaseInsensitive)) {
        for (const QString &selector : selectors()) {
            if (!selector.isEmpty() && rest.sliced(4).startsWith(selector, Qt::CaseInsensitive)
                && endsName(rest, 4 + selector.size())) {
                highlight.open = true;
                const QStringView value = closeOf(4 + selector.size());
                // An empty value takes the highlight font's background. An unreadable one gives
                // black.
                highlight.colour = value.trimmed().isEmpty() ? options.highlightfont.bgcolor
                                                             : readHighlightColour(value);
                break;
            }
        }
        return -1;
    }
    if (rest.startsWith(u"soh", Qt::CaseInsensitive) && endsName(rest, 3)) {
        highlight.open = true;
        const QStringView value = closeOf(3);
        highlight.colour = value.trimmed().isEmpty() ? options.highlightfont.bgcolor : readHighlightColour(value);
        return -1;
    }
    if (rest.startsWith(u"eoh", Qt::CaseInsensitive) && endsName(rest, 3))
        highlight.open = false;
    return -1;
}

// Draws text[from, to) at lyricX and moves lyricX on by its width. With lyrics hidden it only
// measures, so chords still keep their places. Words that isLink accepts are drawn in the text
// font, without any highlight, and are recorded in links; outside print mode they are also given a
// dotted underline. Returns the width.
int CRender::Private::drawLyrics(const Pass &pass, int from, int to, LineCursor &cursor, bool isWord)
{
    if (to <= from)
        return 0;
    Pass lyricPass = pass;
    if (!pass.showLyrics)
        lyricPass.measureOnly = true;
    const QStringView lyric = textView(from, to);
    int width = 0;
    if (isWord && CRender::isLink(QString::fromRawData(lyric.data(), lyric.size()), int(lyric.size()))) {
        width = drawText(lyricPass, lyric, cursor.lyricX, cursor.top, RenderFont::Text,
                         int(options.textfont.fgcolor), noColour, false);
        if (!lyricPass.measureOnly) {
            const QRect rect(cursor.lyricX, cursor.top, width, m.textLineHeight);
            links.push_back({linkTarget(lyric), rect});
            if (!printMode) {
                QPen pen(fromColorRef(options.textfont.fgcolor), m.penWidth, Qt::DotLine);
                pass.dc->setPen(pen);
                // The pen was set here, outside drawText, so the remembered painter colour is
                // marked unknown.
                painterColour = unknownColour;
                // The underline falls one unit below the baseline: the row bottom less the
                // descent, plus 1.
                const int underline = cursor.top + m.textLineHeight - font(RenderFont::Text).descent + 1;
                pass.dc->drawLine(cursor.lyricX, underline, cursor.lyricX + width, underline);
            }
        }
    } else if (highlight.open) {
        width = drawMarkedText(lyricPass, lyric, from, cursor.lyricX, cursor.top, RenderFont::Highlight,
                               int(options.highlightfont.fgcolor), int(highlight.colour));
    } else {
        width = drawMarkedText(lyricPass, lyric, from, cursor.lyricX, cursor.top, RenderFont::Text,
                               int(options.textfont.fgcolor), noColour);
    }
    cursor.lyricX += width;
    if (isWord)
        cursor.hasLyrics = true;
    return width;
}

// First moves chordX up to lyricX, so the chord sits over the current syllable. If chordX is still
// further right, the previous chord was wider than its syllable, and the lyrics jump to chordX.
// For example, a lyric ending at 100 with chordX 130 gets a line from 100 to 129, and the lyrics
// resume at 130. Above the text, the chord goes one chord row up. Inline chords also push the
// lyrics on by the chord's width.
void CRender::Private::placeChord(const Pass &pass, QString name, LineCursor &cursor, int lastLyricEnd)
{
    if (transposition() != 0 && isChordName(name))
        name = transposeChordName(name, transposition(), displayAccidental(), false);
    const bool inlineChords = options.inlinechords != 0;
    cursor.chordX = std::max(cursor.chordX, cursor.lyricX);
    if (cursor.lyricX < cursor.chordX) {
        // The chord before is wider than its syllable: the lyrics move on to
        // this chord, with a line joining the syllables.
        if (!pass.measureOnly && !inlineChords && lastLyricEnd >= 0 && pass.showLyrics) {
            QPainter &dc = *pass.dc;
            // The gap gets the highlight's background, as paper would show it.
            int gapText = int(options.highlightfont.fgcolor);
            int backColour = highlight.open ? int(highlight.colour) : noColour;
            applyPrintColours(gapText, backColour);
            // With a highlight open, the gap gets its background before the joining line.
            if (backColour != noColour)
                dc.fillRect(QRect(lastLyricEnd, cursor.top, cursor.chordX - lastLyricEnd, m.textLineHeight),
                            fromColorRef(unsigned(backColour)));
            const unsigned colour =
                lineColour(highlight.open ? options.highlightfont.fgcolor : options.textfont.fgcolor);
            const int lineY = cursor.top + m.textLineHeight / 2;
            dc.fillRect(QRect(lastLyricEnd, lineY - m.penWidth / 2, cursor.chordX - 1 - lastLyricEnd, m.penWidth),
                        fromColorRef(colour));
            if (recording)
                drawnExtenders.emplace_back(lastLyricEnd, lineY, cursor.chordX - 1, lineY);
        }
        cursor.lyricX = cursor.chordX;
    }
    // layoutLine put top one chord row below y, so the chord row starts at y.
    const int chordY = inlineChords ? cursor.top : cursor.top - m.chordRowHeight;
    const int width = options.showChordDiagrams ? drawChordDiagram(pass, name, cursor.chordX, chordY)
                                                : drawChordName(pass, name, cursor.chordX, chordY);
    cursor.chordX += width + m.spaceWidth;
    if (inlineChords)
        cursor.lyricX += width;
}

// The name is cut to 99 characters and respelled with no transposition. Without any preference it
// is returned unchanged.
QString CRender::Private::respelled(const QString &name) const
{
    if (!preferSharps && !preferFlats)
        return name;
    return transposeChordName(name.left(99), 0, preferSharps ? u'#' : u'b', false);
}

int CRender::Private::drawChordName(const Pass &pass, const QString &name, int x, int y)
{
    // The brackets are part of the drawn text, so they count in the width.
    QString shown = toNotation(respelled(name), options.chordnamesnotation);
    if (options.markChordsWithBrackets)
        shown = u'[' + shown + u']';
    const int width = drawText(pass, shown, x, y, RenderFont::Chord, int(options.chordfont.fgcolor),
                               int(options.chordfont.bgcolor), false);
    if (!pass.measureOnly)
        chordHits.emplace_back(name, QRect(x, y, width, font(RenderFont::Chord).height));
    return width;
}

// Draws nothing when measuring, for the indent style, or for shading in print mode. The bar is
// chorusBarWidth wide. The shade covers the whole song width in the text colour at alpha 50.
void CRender::Private::drawChorusMark(const Pass &pass, int x, int y, int rowHeight)
{
    if (pass.measureOnly)
        return;
    const unsigned textColour = options.textfont.fgcolor;
    if (options.chorus == ChorusBar) {
        pass.dc->fillRect(QRect(x, y, m.chorusBarWidth, rowHeight), fromColorRef(lineColour(textColour)));
    } else if (options.chorus == ChorusShade) {
        if (printMode) {
            MV_TRACE("no chorus shading in print mode");
            return;
        }
        QColor shade = fromColorRef(textColour);
        shade.setAlpha(50);
        pass.dc->fillRect(QRect(x, y, songWidth, rowHeight), shade);
    }
}

unsigned CRender::Private::lineColour(unsigned colour) const
{
    // White becomes black, as does every colour when printing in black and white.
    if ((printMode && options.printBlackWhite) || colour == white)
        return black;
    return colour;
}
