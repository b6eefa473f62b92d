#include "song/ChordText.h"

#include "platform/Trace.h"

namespace {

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

// Where the next grid body starts and ends (start == -1 when there is none).
struct GridBody {
    qsizetype start = -1;
    qsizetype end = -1;
};

GridBody findGridBody(const QString &text, qsizetype from)
{
    // Songs hold few braces: finding each is far cheaper than two substring searches.
    qsizetype directive = text.indexOf(u'{', from);
    while (directive >= 0) {
        const QStringView rest = QStringView(text).sliced(directive + 1);
        if (rest.startsWith(u"sog") || rest.startsWith(u"start_of_grid"))
            break;
        directive = text.indexOf(u'{', directive + 1);
    }
    if (directive < 0)
        return {};
    const qsizetype close = text.indexOf(u'}', directive);
    if (close < 0)
        return {};
    const qsizetype start = close + 1;
    qsizetype end = text.indexOf(u'{', start);
    if (end < 0)
        end = text.size();
    return {start, end};
}

// Walks one grid body and hands every chord token to `onToken`, which
// returns the text that replaces it; everything else is copied.
QString walkGridBody(QStringView body, const std::function<bool(QChar)> &chordStart,
                     const std::function<QString(QStringView)> &onToken)
{
    QString out;
    out.reserve(body.size());
    bool pastLabel = false;
    bool restIsText = false;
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
        qsizetype lineEnd = i;
        while (lineEnd < body.size() && !isLineBreak(body[lineEnd]))
            ++lineEnd;
        const qsizetype bar = body.indexOf(u'|', i);
        if (bar < 0 || bar > lineEnd) {
            restIsText = true;
            continue;
        }
        // A bracket chord belongs to the bracket pass and "N.C." is no chord.
        qsizetype skip = 1;
        if (c == u'[') {
            const qsizetype close = body.indexOf(u']', i);
            if (close >= 0 && close < lineEnd)
                skip = close + 1 - i;
        } else if (body.sliced(i).startsWith(QLatin1String("N.C."))) {
            skip = 4;
        }
        out += body.sliced(i, skip);
        i += skip;
    }
    return out;
}

// Applies `onBody` to every grid body of `text` in turn.
QString forEachGridBody(const QString &text, const std::function<QString(QStringView)> &onBody)
{
    QString out = text;
    qsizetype from = 0;
    for (GridBody body = findGridBody(out, from); body.start >= 0; body = findGridBody(out, from)) {
        const QString rewritten = onBody(QStringView(out).sliced(body.start, body.end - body.start));
        out.replace(body.start, body.end - body.start, rewritten);
        from = body.start + rewritten.size();
    }
    return out;
}

// Calls `onLine` with each line and its index; CR LF and LF CR are one
// line break each.
void forEachLine(const QString &text, const std::function<void(QStringView, int)> &onLine)
{
    int line = 0;
    qsizetype lineStart = 0;
    for (qsizetype i = 0;; ++line) {
        while (i < text.size() && !isLineBreak(text[i]))
            ++i;
        onLine(QStringView(text).sliced(lineStart, i - lineStart), line);
        if (i == text.size())
            return;
        const QChar pairWith = text[i] == u'\r' ? u'\n' : u'\r';
        i += (i + 1 < text.size() && text[i + 1] == pairWith) ? 2 : 1;
        lineStart = i;
    }
}

// Calls `onChord` with the name and "[" position of each bracket chord of a
// line; a "[" without "]" ends the search.
void forEachBracketChord(QStringView line, const std::function<void(QStringView, qsizetype)> &onChord)
{
    for (qsizetype open = line.indexOf(u'['); open >= 0; open = line.indexOf(u'[', open + 1)) {
        const qsizetype close = line.indexOf(u']', open + 1);
        if (close < 0)
            return;
        onChord(line.sliced(open + 1, close - open - 1), open);
        open = close;
    }
}

bool isGridChordStart(QChar c)
{
    return (c >= u'1' && c <= u'7') || (c >= u'A' && c <= u'H');
}

} // namespace

QString rewriteChords(const QString &text, const ChordRewrite &rewrite)
{
    QString out = forEachGridBody(text, [&](QStringView body) {
        return walkGridBody(body, rewrite.gridStart, [&](QStringView token) {
            if (rewrite.gridAccepts && !rewrite.gridAccepts(token))
                return token.toString();
            return convertName(token.toString(), rewrite.convert);
        });
    });

    // The bracket pass copies into a new text: replacing in place would move
    // the rest of the song once per chord.
    QString result;
    result.reserve(out.size() + out.size() / 8);
    qsizetype copied = 0;
    qsizetype pos = out.indexOf(u'[');
    while (pos >= 0) {
        const qsizetype close = out.indexOf(u']', pos + 1);
        if (close < 0)
            break;
        const QStringView name = QStringView(out).sliced(pos + 1, close - pos - 1);
        // A chord never spans lines: a "[" closed only on a later line is text.
        if (name.contains(u'\r') || name.contains(u'\n')) {
            pos = out.indexOf(u'[', pos + 1);
            continue;
        }
        if (rewrite.bracketAccepts(name)) {
            const QString converted = convertName(name.toString(), rewrite.convert);
            MV_TRACE("Transposing %s to %s at pos %d\n", qPrintable(name.toString()), qPrintable(converted),
                     int(result.size() + pos - copied));
            result += QStringView(out).sliced(copied, pos + 1 - copied);
            result += converted;
            copied = close;
        }
        pos = out.indexOf(u'[', close + 1);
    }
    result += QStringView(out).sliced(copied);
    return result;
}

QStringList gridChords(const QString &text)
{
    QStringList chords;
    forEachGridBody(text, [&](QStringView body) {
        walkGridBody(body, isGridChordStart, [&](QStringView token) {
            chords.append(token.toString());
            return token.toString();
        });
        return body.toString();
    });
    return chords;
}

QList<ChordWithPosition> chordsWithPositions(const QString &text)
{
    QList<ChordWithPosition> chords;
    forEachLine(text, [&](QStringView content, int line) {
        forEachBracketChord(content, [&](QStringView name, qsizetype open) {
            chords.append({name.toString(), line, int(open)});
        });
    });
    return chords;
}

QStringList songChordList(const QString &text)
{
    QStringList chords;
    const auto add = [&chords](const QString &name) {
        if (!chords.contains(name))
            chords.append(name);
    };
    for (const QString &name : gridChords(text))
        add(name);
    forEachLine(text, [&](QStringView content, int) {
        if (!content.startsWith(u'#'))
            forEachBracketChord(content, [&](QStringView name, qsizetype) { add(name.toString()); });
    });
    return chords;
}
