#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The chords written in a song text: bracket chords "[...]" anywhere, and
// the tokens of grid sections (the body after "{start_of_grid...}" or
// "{sog...}" up to the next "{"). In a grid line nothing before the first
// "|" is a chord (it is the label), and once a character that is no chord
// meets no further "|" on its line, the rest of the line is text (a repeat
// mark such as x2). "N.C." and bracket chords inside a grid are left to
// the text rules, so that nothing is converted twice or by mistake.
//
// A bracket chord is a "[" and the first "]" after it on the same line; a
// "[" with no "]" on its line is text.
//
// Blocks of other notations hold no chords, whatever their brackets look
// like ([D3B3] and [G,D] are ABC chords): from a start_of_abc, start_of_ly,
// start_of_svg or start_of_textblock directive (any case, arguments
// allowed) to the matching end_of_ directive, or to the end of the text
// when it never comes. Every pass below skips them, so they are never
// converted, listed or taken for the key.

// A stretch [start, end) of a text.
struct TextRange {
    qsizetype start = 0;
    qsizetype end = 0;
};

// The stretches of `text` outside notation blocks, in order.
QList<TextRange> chordTextRanges(QStringView text);

// Calls `onChord` with the name and "[" position of each bracket chord
// outside notation blocks, in order, until it returns false.
void forEachBracketChord(QStringView text, const std::function<bool(QStringView, qsizetype)> &onChord);

// Of a chord name this long only the first `convertedChordLength`
// characters are converted (the rest is kept): a guard against absurd
// "chords" in broken files.
constexpr qsizetype longChordName = 100;
constexpr qsizetype convertedChordLength = 90;

// Rewrites the chords of a text. `gridStart` says whether a grid token that
// begins with a character is a chord for this operation; `bracketAccepts`
// whether a bracket chord's name is; `convert` gives its new name.
struct ChordRewrite {
    std::function<bool(QChar)> gridStart;
    std::function<bool(QStringView)> gridAccepts;
    std::function<bool(QStringView)> bracketAccepts;
    std::function<QString(const QString &)> convert;
};

// Grid sections first, then the bracket chords. Each bracket replacement
// is traced with its text position.
QString rewriteChords(const QString &text, const ChordRewrite &rewrite);

// The chord tokens of all grid sections, in order (tokens that begin with a
// digit 1-7 or A-H).
QStringList gridChords(const QString &text);

// The distinct chord names of a song in order: grid chords first, then the
// bracket chords of every line that is not a "#" remark.
QStringList songChordList(const QString &text);

// Whether `test` holds for any chord songChordList would list; stops at the first.
bool anySongChord(const QString &text, const std::function<bool(QStringView)> &test);

// A bracket chord with the line it stands in and its place in that line.
struct ChordWithPosition {
    QString name;
    int line = 0;
    int column = 0; // the position of the "[" in its line
};

// Every bracket chord of the text, line by line. CR, LF, CR LF and LF CR
// each end one line.
QList<ChordWithPosition> chordsWithPositions(const QString &text);
