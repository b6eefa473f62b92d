#include "InstrumentChords.h"
#include "chords/ChordNames.h"
#include "chords/ChordQuality.h"
#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "settings/Options.h"
#include "support/TestHome.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// What each chord sounds, written as a musician writes it, apart from the
// generator's own table. The 11th is voiced without its third and the 13th
// without its 9th and 11th, as players do.
const QHash<QString, QString> chordDegrees = {
    {"", "1 3 5"},         {"maj", "1 3 5"},          {"m", "1 b3 5"},          {"min", "1 b3 5"},
    {"-", "1 b3 5"},       {"7", "1 3 5 b7"},         {"m7", "1 b3 5 b7"},      {"min7", "1 b3 5 b7"},
    {"-7", "1 b3 5 b7"},   {"maj7", "1 3 5 7"},       {"ma7", "1 3 5 7"},       {"mmaj7", "1 b3 5 7"},
    {"m7b5", "1 b3 b5 b7"}, {"m7-5", "1 b3 b5 b7"},   {"dim", "1 b3 b5"},       {"dim7", "1 b3 b5 bb7"},
    {"aug", "1 3 #5"},     {"+", "1 3 #5"},           {"sus2", "1 2 5"},        {"2", "1 2 5"},
    {"sus4", "1 4 5"},     {"sus", "1 4 5"},          {"4", "1 4 5"},           {"7sus4", "1 4 5 b7"},
    {"7sus", "1 4 5 b7"},  {"6", "1 3 5 6"},          {"m6", "1 b3 5 6"},       {"9", "1 3 5 b7 9"},
    {"m9", "1 b3 5 b7 9"}, {"maj9", "1 3 5 7 9"},     {"ma9", "1 3 5 7 9"},     {"add9", "1 3 5 9"},
    {"11", "1 5 b7 9 11"}, {"m11", "1 b3 5 b7 11"},   {"13", "1 3 5 b7 13"},    {"7b9", "1 3 5 b7 b9"},
    {"7-9", "1 3 5 b7 b9"}, {"7(b9)", "1 3 5 b7 b9"}, {"7#9", "1 3 5 b7 #9"}, {"7(#9)", "1 3 5 b7 #9"},
    {"7#5", "1 3 #5 b7"},  {"7(#5)", "1 3 #5 b7"},    {"aug7", "1 3 #5 b7"},    {"m(maj7)", "1 b3 5 7"},
    {"5", "1 5"},
};

int semitones(const QString &degree)
{
    static const QHash<QString, int> table = {
        {"1", 0},  {"b9", 1}, {"2", 2},  {"9", 2},  {"b3", 3}, {"#9", 3},  {"3", 4},  {"4", 5},   {"11", 5},
        {"b5", 6}, {"5", 7},  {"#5", 8}, {"6", 9},  {"13", 9}, {"bb7", 9}, {"b7", 10}, {"7", 11},
    };
    return table.value(degree, -1);
}

struct ChordName {
    QString name;
    int root;
    QString suffix;
    int bass; // the root when no slash bass is named
};

// Every name the databases should hold: each root, each spelling of each
// quality, plain and over each slash bass under both spellings.
QList<ChordName> expectedNames()
{
    QList<ChordName> names;
    for (int root = 0; root < 12; ++root) {
        const QString rootName = normalizeChordName(noteName(root, false));
        for (const ChordQuality &quality : chordQualities()) {
            QStringList suffixes{quality.suffix};
            for (const QString &alias : quality.aliases)
                suffixes << alias;
            for (const QString &suffix : suffixes) {
                names.append({rootName + suffix, root, suffix, root});
                for (const int interval : slashBassIntervals(quality)) {
                    const int bass = (root + interval) % 12;
                    for (const bool flats : {false, true})
                        names.append({rootName + suffix + u'/' + noteName(bass, flats), root, suffix, bass});
                }
            }
        }
    }
    return names;
}

int pitchClass(int note)
{
    return ((note % 12) + 12) % 12;
}

bool hasRisingStrings(const CInstrument &instrument)
{
    for (int s = 1; s < instrument.stringCount; ++s) {
        if (instrument.getStringNote(s) < instrument.getStringNote(s - 1))
            return false;
    }
    return true;
}

// What is wrong with a fingering of `chord` as music, or "" when nothing is.
QString musicalFault(const CChord &fingering, const CInstrument &instrument, const ChordName &chord, bool first)
{
    QSet<int> tones{chord.bass};
    for (const QString &degree : chordDegrees.value(chord.suffix).split(u' '))
        tones << (chord.root + semitones(degree)) % 12;
    const QList<int> notes = fingering.getNotes(instrument, false);
    if (notes.isEmpty())
        return QStringLiteral("sounds nothing");
    QSet<int> sounded;
    for (const int note : notes)
        sounded << pitchClass(note);
    if (!tones.contains(sounded))
        return QStringLiteral("sounds notes outside the chord");
    // Only the fifth may go for want of room; beyond it, only as many notes
    // as the instrument lacks strings, least important first.
    const QSet<int> missing = tones - sounded;
    const int fifth = (chord.root + 7) % 12;
    const bool fifthMissing = missing.contains(fifth) && fifth != chord.bass;
    const qsizetype mayMiss = std::max<qsizetype>(tones.size() - instrument.stringCount, fifthMissing ? 1 : 0);
    if (missing.size() > mayMiss || missing.contains(chord.root) || missing.contains(chord.bass)
        || (!missing.isEmpty() && tones.contains(fifth) && fifth != chord.bass && !fifthMissing))
        return QStringLiteral("leaves out chord notes");
    // Where the strings rise in pitch and one is to spare beyond the chord's
    // notes, the root fits lowest within reach; on six strings the bass of a
    // slash chord always does. Re-entrant tunings have no true bass.
    const bool lowIsBass = pitchClass(*std::min_element(notes.begin(), notes.end())) == chord.bass;
    const bool bassFits = instrument.stringCount == 6 || (chord.bass == chord.root && tones.size() < instrument.stringCount);
    if (first && bassFits && (instrument.isPiano() || hasRisingStrings(instrument)) && !lowIsBass)
        return QStringLiteral("does not have the bass lowest");
    if (instrument.isPiano())
        return QString();

    int low = 99, high = 0, firstSounded = -1, lastSounded = -1, sounding = 0;
    for (int s = 0; s < instrument.stringCount; ++s) {
        const int fret = fingering.frets[size_t(s)];
        if (fret == CChord::notPlayed)
            continue;
        ++sounding;
        lastSounded = s;
        if (firstSounded < 0)
            firstSounded = s;
        if (fret != 0) {
            low = std::min(low, fretNumber(fret));
            high = std::max(high, fretNumber(fret));
        }
    }
    if (high > 0 && high - low > 3)
        return QStringLiteral("spans more than 4 frets");
    if (lastSounded - firstSounded + 1 != sounding)
        return QStringLiteral("mutes a string between sounded ones");
    return QString();
}

// Whether the instrument must offer a fingering of the chord: every chord on
// six strings, every plain chord on five; on four, every plain chord of up
// to four notes; on three, the plain triads and sevenths. The dulcimer's
// diatonic frets are checked by its home keys instead.
bool mustHaveFingering(const CInstrument &instrument, const ChordName &chord)
{
    if (instrument.isMountainDulcimer())
        return false;
    if (instrument.stringCount == 6)
        return true;
    if (chord.bass != chord.root)
        return false;
    if (instrument.stringCount == 5)
        return true;
    if (instrument.stringCount == 4)
        return chordDegrees.value(chord.suffix).split(u' ').size() <= 4;
    return QStringList{"", "m", "7", "5"}.contains(chord.suffix);
}

QString fretText(const CChord &chord, int strings)
{
    QString text;
    for (int s = 0; s < strings; ++s)
        text += chord.frets[size_t(s)] == CChord::notPlayed ? QStringLiteral("x") : QString::number(chord.frets[size_t(s)]);
    return text;
}

class ShippedChordsTest : public HomeTest
{
protected:
    ShippedChordsTest()
    {
        options.sourcedir = home.filePath(QStringLiteral("Songs"));
        options.chorddir = home.filePath(QStringLiteral("Chords"));
        instruments.load(QFileInfo(QStringLiteral(MELVANE_TOOL)).absolutePath());
    }

    // The instrument's database, as the chord window loads it.
    std::optional<CInstrument> load(const QString &name)
    {
        const std::optional<CInstrument> instrument = instruments.find(name);
        if (instrument)
            chords.load(*instrument);
        return instrument;
    }

    COptions options;
    CInstruments instruments{options};
    CChords chords{options, instruments};
};

} // namespace

TEST_F(ShippedChordsTest, EveryChordOfEveryInstrumentSoundsRightAndIsPlayable)
{
    const QList<ChordName> names = expectedNames();
    for (const QString &instrumentName : builtInInstrumentNames()) {
        SCOPED_TRACE(instrumentName.toStdString());
        const std::optional<CInstrument> instrument = load(instrumentName);
        ASSERT_TRUE(instrument) << "no database shipped";
        EXPECT_EQ(instrument->name, instrumentName);
        // Every fingering of a name, in the order the chord window offers them.
        QHash<QString, QList<CChord>> byName;
        for (int i = 0; i < chords.count(); ++i)
            byName[chords.at(i).getName()] << chords.at(i);

        int faults = 0;
        for (const ChordName &chord : names) {
            ASSERT_TRUE(chordDegrees.contains(chord.suffix)) << "no music written for " << chord.suffix.toStdString();
            const QList<CChord> fingerings = byName.value(chord.name);
            if (fingerings.isEmpty() && mustHaveFingering(*instrument, chord)) {
                ADD_FAILURE() << chord.name.toStdString() << " missing";
            }
            if (instrument->isPiano()) {
                EXPECT_EQ(fingerings.size(), 1) << chord.name.toStdString();
            }
            for (qsizetype i = 0; i < fingerings.size() && faults < 20; ++i) {
                const QString fault = musicalFault(fingerings[i], *instrument, chord, i == 0);
                if (!fault.isEmpty()) {
                    ++faults;
                    ADD_FAILURE() << chord.name.toStdString() << " " << fretText(fingerings[i], instrument->stringCount).toStdString()
                                  << " " << fault.toStdString();
                }
            }
        }
        if (instrument->isMountainDulcimer()) {
            for (const char *name : {"D", "G", "A", "Em", "Bm", "D7", "A7", "Dsus4"})
                EXPECT_TRUE(byName.contains(QString::fromLatin1(name))) << name;
        }
    }
}

TEST_F(ShippedChordsTest, GuitarStartsWithTheShapesEveryGuitaristKnows)
{
    ASSERT_TRUE(load(QStringLiteral("Guitar")));
    const struct {
        const char *chord;
        const char *frets;
    } shapes[] = {
        {"C", "x32010"}, {"G", "320003"}, {"D", "xx0232"},  {"A", "x02220"}, {"E", "022100"},
        {"Am", "x02210"}, {"Em", "022000"}, {"Dm", "xx0231"}, {"F", "133211"}, {"B7", "x21202"},
        // The open sevenths, suspensions and slash chords come before any
        // barre, even where they leave out the fifth (C7 was x35353 first).
        {"C7", "x32310"}, {"G7", "320001"}, {"D7", "xx0212"}, {"A7", "x02020"}, {"E7", "020100"},
        {"Am7", "x02010"}, {"Em7", "022030"}, {"Dm7", "xx0211"}, {"Cmaj7", "x32000"}, {"Fmaj7", "xx3210"},
        {"Dsus4", "xx0233"}, {"Dsus2", "xx0230"}, {"Asus4", "x02230"}, {"Asus2", "x02200"}, {"Esus4", "022200"},
        {"Cadd9", "x32030"}, {"G/B", "x20003"}, {"D/F#", "200232"}, {"C/G", "332010"},
    };
    for (const auto &shape : shapes) {
        const std::optional<CChord> chord = chords.findFirst(QString::fromLatin1(shape.chord));
        ASSERT_TRUE(chord) << shape.chord;
        EXPECT_EQ(fretText(*chord, 6), QString::fromLatin1(shape.frets)) << shape.chord;
    }
    // Of the other spelling of a slash bass too.
    const std::optional<CChord> gFlat = chords.findFirst(QStringLiteral("D/Gb"));
    ASSERT_TRUE(gFlat);
    EXPECT_EQ(fretText(*gFlat, 6), "200232");
}

TEST_F(ShippedChordsTest, SharpsAndFlatsFindTheSameFingerings)
{
    const struct {
        const char *instrument;
        const char *asked;
        const char *stored;
    } cases[] = {
        {"Guitar", "Db7", "C#7"},     {"Guitar", "A#m", "Bbm"},      {"Guitar", "Gb/Bb", "F#/Bb"},
        {"Ukulele_C", "D#maj7", "Ebmaj7"}, {"Piano", "Abm", "G#m"}, {"Mandolin", "(Dbsus4)", "C#sus4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked);
        ASSERT_TRUE(load(QString::fromLatin1(c.instrument)));
        const std::optional<CChord> asked = chords.findFirst(QString::fromLatin1(c.asked));
        const std::optional<CChord> stored = chords.findFirst(QString::fromLatin1(c.stored));
        ASSERT_TRUE(asked && stored);
        EXPECT_EQ(asked->getName(), QString::fromLatin1(c.asked));
        EXPECT_EQ(asked->frets, stored->frets);
    }
}

TEST_F(ShippedChordsTest, OffersFurtherVoicingsUpTheNeck)
{
    for (const char *instrumentName : {"Guitar", "Ukulele_C", "Mandolin", "Banjo"}) {
        ASSERT_TRUE(load(QString::fromLatin1(instrumentName)));
        for (const char *name : {"C", "Am", "G7", "F#m", "Bb"}) {
            SCOPED_TRACE(std::string(instrumentName) + " " + name);
            QList<CChord> fingerings;
            for (std::optional<CChord> c = chords.findFirst(QString::fromLatin1(name)); c; c = chords.findNext(QString::fromLatin1(name)))
                fingerings << *c;
            ASSERT_GE(fingerings.size(), 2);
            const auto neckPosition = [](const CChord &c) { return std::make_pair(c.getBaseFret(), c.getMaxFret()); };
            for (qsizetype i = 1; i < fingerings.size(); ++i)
                EXPECT_GT(neckPosition(fingerings[i]), neckPosition(fingerings[0]));
        }
    }
}
