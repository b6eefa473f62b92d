/*
 * Provides text helpers for the song editor's commands, working on plain strings with "\n" line
 * breaks. They wrap a selection in a template, tidy spaces and empty lines, comment lines with
 * "#", and copy chords between lines as a pattern. The line-by-line helpers split with splitLines
 * and join back with joinLines, which keep whether the text ended in a line break. The pattern
 * helpers move bracket chords to their columns in the lyrics without chords, then put them back
 * into other lines at those columns.
 */
#include "ui/editor/EditText.h"

#include "chords/Instrument.h"
#include "song/ChordText.h"

#include <algorithm>

namespace {

// The lines of an edit text; a final line break starts no further line.
struct Lines {
    QStringList lines;
    bool endsWithBreak = false;
};

Lines splitLines(const QString &text)
{
    // An empty text has no lines and joins back to an empty string.
    if (text.isEmpty())
        return {};
    // "a\nb\n" splits into "a", "b" and a trailing empty part. That part is dropped and the break
    // remembered, so joining gives "a\nb\n" back.
    Lines split{text.split(u'\n'), text.endsWith(u'\n')};
    if (split.endsWithBreak)
        split.lines.removeLast();
    return split;
}

QString joinLines(const Lines &lines)
{
    if (lines.lines.isEmpty())
        return QString();
    return lines.lines.join(u'\n') + (lines.endsWithBreak ? QStringLiteral("\n") : QString());
}

bool isBlank(const QString &line)
{
    // An empty line counts as blank too.
    return std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c.isSpace(); });
}

bool anyLine(const QString &text, bool (*test)(const QString &))
{
    const QStringList lines = splitLines(text).lines;
    return std::any_of(lines.cbegin(), lines.cend(), test);
}

QString mapLines(const QString &text, QString (*change)(const QString &))
{
    Lines lines = splitLines(text);
    for (QString &line : lines.lines)
        line = change(line);
    return joinLines(lines);
}

bool isWordChar(QChar c)
{
    return !c.isSpace() && c != u'[' && c != u']';
}

// The bracket chords of a text with their columns in the lyrics (the line
// without its chords), so a pattern fits lines with other chords or none.
QList<ChordWithPosition> lyricChords(const QString &text)
{
    QList<ChordWithPosition> chords = chordsWithPositions(text);
    // Worked case: on a line with [G] at column 0 and [Am] at column 9, G stays at 0 and Am moves
    // to 9 - 3 = 6. The 3 is G's name plus its two brackets. The count restarts on each new line.
    int line = -1;
    int removed = 0;
    for (ChordWithPosition &chord : chords) {
        if (chord.line != line) {
            line = chord.line;
            removed = 0;
        }
        chord.column -= removed;
        removed += int(chord.name.size()) + 2;
    }
    return chords;
}

// Puts each chord into its line at its lyric column, counting the chords
// put into that line before it; short lines are filled with spaces.
void placeChords(QStringList &lines, const QList<ChordWithPosition> &chords)
{
    int line = -1;
    int inserted = 0;
    for (const ChordWithPosition &chord : chords) {
        if (chord.line != line) {
            line = chord.line;
            inserted = 0;
        }
        // Missing lines up to the chord's line are added empty, so a pattern can add lines to a
        // shorter text.
        while (lines.size() <= line)
            lines.append(QString());
        QString &target = lines[line];
        const QString bracketed = u'[' + chord.name + u']';
        // inserted shifts the column past the chords already put into this line, undoing what
        // lyricChords took away.
        const int at = chord.column + inserted;
        if (target.size() < at)
            target += QString(at - target.size(), u' ');
        target.insert(at, bracketed);
        inserted += int(bracketed.size());
    }
}

} // namespace

QString templateAround(const QString &templ, int split, QString selected, bool endsAtLineEnd)
{
    QString text = templ;
    // With the {c:} template, a selection that is a single bracketed chord loses its brackets:
    // "[Am]" gives "Am".
    if (text == QLatin1String("{c:}") && selected.size() > 2 && selected.startsWith(u'[') && selected.endsWith(u']'))
        selected = selected.mid(1, selected.size() - 2);
    // The selection's own line break closes the template already.
    if (endsAtLineEnd && text.endsWith(u'\n')) {
        // When the selection ends at a line end, all trailing whitespace of the template goes, its
        // break included.
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
    }
    // split is the position in the template where the selection goes, such as 1 in "[]".
    const QString before = text.left(split);
    const QString after = text.mid(split);
    // The chord template wraps each word on its own: "G C Am" gives "[G] [C] [Am] ", with a space
    // after the last one too.
    if (text == QLatin1String("[]") && selected.contains(u' ')) {
        QString chords;
        for (const QString &word : selected.split(u' ', Qt::SkipEmptyParts))
            chords += before + word + after + u' ';
        return chords;
    }
    return before + selected + after;
}

QString removeTrailingSpaces(const QString &text)
{
    return mapLines(text, [](const QString &line) {
        qsizetype end = line.size();
        while (end > 0 && line.at(end - 1).isSpace())
            --end;
        return line.left(end);
    });
}

QString removeLeadingSpaces(const QString &text)
{
    return mapLines(text, [](const QString &line) {
        qsizetype start = 0;
        while (start < line.size() && line.at(start).isSpace())
            ++start;
        return line.mid(start);
    });
}

QString removeEmptyLines(const QString &text)
{
    Lines lines = splitLines(text);
    // Whitespace-only lines go as well. If none remain the result is empty, final break and all.
    lines.lines.removeIf(isBlank);
    return joinLines(lines);
}

bool hasTrailingSpace(const QString &text)
{
    // Only whitespace at a line's end counts; an empty line does not.
    return anyLine(text, [](const QString &line) { return !line.isEmpty() && line.back().isSpace(); });
}

bool hasLeadingSpace(const QString &text)
{
    return anyLine(text, [](const QString &line) { return !line.isEmpty() && line.front().isSpace(); });
}

bool hasEmptyLine(const QString &text)
{
    return anyLine(text, isBlank);
}

QString toggleComment(const QString &text, int selStart, int selEnd, EditRange *lines)
{
    // Out-of-range selection ends are clamped to the text, with the end never before the start.
    selStart = std::clamp(selStart, 0, int(text.size()));
    selEnd = std::clamp(selEnd, selStart, int(text.size()));
    // The first line is the one holding selStart, found from the break before it.
    const int start = selStart == 0 ? 0 : int(text.lastIndexOf(u'\n', selStart - 1)) + 1;
    // The lines that start before the selection's end: a selection that
    // ends with a line break leaves the next line alone.
    const int lastChar = std::max(selStart, selEnd - 1);
    // Worked case: in "a\nb\nc", a selection from 2 to 4 covers "b\n". lastChar is 3, the break
    // itself, so end is 3 and only "b" is touched. An empty selection works on the line it sits
    // in.
    int end = lastChar < text.size() ? int(text.indexOf(u'\n', lastChar)) : -1;
    if (end < 0)
        end = int(text.size());
    *lines = {start, end};
    // The range stored in *lines spans the whole lines that the returned text replaces.
    QStringList block = text.mid(start, end - start).split(u'\n');
    // The first line decides. If it starts with '#', each line loses one leading '#'; otherwise
    // each line without one gets one.
    const bool uncomment = block.first().startsWith(u'#');
    for (QString &line : block) {
        if (uncomment && line.startsWith(u'#'))
            line.remove(0, 1);
        else if (!uncomment && !line.startsWith(u'#'))
            line.prepend(u'#');
    }
    return block.join(u'\n');
}

bool containsChord(const QString &text)
{
    bool found = false;
    // found turns true as soon as the walk reports a bracket chord.
    forEachBracketChord(text, [&found](QStringView, qsizetype) {
        found = true;
        return false;
    });
    return found;
}

QString chordPattern(const QString &text)
{
    QStringList lines;
    // Lines before a chorded line come out empty, and each line ends with a break, the last one
    // too. Lines after the last chord are not part of the pattern.
    placeChords(lines, lyricChords(text));
    QString pattern;
    for (const QString &line : lines)
        pattern += line + u'\n';
    return pattern;
}

QString insertChordPattern(const QString &lyrics, const QString &pattern)
{
    Lines lines = splitLines(lyrics);
    // The pattern's chords land at the same line numbers and lyric columns in the lyrics.
    const qsizetype lyricLines = lines.lines.size();
    placeChords(lines.lines, lyricChords(pattern));
    // Added lines end with a break, so the text after the lyrics keeps its own line.
    if (lines.lines.size() > lyricLines)
        lines.endsWithBreak = true;
    return joinLines(lines);
}

EditRange wordWithChord(const QString &text, int position)
{
    // Worked case: in "x [Am]love y" at position 7, inside "love", the start walks back over "l",
    // "]", "m" and "A" and stops after taking "[". The end walks forward to the space. The result
    // is 2 to 10, "[Am]love".
    position = std::clamp(position, 0, int(text.size()));
    int start = position;
    while (start > 0) {
        const QChar c = text.at(start - 1);
        if (c == u'[') {
            --start;
            break;
        }
        // Going back, a ']' is crossed so that a chord right before the word is taken; a '[' is
        // taken and ends the walk.
        if (!isWordChar(c) && c != u']')
            break;
        --start;
    }
    int end = position;
    while (end < text.size()) {
        const QChar c = text.at(end);
        // Going forward, a ']' is taken and ends the walk, so a position inside a chord name gets
        // the whole chord.
        if (c == u']') {
            ++end;
            break;
        }
        if (!isWordChar(c))
            break;
        ++end;
    }
    return {start, end};
}

QString tabStaffTemplate(const CInstrument &instrument)
{
    // getTuningText(false) is split at spaces into one note per string.
    const QStringList notes = instrument.getTuningText(false).split(u' ', Qt::SkipEmptyParts);
    QString staff;
    for (const QString &note : notes)
        staff.prepend(note + QString(26, u'-') + u'\n');
    return staff;
}
