/*
 * Converts between chords-over-lyrics text and ChordPro bracket chords, and tells whether text
 * looks like chords over lyrics. On import, mergeChordLines walks the lines from textLines once.
 * It turns section labels into comment directives and merges each line that a chord-line predicate
 * accepts into the lyric line below; tabToChordPro and chordSheetToChordPro differ only in that
 * predicate. On export, each line passes through tabExportLine and then splitChordsOverLyrics.
 * Both directions end every output line in CR LF.
 */
#include "song/TabConversion.h"

#include "platform/Trace.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace {

const QString lineBreak = QStringLiteral("\r\n");

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isTabChordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'#'
           || u == u'(' || u == u')' || u == u'+' || u == u'/' || u == u'\u00b0';
}

// The tokens of a line between blanks and tabs.
QList<QStringView> blankSeparatedTokens(QStringView line)
{
    QList<QStringView> tokens;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        const qsizetype start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        // Runs of blanks give no token, so a blank line gives an empty list.
        if (i > start)
            tokens.append(line.sliced(start, i - start));
    }
    return tokens;
}

// What a directive "{name:value}" or "{name}" leaves in chords-over-lyrics text.
QString directiveExportText(QStringView body)
{
    const qsizetype colon = body.indexOf(u':');
    if (colon >= 0) {
        QStringView value = body.sliced(colon + 1);
        if (value.startsWith(u' '))
            value = value.sliced(1);
        return value.toString();
    }
    // The value test comes first, so "{soc: Refrain}" gives "Refrain", and "{c:  x}" keeps one
    // leading blank.
    if (body.compare(u"soc", Qt::CaseInsensitive) == 0 || body.compare(u"start_of_chorus", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Chorus");
    return QString();
}

// A chord as song sheets spell it: "Am", "F#m7", "Bb/D", "Csus4", "(G)".
bool isSpelledChord(QStringView token)
{
    // Anchored at both ends: "Bb/D" matches, while "Amazing" fails, since nothing after "Am"
    // matches "azing".
    static const QRegularExpression chord(QStringLiteral(
        "^\\(?[A-H][#b]?(maj|min|m|M|dim|aug|sus|add|\\+|\u00b0|\u00f8)?[0-9]{0,2}"
        "((sus|add|maj|no|b|#|\\+|-)[0-9]{1,2})*(/[A-H][#b]?)?\\)?$"));
    return chord.match(token).hasMatch();
}

// A line of spelled chords (and bars) only, with at least one chord.
bool isSpelledChordLine(const QString &line)
{
    bool hasChord = false;
    for (const QStringView token : blankSeparatedTokens(line)) {
        if (token == u"|")
            continue;
        if (!isSpelledChord(token))
            return false;
        hasChord = true;
    }
    return hasChord;
}

// "{...}" or "[...]" within the line, other than a section label "[Chorus]".
bool hasChordProMarkup(const QString &line)
{
    QString label;
    // Tested first, because a whole-line "[Verse 1]" is a bracket pair too.
    if (isSectionLabel(line, &label))
        return false;
    const qsizetype brace = line.indexOf(u'{');
    if (brace >= 0 && line.indexOf(u'}', brace) > brace)
        return true;
    const qsizetype bracket = line.indexOf(u'[');
    return bracket >= 0 && line.indexOf(u']', bracket) > bracket;
}

} // namespace

QStringList textLines(const QString &text)
{
    QStringList lines;
    qsizetype at = 0;
    const qsizetype size = text.size();
    while (at < size) {
        qsizetype end = at;
        while (end < size && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        lines.append(text.sliced(at, end - at));
        if (end < size) {
            // The other break sign right after belongs to the same break: CR LF and LF CR end one
            // line, while LF LF ends two.
            const QChar pair = text[end++] == u'\r' ? u'\n' : u'\r';
            if (end < size && text[end] == pair)
                ++end;
        }
        at = end;
    }
    return lines;
}

// ---- tab to ChordPro -------------------------------------------------------

bool isSectionLabel(const QString &line, QString *label)
{
    const QString trimmedLine = line.trimmed();
    // A line holding only "[Am]" counts too. On false, `label` is left untouched.
    if (trimmedLine.size() < 2 || !trimmedLine.startsWith(u'[') || !trimmedLine.endsWith(u']'))
        return false;
    *label = trimmedLine.sliced(1, trimmedLine.size() - 2);
    return true;
}

bool isTabChordName(QStringView token)
{
    // Any word from A to H in ASCII letters, such as "Good", passes as well.
    if (token.isEmpty() || token[0] < u'A' || token[0] > u'H')
        return false;
    for (const QChar c : token.sliced(1)) {
        if (!isTabChordChar(c)) {
            MV_TRACE("Illegal chord char %s in chord %s\n", qPrintable(QString(c)), qPrintable(token.toString()));
            return false;
        }
    }
    return true;
}

bool isTabChordLine(const QString &line, const QString &next)
{
    // A line above an empty line, or an empty line itself, is never a chord line.
    if (line.isEmpty() || next.isEmpty())
        return false;
    bool hasChord = false;
    for (const QStringView token : blankSeparatedTokens(line)) {
        if (token == u"|")
            continue;
        if (!isTabChordName(token))
            return false;
        hasChord = true;
    }
    // A line of blanks or bars alone is no chord line: merging it would
    // drop it from the text.
    if (!hasChord)
        return false;
    // Half or more of `next` must be printing characters: "la la" (4 to 1) counts, while "   x" (1
    // to 3) does not.
    const qsizetype blanks = std::count_if(next.begin(), next.end(), isBlank);
    return next.size() - blanks >= blanks;
}

QString mergeChordLine(const QString &chordLine, const QString &lyricLine)
{
    QString merged = lyricLine;
    qsizetype column = 0; // in the merged line
    qsizetype i = 0;
    while (i < chordLine.size()) {
        const QChar c = chordLine[i];
        if (isBlank(c)) {
            column += c == u'\t' ? 8 : 1;
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < chordLine.size() && !isBlank(chordLine[i]))
            ++i;
        const QStringView token = QStringView(chordLine).sliced(start, i - start);
        // Example: "Am  G" over "Hello world". "[Am]" goes in at 0 and column becomes 0+4+2 = 6;
        // the two blanks make 8, which is lyric column 4 moved by the four inserted characters,
        // giving "[Am]Hell[G]o world".
        const QString inserted = u'[' + token.toString() + u']';
        // Past the end of the lyrics, chords are appended in order.
        merged.insert(qMin(column, merged.size()), inserted);
        // Past the inserted chord and the lyrics that stood under its name.
        column += inserted.size() + token.size();
    }
    return merged;
}

namespace {

// Section labels become comments, chord lines (as `isChordLine` tells
// them) merge into the lyric line below, other lines stay.
QString mergeChordLines(const QString &text, const std::function<bool(const QString &, const QString &)> &isChordLine)
{
    const QStringList lines = textLines(text);
    QString result;
    result.reserve(text.size() + text.size() / 4);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        QString label;
        if (isSectionLabel(line, &label)) {
            result += QStringLiteral("{c:") + label + u'}';
        } else if (i + 1 < lines.size() && isChordLine(line, lines.at(i + 1))) {
            result += mergeChordLine(line, lines.at(i + 1));
            ++i;
        } else {
            result += line;
        }
        result += lineBreak;
    }
    return result;
}

} // namespace

QString tabToChordPro(const QString &text)
{
    return mergeChordLines(text, isTabChordLine);
}

QString chordSheetToChordPro(const QString &text)
{
    return mergeChordLines(text, [](const QString &line, const QString &next) {
        // A chord line above another chord line stays text, so only the lower of two stacked chord
        // lines merges.
        return isSpelledChordLine(line) && !isSpelledChordLine(next) && isTabChordLine(line, next);
    });
}

bool looksLikeChordsOverLyrics(const QString &text)
{
    const QStringList lines = textLines(text);
    bool chordsOverLyrics = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Any markup line rules the whole text out, even after a chord pair was found.
        if (hasChordProMarkup(lines[i]))
            return false;
        // This is the pair test of chordSheetToChordPro, so true means that conversion merges at
        // least one pair.
        if (i + 1 < lines.size() && isSpelledChordLine(lines[i]) && !isSpelledChordLine(lines[i + 1])
            && isTabChordLine(lines[i], lines[i + 1]))
            chordsOverLyrics = true;
    }
    return chordsOverLyrics;
}

// ---- ChordPro to tab -------------------------------------------------------

QString tabExportLine(const QString &line)
{
    // Only "#" in the first column marks a remark.
    if (line.startsWith(u'#'))
        return QString();
    QString result;
    qsizetype i = 0;
    while (i < line.size()) {
        if (line[i] != u'{') {
            result += line[i++];
            continue;
        }
        // An unclosed directive runs to the end of the line.
        qsizetype close = line.indexOf(u'}', i + 1);
        if (close < 0)
            close = line.size();
        result += directiveExportText(QStringView(line).sliced(i + 1, close - i - 1));
        // Example: "{title: Hi} there" gives "Hi there"; after an unclosed directive, i passes the
        // end and the loop stops.
        i = close + 1;
    }
    return result;
}

ChordsOverLyrics splitChordsOverLyrics(const QString &line)
{
    ChordsOverLyrics split;
    // Both signs anywhere, in any order, count; otherwise the line gets no chord line.
    if (!line.contains(u'[') || !line.contains(u']')) {
        split.lyrics = line;
        return split;
    }
    split.hasChords = true;
    QString &chords = split.chords;
    QString &lyrics = split.lyrics;
    bool inChord = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'[') {
            // A blank parts this chord from one that ran past the lyrics; the padding then brings
            // it to the lyric column.
            if (i > 0)
                chords += u' ';
            if (chords.size() < lyrics.size())
                chords += QString(lyrics.size() - chords.size(), u' ');
            inChord = true;
        } else if (c == u']') {
            inChord = false;
            // No lyric follows, so nothing needs to catch up; back-to-back chords stand one blank
            // apart.
            if (i + 1 >= line.size() || line[i + 1] == u'[')
                continue;
            // The lyrics catch up with the chord just written, so that it
            // stands over the syllable that follows it.
            const auto lastSpace = std::find_if(chords.crbegin(), chords.crend(), [](QChar s) { return s.isSpace(); });
            // The start column of the last chord, just past the last blank in chords. Example:
            // "[Am7]Hi[G]ya" gives chords "Am7 G" and column 4, so the lyrics become "Hi--ya" with
            // G over "y".
            const qsizetype chordColumn = chords.crend() - lastSpace;
            // Dashes are used only when the chord splits a word.
            const bool insideWord = !lyrics.isEmpty() && !lyrics.back().isSpace() && !line[i + 1].isSpace();
            if (lyrics.size() < chordColumn)
                lyrics += QString(chordColumn - lyrics.size(), insideWord ? u'-' : u' ');
        } else if (inChord) {
            chords += c;
        } else {
            lyrics += c;
        }
    }
    return split;
}

QString chordsOverLyrics(const QString &text)
{
    QString result;
    for (const QString &line : textLines(text)) {
        const ChordsOverLyrics split = splitChordsOverLyrics(tabExportLine(line));
        if (split.hasChords)
            result += split.chords + lineBreak;
        result += split.lyrics + lineBreak;
    }
    return result;
}
