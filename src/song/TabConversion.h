#pragma once

#include <QString>
#include <QStringList>

// Chords-over-lyrics ("tab") text: a line of chord names above the lyric
// line they belong to. Converted to ChordPro on import and by the editor,
// and written back out by the ".tab" export.

// The lines of a text: CR, LF, CR LF and LF CR each end one line; a final
// line break starts no further line.
QStringList textLines(const QString &text);

// ---- tab to ChordPro ----

// A line that, trimmed, is "[...]": the label is the text between the brackets.
bool isSectionLabel(const QString &line, QString *label);

// A chord as tab files write it: an upper-case A to H, then ASCII letters,
// digits, "#", "(", ")", "+", "/" or the degree sign.
bool isTabChordName(QStringView token);

// `line` holds chords (and "|" bars) only and `next` looks like lyrics: at
// least as many printing characters as blanks and tabs. A line of bars or
// blanks alone holds no chord.
bool isTabChordLine(const QString &line, const QString &next);

// The lyric line with each chord of `chordLine` put in brackets at its
// column (blanks count 1, tabs 8), or at the end when the lyrics are shorter.
QString mergeChordLine(const QString &chordLine, const QString &lyricLine);

// The whole text converted: section labels become "{c:label}", chord lines
// are merged into the lyric line below them, other lines stay. Every line
// ends in CR LF.
QString tabToChordPro(const QString &text);

// Text as song web sites show it: no bracket chords and no directives, but
// at least one line of chord names above a line of lyrics. The chords must
// be spelled as chords (root, accidental, a known suffix, a bass), so that a
// lyric line of capitalised words does not count.
bool looksLikeChordsOverLyrics(const QString &text);

// tabToChordPro for such text, merging only lines of spelled chords: a
// title line like "Amazing Grace" above the author stays a line of text.
QString chordSheetToChordPro(const QString &text);

// ---- ChordPro to tab ----

// A line made ready for chords-over-lyrics output: "#" remarks become
// empty, directives give their value ("Chorus" for the start of a chorus,
// nothing for other directives without value); chords stay.
QString tabExportLine(const QString &line);

struct ChordsOverLyrics {
    QString chords; // blanks put each chord over its syllable
    QString lyrics;
    bool hasChords = false; // the line had "[" and "]"
};

// Splits a line with bracket chords into a chord line and a lyric line.
// A chord that lands inside a word pads the word with "-" up to it.
ChordsOverLyrics splitChordsOverLyrics(const QString &line);

// The whole text as chords over lyrics, every line ending in CR LF.
QString chordsOverLyrics(const QString &text);
