/*
 * Checks that spellChord reads a chord name into a root, intervals and a bass, and that CChords
 * builds fingerings for names its loaded database lacks. The HomeTest-based fixture points the
 * options at Songs and Chords folders in the test home and loads instruments from the tool's
 * folder. Each test loads the chords for one instrument before it calls findFirst and findNext.
 * The corpus test is skipped when its folder is absent; otherwise it runs every spellable chord
 * name from real songs through three instruments.
 */
#include "chords/ChordNames.h"
#include "chords/ChordSpelling.h"
#include "chords/Chords.h"
#include "chords/ComputedChords.h"
#include "chords/Instruments.h"
#include "formats/TextFile.h"
#include "settings/Options.h"
#include "song/ChordText.h"
#include "song/SongFileTypes.h"
#include "support/TestHome.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <set>

namespace {

// Gathers a spelling's intervals and its bass interval into one set of semitones above the root,
// so a slash bass counts as a chord tone; Gm7/C, for example, adds 5.
std::set<int> toneSet(const ChordSpelling &spelling)
{
    std::set<int> tones(spelling.intervals.begin(), spelling.intervals.end());
    if (spelling.bassInterval)
        tones.insert(*spelling.bassInterval);
    return tones;
}

class ComputedChordsTest : public HomeTest
{
protected:
    ComputedChordsTest()
    {
        options.sourcedir = home.filePath(QStringLiteral("Songs"));
        options.chorddir = home.filePath(QStringLiteral("Chords"));
        // Instrument definitions come from the folder that holds the MELVANE_TOOL path, not from
        // the home.
        instruments.load(QFileInfo(QStringLiteral(MELVANE_TOOL)).absolutePath());
    }

    // Loads the chord list for the named instrument and reports whether that instrument exists;
    // when it does not, the chords already loaded stay as they were.
    bool load(const QString &name)
    {
        const std::optional<CInstrument> instrument = instruments.find(name);
        if (instrument)
            chords.load(*instrument);
        return instrument.has_value();
    }

    COptions options;
    CInstruments instruments{options};
    CChords chords{options, instruments};
};

} // namespace

TEST(ChordSpellingTest, ReadsTheNotesOfWrittenChords)
{
    // Each tone is a count of semitones above the root (0-11) and includes the bass, while bass
    // holds only the slash note's interval and is empty when the name has none.
    struct Case {
        const char *name;
        int root;
        std::set<int> tones; // with the bass
        std::optional<int> bass;
    };
    // Slash basses are measured from the root: in Asus4/A#, A is 9 and A# is 10, so the bass is 1;
    // in Gm7/C it is (0 - 7 + 12) % 12 = 5. When the bass is already a chord tone, as G is in
    // C7sus4/G, the set does not grow.
    const Case cases[] = {
        {"C", 0, {0, 4, 7}, {}},
        {"A7(#9#5)", 9, {0, 3, 4, 8, 10}, {}},
        {"Cm7/add2", 0, {0, 2, 3, 7, 10}, {}},
        {"Bm7sus2", 11, {0, 2, 7, 10}, {}},
        {"Caug9", 0, {0, 2, 4, 8, 10}, {}},
        {"Asus4/A#", 9, {0, 1, 5, 7}, 1},
        {"Bbma9", 10, {0, 2, 4, 7, 11}, {}},
        {"Em7-5", 4, {0, 3, 6, 10}, {}},
        {"C6/9", 0, {0, 2, 4, 7, 9}, {}},
        {"G13(#5)", 7, {0, 4, 8, 9, 10}, {}},
        {"Cadd#9", 0, {0, 3, 4, 7}, {}},
        {"C#dim7", 1, {0, 3, 6, 9}, {}},
        {"Dm(maj7)", 2, {0, 3, 7, 11}, {}},
        {"(Am7)", 9, {0, 3, 7, 10}, {}},
        {"C2", 0, {0, 2, 7}, {}},
        {"F5", 5, {0, 7}, {}},
        {"C7sus4/G", 0, {0, 5, 7, 10}, 7},
        {"Gm7/C", 7, {0, 3, 5, 7, 10}, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ChordSpelling> spelling = spellChord(QString::fromUtf8(c.name));
        ASSERT_TRUE(spelling);
        EXPECT_EQ(spelling->root, c.root);
        EXPECT_EQ(toneSet(*spelling), c.tones);
        EXPECT_EQ(spelling->bassInterval, c.bass);
        // Every spelling must list the root itself first.
        EXPECT_EQ(spelling->intervals.front(), 0);
    }
    // A perfect fifth is the first note to go when strings run short.
    EXPECT_EQ(spellChord(u"C9")->intervals.back(), 7);
}

TEST(ChordSpellingTest, RefusesNamesThatDoNotTellTheirNotes)
{
    // Tune notation and stray words in brackets look like chords by their first letter.
    for (const char *name : {"A7-9/unk", "GB", "G2B2", "Ec", "Cream", "Dosa", "G7!", "Bes", "Gxx", "H17", "/D",
                             "N.C.", ""}) {
        // spellChord fills why with a reason when it refuses, and the test requires that reason to
        // be non-empty for every name, the empty name included.
        QString why;
        EXPECT_FALSE(spellChord(QString::fromUtf8(name), &why)) << name;
        EXPECT_FALSE(why.isEmpty()) << name;
    }
}

TEST_F(ComputedChordsTest, ChordsNoDatabaseHoldsGetPlayableFingeringsOfTheirNotes)
{
    ASSERT_TRUE(load(QStringLiteral("Guitar")));
    for (const char *name : {"A7(#9#5)", "Cm7/add2", "Bm7sus2", "Caug9", "Asus4/A#"}) {
        SCOPED_TRACE(name);
        const QString chordName = QString::fromUtf8(name);
        // findFirst must build these fingerings itself; the result keeps the name asked for and
        // carries noListIndex, because it belongs to no stored list.
        const std::optional<CChord> chord = chords.findFirst(chordName);
        ASSERT_TRUE(chord);
        EXPECT_TRUE(chord->computed);
        EXPECT_EQ(chord->getName(), chordName);
        EXPECT_EQ(chord->listIndex, CChord::noListIndex);
        const std::optional<ChordSpelling> spelling = spellChord(chordName);
        const std::set<int> tones = toneSet(*spelling);
        // Each sounding pitch class is turned into semitones above the root. For A7(#9#5), with
        // root 9, a C (0) gives (0 - 9 + 12) % 12 = 3, the sharp nine, which the spelling holds.
        for (const int pc : chord->getPitchClasses(chords.instrument()))
            EXPECT_TRUE(tones.count((pc - spelling->root + 12) % 12)) << "stray note " << pc;
    }
    // The database stays first: a shipped chord is never computed.
    const std::optional<CChord> shipped = chords.findFirst(QStringLiteral("Am"));
    ASSERT_TRUE(shipped);
    EXPECT_FALSE(shipped->computed);
    // Several computed fingerings come one after the other, then none.
    int count = 0;
    // findNext continues from the last findFirst for the same name and returns nothing once the
    // computed fingerings run out, which ends the loop.
    for (auto chord = chords.findFirst(QStringLiteral("Bm7sus2")); chord; chord = chords.findNext(QStringLiteral("Bm7sus2")))
        ++count;
    EXPECT_GE(count, 2);
    EXPECT_LE(count, 4);
    // A name that spellChord refuses gets no computed fallback either.
    EXPECT_FALSE(chords.findFirst(QStringLiteral("A7-9/unk")));
}

TEST_F(ComputedChordsTest, AComputedChordFitsTheTuningAsItIsAndThePianoGetsItsNotes)
{
    std::optional<CInstrument> guitar = instruments.find(QStringLiteral("Guitar"));
    ASSERT_TRUE(guitar);
    guitar->setTuningFromText(u"# D A D G B E");
    // The retuned guitar is written back into the instrument list before the chords load, so the
    // chords see drop D.
    instruments.update(*guitar);
    chords.load(*guitar);
    const std::optional<CChord> chord = chords.findFirst(QStringLiteral("Dm7sus2"));
    ASSERT_TRUE(chord);
    // Worked out for drop D: shifting it again would put wrong notes on the sixth string.
    EXPECT_EQ(adaptToTuning(*chord, *guitar).frets, chord->frets);
    // Dm7sus2 over root D (2) holds D, E, A and C, which are the pitch classes 2, 4, 9 and 0.
    const QList<int> classes = chord->getPitchClasses(*guitar);
    for (const int pc : classes)
        EXPECT_TRUE(pc == 2 || pc == 4 || pc == 9 || pc == 0) << pc;

    ASSERT_TRUE(load(QStringLiteral("Piano")));
    const std::optional<CChord> piano = chords.findFirst(QStringLiteral("Caug9"));
    ASSERT_TRUE(piano);
    std::set<int> notes;
    // Piano frets hold key numbers rather than frets. fretNumber recovers the number and % 12
    // gives its pitch class, which for Caug9 must be C, D, E, G# or A#.
    for (const int note : piano->frets) {
        if (note != CChord::notPlayed)
            notes.insert(fretNumber(note) % 12);
    }
    EXPECT_EQ(notes, (std::set<int>{0, 2, 4, 8, 10}));
}

TEST_F(ComputedChordsTest, EveryCorpusChordWhoseNotesAreKnownHasADiagram)
{
    // Without the MELVANE_CORPUS folder the test is skipped rather than failed.
    const QString corpus = QStringLiteral(MELVANE_CORPUS);
    if (!QDir(corpus).exists())
        GTEST_SKIP() << "no corpus";
    QStringList names;
    QDirIterator it(corpus, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // Song files in PDF form are skipped, and so are files that cannot be opened.
        if (!isSongFile(file.fileName()) || file.fileName().endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
            || !file.open(QIODevice::ReadOnly))
            continue;
        // Line ends are normalised before songChordList pulls out the chord names, and the names
        // from every file go into one list.
        names << songChordList(normalizeLineEnds(readTextFile(file)));
    }
    names.removeDuplicates();
    QStringList spelled, unspelled;
    for (const QString &name : names) {
        // Names that isChordName rejects are neither counted nor tried; the rest are split by
        // whether spellChord can read them.
        if (isChordName(name))
            (spellChord(name) ? spelled : unspelled) << name;
    }
    // More than 50 spelled names are required, so that the check below cannot pass on an empty
    // list.
    ASSERT_GT(spelled.size(), 50);
    // Every spelled name must find some chord on each of the three instruments, whether from the
    // database or computed.
    for (const char *instrument : {"Guitar", "Ukulele_C", "Mandolin"}) {
        SCOPED_TRACE(instrument);
        ASSERT_TRUE(load(QString::fromLatin1(instrument)));
        for (const QString &name : spelled)
            EXPECT_TRUE(chords.findFirst(name)) << name.toStdString();
    }
    // The unspelled names are only printed and never fail the test, so they can be inspected in
    // the log.
    std::cout << "corpus chord names: " << spelled.size() << " with known notes; without: "
              << unspelled.join(u' ').toStdString() << "\n";
}
