/*
 * Checks the free functions that read and rewrite chord names: finding the root's note index,
 * naming notes and choosing flat keys, classifying names, normalizing them for database lookup,
 * transposing root and slash bass, converting to and from Nashville numbers, and converting
 * between English, Latin and German notation. Each test runs a table of inputs against the text or
 * number expected, so a new case is one more row. The three QChar constants are the accidental
 * argument that transposition and the Nashville converters take, with none a null QChar for cases
 * that force no accidental.
 */
#include "chords/ChordNames.h"

#include <QList>

#include <gtest/gtest.h>

namespace {
const QChar sharps = u'#';
const QChar flats = u'b';
const QChar none;
} // namespace

// noteIndex looks only at the leading letter and one optional # or b, so anything after the root
// is ignored ("am7" is 9, "F#m7/C#" is 6). Lower case counts, H and h are 11 as in German, and
// "bb" is 10 because its second b flattens the root. A name that starts with no usable note gives
// 255: a digit, "x", a parenthesis, "N.C.", the empty string, and B# or Hb.
TEST(ChordNamesTest, NoteIndexReadsOnlyTheRoot)
{
    const std::pair<const char *, int> cases[] = {
        {"C", 0},   {"C#", 1},   {"Db", 1},  {"D", 2},   {"D#", 3},  {"Eb", 3},  {"E", 4},  {"Fb", 4},
        {"F", 5},   {"E#", 5},   {"F#", 6},  {"Gb", 6},  {"G", 7},   {"G#", 8},  {"Ab", 8}, {"A", 9},
        {"Bb", 10}, {"A#", 10},  {"B", 11},  {"Cb", 11}, {"H", 11},  {"h", 11},  {"bb", 10}, {"am7", 9},
        {"F#m7/C#", 6}, {"Bbmaj7", 10}, {"B#", 255}, {"Hb", 255}, {"1", 255}, {"x", 255}, {"", 255},
        {"(Am)", 255}, {"N.C.", 255},
    };
    for (const auto &[text, index] : cases)
        EXPECT_EQ(noteIndex(QString(text)), index) << text;
}

TEST(ChordNamesTest, NoteNamesAndKeys)
{
    // noteName covers only 0 to 11, with sharps when its second argument is false and flats when
    // it is true; anything outside that range gives "?".
    EXPECT_EQ(noteName(1, false), "C#");
    EXPECT_EQ(noteName(1, true), "Db");
    EXPECT_EQ(noteName(11, true), "B");
    EXPECT_EQ(noteName(12, false), "?");
    EXPECT_EQ(noteName(-1, true), "?");

    // The false set is the roots of the major keys written with flats (Db, Eb, F, Gb, Ab, Bb). The
    // true set matches the minor keys written with flats, e.g. 2 is D minor with one flat and 10
    // is Bb minor.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(keyUsesFlats(i, false), QList<int>({1, 3, 5, 6, 8, 10}).contains(i)) << i;
        EXPECT_EQ(keyUsesFlats(i, true), QList<int>({0, 2, 3, 5, 7, 10}).contains(i)) << i;
    }
    // The key is reduced modulo 12 to a value from 0 to 11 even when negative: -2 and 22 both
    // become 10, Bb, which uses flats.
    EXPECT_TRUE(keyUsesFlats(-2, false)) << "Bb by proper modulo";
    EXPECT_TRUE(keyUsesFlats(22, false));
}

TEST(ChordNamesTest, ClassifiesNames)
{
    struct Case {
        const char *text;
        bool minor, nashville, chord;
    };
    const Case cases[] = {
        {"Am", true, false, true},     {"C#m7", true, false, true},  {"Bbm", true, false, true},
        {"Cmaj7", false, false, true}, {"Cm", true, false, true},    {"a", true, false, false},
        {"C-", false, false, true},    {"Cb", false, false, true},   {"H7", false, false, true},
        {"(Am)", false, false, true},  {"/F#", false, false, true},  {"/", false, false, false},
        {"6m", true, true, false},    {"(4)", false, true, false},  {"8", false, false, false},
        {"N.C.", false, false, false},  {"x", false, false, false},   {"", false, false, false},
        {"()", false, false, false},
    };
    // "a" is minor but not a chord name, "(Am)" is a chord name but not minor, and "C-" is not
    // minor here. A Nashville chord starts with a degree from 1 to 7, so "8" is neither a chord
    // nor a Nashville chord, and a slash needs a bass after it to be a chord.
    for (const Case &c : cases) {
        EXPECT_EQ(isMinorChord(QString(c.text)), c.minor) << c.text; // the mark counts, not the root
        EXPECT_EQ(isNashvilleChord(QString(c.text)), c.nashville) << c.text;
        EXPECT_EQ(isChordName(QString(c.text)), c.chord) << c.text;
    }
}

TEST(ChordNamesTest, NormalizesForTheChordDatabase)
{
    // Normalizing strips parentheses, writes M7, Maj7 and MAJ9 as maj, turns H into B and an
    // unknown or missing root into "?". It spells roots the way the database stores them, so Db
    // becomes C#, A# becomes Bb, D# becomes Eb and Gb becomes F#, while a slash bass stays as
    // written ("D#m/A#" gives "Ebm/A#").
    const std::pair<const char *, const char *> cases[] = {
        {"(Dbmaj7)", "C#maj7"}, {"A#M7", "Bbmaj7"}, {"Xm", "?m"},      {"CM7", "Cmaj7"},
        {"CMaj7", "Cmaj7"},     {"CMAJ9", "Cmaj9"}, {"D#m/A#", "Ebm/A#"}, {"Gb7", "F#7"},
        {"H", "B"},             {"Cm", "Cm"},       {"", "?"},         {"(A)", "A"},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(normalizeChordName(QString(name)), expected) << name;
}

TEST(ChordNamesTest, TransposesRootAndBass)
{
    struct Case {
        const char *name;
        int steps;
        QChar accidental;
        bool rootOnly;
        const char *expected;
    };
    // Root and bass both move, and steps wrap modulo 12: -25 acts as -1 (C to B) and 26 as 2 (C to
    // D). With rootOnly the bass is kept ("G/B" up 2 is "A/B"). Zero steps only respells with the
    // accidental asked for. Parentheses survive, and "N.C.", an unknown bass "x" and the empty
    // name pass through unchanged.
    const Case cases[] = {
        {"Bb7/D", 2, sharps, false, "C7/E"},
        {"F#m", -1, flats, false, "Fm"},
        {"G/Bb", 3, sharps, false, "A#/Db"},
        {"(Am)", 3, sharps, false, "(Cm)"},
        {"/F#", 1, sharps, false, "/G"},
        {"G/B", 2, sharps, true, "A/B"},
        {"A#m", 0, flats, false, "Bbm"},
        {"D#", 0, flats, false, "Eb"},
        {"C", -25, sharps, false, "B"},
        {"C", 26, none, false, "D"},
        {"N.C.", 2, sharps, false, "N.C."},
        {"H7", 1, sharps, false, "C7"},
        {"C/x", 2, sharps, false, "D/x"},
        {"", 3, sharps, false, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(transposeChordName(c.name, c.steps, c.accidental, c.rootOnly), c.expected) << c.name << c.steps;
}

TEST(ChordNamesTest, ConvertsToAndFromNashvilleNumbers)
{
    struct Case {
        const char *chord;
        const char *key;
        QChar accidental;
        const char *number;
    };
    // The degree is counted from the key's major root, so a minor key counts from its relative
    // major: in A minor, Am is 6m and G is 5. An accidental is written after the digit ("2b",
    // "1#"). Quality marks are normalized (C-7 gives 1m7, CM7 gives 1maj7). An empty key, a
    // slash-only key, an unknown key or an unknown chord root leaves the chord as it is.
    const Case toNumbers[] = {
        {"F#m7", "G", none, "7m7"},   {"D/F#", "G", none, "5/7"},   {"Am", "Am", none, "6m"},
        {"G", "Am", none, "5"},       {"Cmaj7", "C", none, "1maj7"}, {"D7", "G", none, "57"},
        {"(Em)", "G", none, "(6m)"},  {"Db", "C", flats, "2b"},     {"C#", "C", none, "1#"},
        {"/F#", "G", none, "/7"},     {"C-7", "C", none, "1m7"},    {"CM7", "C", none, "1maj7"},
        {"G", "", none, "G"},         {"G", "/A", none, "G"},       {"G", "X", none, "G"},
        {"B#7", "C", none, "B#7"},
    };
    for (const Case &c : toNumbers)
        EXPECT_EQ(chordToNashville(c.chord, c.key, c.accidental), c.number) << c.chord << " in " << c.key;

    // Converting back maps each degree to a note of the key, and "3#" in C lands on F. A degree
    // above 7 and a number with no key stay as written, and a bass already written as a letter is
    // kept.
    const Case toChords[] = {
        {"Ab", "Eb", flats, "4"},   {"Cm", "Eb", flats, "6m"},  {"G", "G", none, "1"},
        {"D7", "G", none, "57"},    {"Em", "G", none, "6m"},    {"D/F#", "G", none, "5/7"},
        {"Am", "Am", none, "6m"},   {"C", "Am", none, "1"},     {"C#", "C", none, "2b"},
        {"Bb", "F", none, "4"},     {"Cm", "C", none, "1-"},    {"C7", "C", none, "1M7"},
        {"C#m", "C", none, "1#m"},  {"F", "C", none, "3#"},     {"8", "C", none, "8"},
        {"/B", "C", none, "/7"},    {"(Em)", "G", none, "(6m)"}, {"6#", "", none, "6#"},
        // A bass written as a letter is a note already: it stays as written.
        {"D/C", "G", none, "5/C"},  {"(Eb/Bb)", "Bb", none, "(4/Bb)"}, {"D7/C", "G", none, "57/C"},
    };
    for (const Case &c : toChords)
        EXPECT_EQ(nashvilleToChord(c.number, c.key, c.accidental), c.chord) << c.number << " in " << c.key;
}

// A chord whose root has an accidental and whose alteration starts with one
// ("F#b5") came out of a transposition to a plain root as "Gb5": the
// alteration joined the root and the chord became G flat.
TEST(ChordNamesTest, AnAlterationNeverJoinsATransposedRoot)
{
    // When the transposed root comes out plain and the alteration starts with b or #, the
    // alteration is put in parentheses: F#b5 up one gives G(b5). Where the new root keeps its
    // accidental (F#b5 up two is G#b5) no parentheses are added. "Gb5" is read as root Gb with a
    // 5, so up one it is G5.
    const struct {
        const char *name;
        int steps;
        const char *expected;
    } cases[] = {
        {"F#b5", 1, "G(b5)"}, {"Abb5", 1, "A(b5)"}, {"Bb#9/D", 1, "B(#9)/D#"}, {"F#b5", 2, "G#b5"}, {"Gb5", 1, "G5"},
    };
    for (const auto &c : cases) {
        const QString there = transposeChordName(QString::fromLatin1(c.name), c.steps, sharps, false);
        EXPECT_EQ(there, c.expected) << c.name;
        // Transposing back by the same steps must return the same root index, which shows the new
        // text is read with the root it was written with.
        EXPECT_EQ(noteIndex(transposeChordName(there, -c.steps, sharps, false)), noteIndex(QString::fromLatin1(c.name)))
            << c.name;
    }
}

TEST(ChordNamesTest, ConvertsNotations)
{
    // Latin names use upper-case syllables for the root and for a slash bass alike, and each pair
    // is checked in both directions.
    const std::pair<const char *, const char *> latin[] = {
        {"F#m7/C#", "FA#m7/DO#"}, {"G", "SOL"}, {"Bb", "SIb"}, {"Am/E", "LAm/MI"}, {"x", "x"}};
    for (const auto &[english, typed] : latin) {
        EXPECT_EQ(toLatin(english), typed);
        EXPECT_EQ(fromLatin(typed), english);
    }
    EXPECT_EQ(fromLatin("DO/E"), "C/E") << "a slash followed by one character is left as typed";
    EXPECT_EQ(fromLatin("DO/"), "C/");
    EXPECT_EQ(fromLatin("do"), "do") << "syllables are upper case";

    const std::pair<const char *, const char *> german[] = {
        {"Bb", "B"}, {"B", "H"}, {"Bm", "Hm"}, {"Bb7/D", "B7/D"}, {"G/B", "G/H"}, {"Am", "Am"}};
    for (const auto &[english, shown] : german) {
        EXPECT_EQ(toGerman(english), shown);
        EXPECT_EQ(fromGerman(shown), english);
    }
    // Typed German reads a lower-case root as a minor chord and inserts the m after any accidental
    // ("f#7" gives F#m7), and a lone "b" is B flat minor.
    const std::pair<const char *, const char *> typedGerman[] = {
        {"h", "Bm"}, {"a", "Am"}, {"f#7", "F#m7"}, {"b", "Bbm"}, {"H7", "B7"}, {"x", "x"}};
    for (const auto &[typed, english] : typedGerman)
        EXPECT_EQ(fromGerman(typed), english);

    // toNotation and fromNotation pass to the converter for the notation given, and English leaves
    // the name as it is.
    EXPECT_EQ(toNotation("Bb", GermanNotation), "B");
    EXPECT_EQ(fromNotation("SOL", LatinNotation), "G");
    EXPECT_EQ(toNotation("Bb", EnglishNotation), "Bb");
}

// A lower-case b (B minor) was shown unchanged in German notation, where b
// reads as B flat minor; typed back it became Bbm.
TEST(ChordNamesTest, LowerCaseMinorChordsOnBKeepTheirRootInGerman)
{
    // In English a lower-case b is B minor and "bb" is B flat minor, so German shows them as h and
    // b. The check compares root indexes, since reading "h" back yields "Bm" rather than "b".
    const std::pair<const char *, const char *> german[] = {{"b", "h"}, {"b7", "h7"}, {"bb", "b"}, {"bb/D", "b/D"}};
    for (const auto &[english, shown] : german) {
        EXPECT_EQ(toGerman(english), shown);
        EXPECT_EQ(noteIndex(fromGerman(shown)), noteIndex(QString::fromLatin1(english))) << english;
    }
}

TEST(ChordNamesTest, OverlongNamesAreLeftAsTheyAre)
{
    // A name exactly maxChordNameLength characters long is still converted. Both names in the loop
    // are longer and must come back untouched from every converter. The B name shows the length
    // check comes first, since German would otherwise turn its B into H.
    const QString longest = "C" + QString(maxChordNameLength - 1, u'7');
    EXPECT_EQ(toLatin(longest), "DO" + QString(maxChordNameLength - 1, u'7'));
    EXPECT_EQ(chordToNashville(longest, "C", none), "1" + QString(maxChordNameLength - 1, u'7'));
    for (const QString &name : {"C" + QString(200, u'7'), "B" + QString(29, u'7')}) {
        EXPECT_EQ(toLatin(name), name);
        EXPECT_EQ(fromLatin(name), name);
        EXPECT_EQ(toGerman(name), name);
        EXPECT_EQ(fromGerman(name), name);
        EXPECT_EQ(chordToNashville(name, "C", none), name);
        EXPECT_EQ(nashvilleToChord("1" + name, "C", none), "1" + name);
    }
}
