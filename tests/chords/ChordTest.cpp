/*
 * Checks CChord on its own: what a new chord holds, the base, highest and relative frets worked
 * out from the fret array, names set and shown in other notations, and reading a Palm database
 * record. withFrets sets only the six frets, so the derived values come from the frets alone.
 */
#include "chords/Chord.h"

#include <gtest/gtest.h>

namespace {
CChord withFrets(std::array<int, 6> frets)
{
    CChord chord;
    chord.frets = frets;
    return chord;
}
} // namespace

TEST(ChordTest, EmptyChordPlaysNoString)
{
    const CChord chord;
    EXPECT_EQ(chord.getName(), "");
    for (int fret : chord.frets)
        EXPECT_EQ(fret, CChord::notPlayed);
    // A new chord is in no list, has no root (255 as from noteIndex), a highest fret of 0 and a
    // base fret of 1.
    EXPECT_EQ(chord.listIndex, 0xFFFFFF);
    EXPECT_EQ(chord.getRootIndex(), 255);
    EXPECT_EQ(chord.getMaxFret(), 0);
    EXPECT_EQ(chord.getBaseFret(), 1);
}

TEST(ChordTest, BaseMaxAndRelativeFrets)
{
    // A relative fret is the fret minus the base fret. While the chord stays low the base is 1, so
    // string 1 at fret 5 is 4. Higher up the base is the lowest fretted string, 8 here.
    const CChord low = withFrets({3, 5, 5, 4, 3, 3});
    EXPECT_EQ(low.getMaxFret(), 5);
    EXPECT_EQ(low.getBaseFret(), 1);
    EXPECT_EQ(low.getRelativeFret(1), 4);

    const CChord high = withFrets({8, 10, 10, 9, 8, 8});
    EXPECT_EQ(high.getBaseFret(), 8);
    EXPECT_EQ(high.getRelativeFret(0), 0);
    EXPECT_EQ(high.getRelativeFret(1), 2);

    // 239 counts as fret 15, open strings are left out of the base (6), and string 3 is 15 - 6 =
    // 9. Unplayed, open and out-of-range strings all give -1.
    const CChord mixed = withFrets({15, 0, 7, 239, 6, 15});
    EXPECT_EQ(mixed.getMaxFret(), 15) << "239 is the 15th fret";
    EXPECT_EQ(mixed.getBaseFret(), 6);
    EXPECT_EQ(mixed.getRelativeFret(0), -1) << "not played";
    EXPECT_EQ(mixed.getRelativeFret(1), -1) << "open lies below the base";
    EXPECT_EQ(mixed.getRelativeFret(3), 9);
    EXPECT_EQ(mixed.getRelativeFret(6), -1);
    EXPECT_EQ(mixed.getRelativeFret(-1), -1);
}

TEST(ChordTest, NamesInEveryNotation)
{
    CChord chord;
    // Notation 2 reads and shows the German forms and notation 1 the Latin ones, as the expected
    // texts show, while the stored name stays English.
    chord.setNameFromDisplay("h", 2);
    EXPECT_EQ(chord.getName(), "Bm");
    EXPECT_EQ(chord.getRootIndex(), 11);
    EXPECT_EQ(chord.getDisplayName(2), "Hm");
    EXPECT_EQ(chord.getDisplayName(1), "SIm");
    chord.setNameFromDisplay("REm7", 1);
    EXPECT_EQ(chord.getName(), "Dm7");
    EXPECT_EQ(chord.getRootIndex(), 2) << "the cached root follows the name";
    EXPECT_EQ(chord.getRootName(), "D");
}

TEST(ChordTest, PalmRecordsAreReadWithinTheirBounds)
{
    // The record holds eight bytes before the name, the first six of them frets, and the name
    // stops at the zero byte, so "junk" is never read. A record with no zero byte reads its name
    // to the end. A record too short for six frets gets 15 for each missing one and an empty name.
    const QByteArray record("\x03\x02\x00\x00\x01\x00\x00\x00" "C/E\xe9\0junk", 17);
    const CChord chord = CChord::fromPalmRecord(record);
    EXPECT_EQ(chord.frets, (std::array<int, 6>{3, 2, 0, 0, 1, 0}));
    EXPECT_EQ(chord.getName(), QString::fromUtf16(u"C/E\u00e9"));

    const CChord unterminated = CChord::fromPalmRecord(QByteArray("\x01\x01\x01\x01\x01\x01\x00\x00" "Am", 10));
    EXPECT_EQ(unterminated.getName(), "Am");

    const CChord shortRecord = CChord::fromPalmRecord(QByteArray("\x05\x05", 2));
    EXPECT_EQ(shortRecord.frets, (std::array<int, 6>{5, 5, 15, 15, 15, 15}));
    EXPECT_EQ(shortRecord.getName(), "");
}
