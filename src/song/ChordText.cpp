#include "song/ChordText.h"

#include "platform/Trace.h"
#include "song/Directives.h"
#include "song/TextScan.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The last few distinct chord names of a rewrite and what each became (empty
// when it stays as it is): a song names a few chords thousands of times, and
// checking and converting a name costs far more than finding it here.
class RecentRewrites
{
public:
    template <typename Rewrite>
    const std::optional<QString> &find(QStringView name, Rewrite rewrite)
    {
        for (const Entry &entry : m_entries) {
            if (entry.name == name)
                return entry.result;
        }
        Entry &slot = m_entries.size() < capacity ? m_entries.emplace_back() : m_entries[m_next++ % capacity];
        slot.name = name.toString();
        slot.result = rewrite();
        return slot.result;
    }

private:
    static constexpr size_t capacity = 16;
    struct Entry {
        QString name;
        std::optional<QString> result;
    };
    std::vector<Entry> m_entries;
    size_t m_next = 0;
};

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

bool endsGridToken(QChar c)
{
    return c == u' ' || c == u'.' || c == u'%' || c == u':' || c == u'|' || isLineBreak(c);
}

// Converts a name; of an absurdly long one only the first part, keeping the
// rest as written so that nothing of the song is lost.
QString convertName(const QString &name, const std::function<QString(const QString &)> &convert)
{
    if (name.size() < longChordName)
        return convert(name);
    return convert(name.left(convertedChordLength)) + name.mid(convertedChordLength);
}

// Where a grid body starts and ends (start == -1 when there is none).
struct GridBody {
    qsizetype start = -1;
    qsizetype end = -1;
};

// The first grid body that starts in `text` from `from` on: after the grid
// directive up to the next "{", and never past `limit`.
GridBody findGridBody(QStringView text, qsizetype from, qsizetype limit)
{
    // Songs hold few braces: finding each is far cheaper than two substring searches.
    qsizetype directive = text.indexOf(u'{', from);
    while (directive >= 0 && directive < limit) {
        const QStringView rest = text.sliced(directive + 1);
        if (rest.startsWith(u"sog") || rest.startsWith(u"start_of_grid"))
            break;
        directive = text.indexOf(u'{', directive + 1);
    }
    if (directive < 0 || directive >= limit)
        return {};
    const qsizetype start = qMin(directiveEnd(text, directive), limit);
    qsizetype end = text.indexOf(u'{', start);
    if (end < 0 || end > limit)
        end = limit;
    return {start, end};
}

// Walks one grid body and hands every chord token to `onToken`, which
// returns the text that replaces it; everything else is copied. Where the
// line ends and the next "|" and "]" lie are found once and kept until the
// walk passes them, so a long line is read a bounded number of times.
QString walkGridBody(QStringView body, const std::function<bool(QChar)> &chordStart,
                     const std::function<QString(QStringView)> &onToken)
{
    QString out;
    out.reserve(body.size());
    bool pastLabel = false;
    bool restIsText = false;
    qsizetype lineEnd = -1;
    qsizetype nextBar = -1;
    qsizetype nextClose = -1;
    const auto nextOf = [&](QChar c, qsizetype from) {
        const qsizetype at = body.indexOf(c, from);
        return at < 0 ? body.size() : at;
    };
    qsizetype i = 0;
    while (i < body.size()) {
        const QChar c = body[i];
        if (isLineBreak(c)) {
            pastLabel = false;
            restIsText = false;
            out += c;
            ++i;
            continue;
        }
        if (restIsText || !pastLabel || endsGridToken(c)) {
            pastLabel = pastLabel || c == u'|';
            out += c;
            ++i;
            continue;
        }
        if (chordStart(c)) {
            qsizetype end = i;
            while (end < body.size() && !endsGridToken(body[end]))
                ++end;
            out += onToken(body.sliced(i, end - i));
            i = end;
            continue;
        }
        // Any other character: a bar further on this line keeps the line in
        // play, otherwise the rest of the line is text.
        if (lineEnd < i) {
            lineEnd = i;
            while (lineEnd < body.size() && !isLineBreak(body[lineEnd]))
                ++lineEnd;
        }
        if (nextBar < i)
            nextBar = nextOf(u'|', i);
        if (nextBar > lineEnd) {
            restIsText = true;
            continue;
        }
        // A bracket chord belongs to the bracket pass and "N.C." is no chord.
        qsizetype skip = 1;
        if (c == u'[') {
            if (nextClose < i)
                nextClose = nextOf(u']', i);
            if (nextClose < lineEnd)
                skip = nextClose + 1 - i;
        } else if (body.sliced(i).startsWith(QLatin1String("N.C."))) {
            skip = 4;
        }
        out += body.sliced(i, skip);
        i += skip;
    }
    return out;
}

// The text with `onBody` applied to every grid body of its chord text.
// Built by appending, so many grids cost no more than one long one.
QString forEachGridBody(const QString &text, const std::function<QString(QStringView)> &onBody)
{
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    for (const TextRange &range : chordTextRanges(text)) {
        for (GridBody body = findGridBody(text, range.start, range.end); body.start >= 0;
             body = findGridBody(text, body.end, range.end)) {
            out += QStringView(text).sliced(copied, body.start - copied);
            out += onBody(QStringView(text).sliced(body.start, body.end - body.start));
            copied = body.end;
        }
    }
    out += QStringView(text).sliced(copied);
    return out;
}

// Follows the lines of a text as positions in it grow, for passes that
// need the line a chord stands in. CR LF and LF CR are one line break each.
class LineTracker
{
public:
    explicit LineTracker(QStringView text)
        : m_text(text)
    {
    }

    // Moves on to `pos` (never backwards).
    void advanceTo(qsizetype pos)
    {
        for (; m_pos < pos; ++m_pos) {
            const QChar c = m_text[m_pos];
            if (!isLineBreak(c))
                continue;
            const QChar pairWith = c == u'\r' ? u'\n' : u'\r';
            if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == pairWith)
                ++m_pos;
            ++m_line;
            m_lineStart = m_pos + 1;
        }
    }
    int line() const { return m_line; }
    qsizetype lineStart() const { return m_lineStart; }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
    qsizetype m_lineStart = 0;
    int m_line = 0;
};

// The directive names that open and close a block of another notation.
const char16_t *const notations[] = {u"abc", u"ly", u"svg", u"textblock"};

// Whether `name` (any case) stands at `at` and is followed by what may end a
// directive name: "}", ":", a blank, a tab, or the "-" of a selector.
bool directiveNameAt(QStringView text, qsizetype at, QStringView name)
{
    if (text.size() - at <= name.size() || !text.sliced(at, name.size()).startsWith(name, Qt::CaseInsensitive))
        return false;
    const QChar next = text[at + name.size()];
    return next == u'}' || next == u':' || next == u' ' || next == u'\t' || next == u'-';
}

// The notation whose block a "{" at `at` opens, or none.
QStringView blockOpenedAt(QStringView text, qsizetype at)
{
    const QStringView prefix = u"{start_of_";
    if (!text.sliced(at).startsWith(prefix, Qt::CaseInsensitive))
        return {};
    for (const char16_t *notation : notations) {
        if (directiveNameAt(text, at + prefix.size(), QStringView(notation)))
            return QStringView(notation);
    }
    return {};
}

// Just past the directive that closes a block of `notation` opened before
// `from`; the text's end when the block is never closed.
qsizetype blockEnd(QStringView text, QStringView notation, qsizetype from)
{
    const QStringView prefix = u"{end_of_";
    for (qsizetype at = text.indexOf(u'{', from); at >= 0; at = text.indexOf(u'{', at + 1)) {
        if (text.sliced(at).startsWith(prefix, Qt::CaseInsensitive) && directiveNameAt(text, at + prefix.size(), notation))
            return directiveEnd(text, at);
    }
    return text.size();
}

// The bracket chords of every line that is not a "#" remark, until
// `onChord` returns false.
void forEachLyricsChord(const QString &text, const std::function<bool(QStringView)> &onChord)
{
    LineTracker lines(text);
    forEachBracketChord(text, [&](QStringView name, qsizetype open) {
        lines.advanceTo(open);
        return text[lines.lineStart()] == u'#' || onChord(name);
    });
}

bool isGridChordStart(QChar c)
{
    return (c >= u'1' && c <= u'7') || (c >= u'A' && c <= u'H');
}

} // namespace

QList<TextRange> chordTextRanges(QStringView text)
{
    QList<TextRange> ranges;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(u'{'); at >= 0; at = text.indexOf(u'{', at + 1)) {
        const QStringView notation = blockOpenedAt(text, at);
        if (notation.isEmpty())
            continue;
        ranges.append({from, at});
        from = blockEnd(text, notation, directiveEnd(text, at));
        if (from == text.size())
            return ranges;
        at = from - 1;
    }
    ranges.append({from, text.size()});
    return ranges;
}

void forEachBracketChord(QStringView text, const std::function<bool(QStringView, qsizetype)> &onChord)
{
    for (const TextRange &range : chordTextRanges(text)) {
        const QStringView chordText = text.first(range.end);
        qsizetype open = chordText.indexOf(u'[', range.start);
        while (open >= 0) {
            qsizetype close = open + 1;
            while (close < chordText.size() && chordText[close] != u']' && !isLineBreak(chordText[close]))
                ++close;
            if (close == chordText.size())
                break;
            // A "[" without "]" on its line is text, and so is every "[" after
            // it up to the line's end: the walk goes on from there.
            if (chordText[close] == u']' && !onChord(chordText.sliced(open + 1, close - open - 1), open))
                return;
            open = chordText.indexOf(u'[', close + 1);
        }
    }
}

QString rewriteChords(const QString &text, const ChordRewrite &rewrite)
{
    RecentRewrites gridNames;
    const QString out = forEachGridBody(text, [&](QStringView body) {
        return walkGridBody(body, rewrite.gridStart, [&](QStringView token) {
            const std::optional<QString> &converted = gridNames.find(token, [&] {
                if (rewrite.gridAccepts && !rewrite.gridAccepts(token))
                    return std::optional<QString>();
                return std::optional<QString>(convertName(token.toString(), rewrite.convert));
            });
            return converted ? *converted : token.toString();
        });
    });

    // The bracket pass copies into a new text: replacing in place would move
    // the rest of the song once per chord.
    QString result;
    result.reserve(out.size() + out.size() / 8);
    qsizetype copied = 0;
    RecentRewrites bracketNames;
    const bool tracing = traceEnabled();
    forEachBracketChord(out, [&](QStringView name, qsizetype open) {
        const std::optional<QString> &known = bracketNames.find(name, [&] {
            if (!rewrite.bracketAccepts(name))
                return std::optional<QString>();
            return std::optional<QString>(convertName(name.toString(), rewrite.convert));
        });
        if (!known)
            return true;
        const QString &converted = *known;
        if (tracing)
            MV_TRACE("Transposing %s to %s at pos %d\n", qPrintable(name.toString()), qPrintable(converted),
                 int(result.size() + open - copied));
        result += QStringView(out).sliced(copied, open + 1 - copied);
        result += converted;
        copied = open + 1 + name.size();
        return true;
    });
    result += QStringView(out).sliced(copied);
    return result;
}

QStringList gridChords(const QString &text)
{
    QStringList chords;
    forEachGridBody(text, [&](QStringView body) {
        walkGridBody(body, isGridChordStart, [&](QStringView token) {
            chords.append(token.toString());
            return QString();
        });
        return QString();
    });
    return chords;
}

QList<ChordWithPosition> chordsWithPositions(const QString &text)
{
    QList<ChordWithPosition> chords;
    LineTracker lines(text);
    forEachBracketChord(text, [&](QStringView name, qsizetype open) {
        lines.advanceTo(open);
        chords.append({name.toString(), lines.line(), int(open - lines.lineStart())});
        return true;
    });
    return chords;
}

QStringList songChordList(const QString &text)
{
    const QStringList grid = gridChords(text);
    CDistinctTexts chords;
    for (const QString &name : grid)
        chords.add(name);
    forEachLyricsChord(text, [&](QStringView name) {
        chords.add(name);
        return true;
    });
    return chords.list();
}

bool anySongChord(const QString &text, const std::function<bool(QStringView)> &test)
{
    const QStringList grid = gridChords(text);
    if (std::any_of(grid.begin(), grid.end(), test))
        return true;
    bool found = false;
    forEachLyricsChord(text, [&](QStringView name) {
        found = test(name);
        return !found;
    });
    return found;
}
