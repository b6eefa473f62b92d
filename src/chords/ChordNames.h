#pragma once

#include <QChar>
#include <QString>

// Pure operations on chord names. Names are stored in English notation
// (C, C#, Db ... B, with H read as B); Latin and German exist only where a
// name is shown or typed. An accidental of 'b' asks for flat spellings; '#'
// or a null QChar ask for sharps. A name in parentheses, such as (Am7), is
// an optional chord: conversions work inside the parentheses.

// The root's pitch class 0-11 (C = 0), or 255 when the name has no known
// root. Only the first character (a-h taken as upper case) and a following
// '#' or 'b' count.
int noteIndex(QStringView text);
// "C", "C#"/"Db" ... "B"; "?" for an index outside 0-11.
QString noteName(int index, bool flats);
// A lower-case root, or an "m" after the root that is not the start of "maj".
bool isMinorChord(QStringView name);
// Whether the key with that root (any integer, taken modulo 12) is written with flats.
bool keyUsesFlats(int index, bool minor);
// Starts with a digit 1-7 (inside parentheses too).
bool isNashvilleChord(QStringView text);
// Starts with A-H (inside parentheses, or after a leading '/' for a bass-only chord).
bool isChordName(QStringView text);
// The key the chord database files a name under: roots respelled C C# D Eb E F
// F# G G# A Bb B ("?" when unknown), a leading "M" or "Maj" suffix as "maj".
QString normalizeChordName(QStringView name);

// The Nashville and notation conversions leave names longer than this as
// they are: no real chord is that long, and nothing of the text is lost.
constexpr qsizetype maxChordNameLength = 29;

QString transposeChordName(const QString &name, int semitones, QChar accidental, bool rootOnly);
// The Nashville number of `name` in `key`; minor keys count from their
// relative major. Unknown keys and roots leave the name as it is.
QString chordToNashville(const QString &name, const QString &key, QChar accidental);
QString nashvilleToChord(const QString &name, const QString &key, QChar accidental);

QString toLatin(const QString &name);
QString fromLatin(const QString &name);
QString toGerman(const QString &name);
QString fromGerman(const QString &name);

// Chord name notations of the settings.
enum ChordNotation { EnglishNotation = 0, LatinNotation = 1, GermanNotation = 2 };
// The name as shown in `notation`, and back.
QString toNotation(const QString &englishName, int notation);
QString fromNotation(const QString &typedName, int notation);
