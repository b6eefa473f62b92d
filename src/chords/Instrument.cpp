/*
 * Models a fretted instrument's tuning as built-in standard notes per string plus the user's
 * deltas, which text lines of the form "# notes" set. It turns strings and frets into sounding
 * notes, with diatonic frets on the mountain dulcimer. It reads the instrument header record of a
 * Palm chord database. It also fits fingerings read for standard tuning to the current one, either
 * by shifting each fret by its string's delta or by building a new voicing from the pitch classes
 * the chord sounds.
 */
#include "chords/Instrument.h"

#include "chords/Chord.h"
#include "chords/ChordNames.h"
#include "platform/CodePage.h"
#include "platform/StringTable.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

const int stringGuitar = 5;

struct BuiltInTuning {
    const char16_t *name;
    int stringCount;
    std::array<int, CInstrument::maxStrings> notes;
};

const BuiltInTuning guitarTuning{u"Guitar", 6, {-8, -3, 2, 7, 11, 16}};

const BuiltInTuning builtInTunings[] = {
    {u"Ukulele_C", 4, {7, 0, 4, 9}},
    {u"Ukulele_D", 4, {9, 2, 6, 11}},
    {u"Ukulele_Bariton", 4, {2, 7, 11, 16}},
    {u"Mandolin", 4, {-5, 2, 9, 16}},
    {u"Banjo", 5, {-5, 2, 7, 11, 14}},
    {u"Banjo_Tenor", 4, {0, 7, 14, 21}},
    {u"Irish_Bouzouki", 4, {-5, 2, 9, 14}},
    {u"Greek_Bouzouki", 4, {0, 5, 9, 14}},
    {u"Fiddle", 4, {-5, 2, 9, 16}},
    {u"Mountain_Dulcimer", 3, {2, 9, 14}},
    {u"Cigar_Box_Guitar", 3, {-5, 2, 7}},
    {u"Guitalele", 6, {-3, 2, 7, 12, 16, 21}},
    {u"Bass_Guitar", 4, {-20, -15, -10, -5}},
    {u"Bass_5", 5, {-25, -20, -15, -10, -5}},
    {u"Charango", 5, {19, 24, 28, 21, 28}},
    {u"Ronroco", 5, {14, 19, 23, 16, 23}},
};

int pitchClass(int note)
{
    // C++'s % keeps the sign of a negative note, so 12 is added back. Example: -8 gives ((-8 % 12)
    // + 12) % 12 = 4.
    return ((note % 12) + 12) % 12;
}

// Semitones above the open string of a dulcimer's diatonic frets 0-10.
int dulcimerSemitones(int fret)
{
    static const int semitones[] = {0, 2, 4, 5, 7, 9, 10, 12, 14, 16, 17};
    // Fret 0 and any fret beyond 10 count as no semitones.
    return fret >= 1 && fret <= 10 ? semitones[fret] : 0;
}

int stringsOf(const CInstrument &instrument)
{
    // The clamp keeps loops over the strings inside the maxStrings-sized arrays.
    return std::clamp(instrument.stringCount, 0, CInstrument::maxStrings);
}

} // namespace

CInstrument::CInstrument()
    : name(loadString(stringGuitar))
{
}

void CInstrument::setTuningByName()
{
    if (isPiano()) {
        // The piano keeps its string count and gets an all-zero tuning.
        tuning.fill(0);
        return;
    }
    for (const BuiltInTuning &builtIn : builtInTunings) {
        if (name == QStringView(builtIn.name)) {
            stringCount = builtIn.stringCount;
            tuning = builtIn.notes;
            return;
        }
    }
    // A name with no built-in tuning keeps its own string count with the guitar's notes.
    tuning = guitarTuning.notes;
}

QString CInstrument::getTuningText(bool withHash) const
{
    QStringList notes;
    if (withHash)
        notes << QStringLiteral("#");
    // Each note is the pitch class of the sounding note, with its delta.
    for (int i = 0; i < stringsOf(*this); ++i)
        notes << noteName(pitchClass(getStringNote(i)), false);
    return notes.join(u' ');
}

void CInstrument::setTuningFromText(QStringView text)
{
    const QList<QStringView> tokens = text.split(u' ', Qt::SkipEmptyParts);
    if (tokens.isEmpty() || tokens.first() != u"#")
        return;
    for (int i = 0; i < stringsOf(*this) && i + 1 < tokens.size(); ++i) {
        const int index = noteIndex(tokens[i + 1]);
        // An index above 11 is an unknown note, and its string keeps whatever delta it had.
        if (index > 11)
            continue;
        const int standard = tuning[size_t(i)];
        // The octave of the note nearest the standard note, within a tritone.
        int note = standard + pitchClass(index - standard);
        if (note > standard + 6)
            note -= 12;
        // Strings without a token keep their earlier delta; only resetTuning clears all of them.
        tuningDelta[size_t(i)] = note - standard;
    }
}

void CInstrument::resetTuning()
{
    tuningDelta.fill(0);
}

bool CInstrument::hasTuningDelta() const
{
    return std::any_of(tuningDelta.begin(), tuningDelta.end(), [](int delta) { return delta != 0; });
}

bool CInstrument::isPiano() const
{
    return name == u"Piano";
}

bool CInstrument::isMountainDulcimer() const
{
    // Asked at every fret of a voicing search: a QString compares sizes
    // first, where a bare literal would be measured at every call.
    static const QString dulcimer = QStringLiteral("Mountain_Dulcimer");
    return name == dulcimer;
}

int CInstrument::getStringNote(int i) const
{
    if (i < 0 || i >= maxStrings)
        return 0;
    return tuning[size_t(i)] + tuningDelta[size_t(i)];
}

int CInstrument::getFrettedNote(int i, int fret) const
{
    const int number = fretNumber(fret);
    return getStringNote(i) + (isMountainDulcimer() ? dulcimerSemitones(number) : number);
}

std::optional<ChordDatabaseHeader> readChordDatabaseHeader(QByteArrayView record)
{
    static const char marker[] = {'\xFE', '\xFE', '\xCE', '\xCE'};
    // 26 bytes is the least that holds the marker, the 20-byte name and the two count bytes.
    if (record.size() < 26 || !record.startsWith(QByteArrayView(marker, 4)))
        return std::nullopt;
    const QByteArrayView nameBytes = record.sliced(4, 20);
    const qsizetype end = nameBytes.indexOf('\0');
    ChordDatabaseHeader header;
    // The name ends at the first NUL, or after all 20 bytes when there is none.
    header.name = fromAnsi(nameBytes.data(), end < 0 ? nameBytes.size() : end);
    // Example: bytes 00 05 give 5 strings; a count outside 3-6 falls back to 6.
    const int count = (static_cast<unsigned char>(record[24]) << 8) | static_cast<unsigned char>(record[25]);
    header.stringCount = count >= 3 && count <= 6 ? count : 6;
    return header;
}

int defaultStringCount(const QString &instrumentName)
{
    if (instrumentName == u"Guitar" || instrumentName == u"GuitarChords")
        return 6;
    if (instrumentName == u"Banjo")
        return 5;
    return 4;
}

CChord adaptToTuning(const CChord &chord, const CInstrument &instrument)
{
    if (chord.defined || chord.computed || instrument.isPiano() || !instrument.hasTuningDelta())
        return chord;
    CChord adapted = chord;
    std::optional<int> low;
    for (int j = 0; j < stringsOf(instrument); ++j) {
        int &fret = adapted.frets[size_t(j)];
        if (fret == CChord::notPlayed)
            continue;
        // The fret moves against the string's delta. Example: a string tuned down 2 (delta -2)
        // moves fret 0 to 2. A string tuned up 2 moves fret 0 to -2, which wraps to 10.
        int shifted = fretNumber(fret) - instrument.tuningDelta[size_t(j)];
        if (shifted < 0)
            shifted += 12;
        // low ends as the lowest fretted, non-open position. It stays 0 only when every played
        // string is open.
        if (!low || (shifted != 0 && (*low == 0 || shifted < *low)))
            low = shifted;
        fret = shifted == 15 ? CChord::fifteenthFret : shifted;
    }
    // Shifting may push a string out of the hand's reach: such strings go silent.
    for (int j = 0; low && j < stringsOf(instrument); ++j) {
        int &fret = adapted.frets[size_t(j)];
        // Example: with low at 2, any string above fret 7 is silenced.
        if (fret != CChord::notPlayed && fretNumber(fret) > *low + 5)
            fret = CChord::notPlayed;
    }
    return adapted;
}

std::optional<CChord> revoiceForTuning(const CChord &standard, const CInstrument &instrument)
{
    CInstrument standardTuning = instrument;
    standardTuning.resetTuning();
    // The pitch classes are read with the deltas cleared, so they are the notes the fingering was
    // written for.
    const QList<int> classes = standard.getPitchClasses(standardTuning);
    if (classes.isEmpty())
        return std::nullopt;
    const int strings = stringsOf(instrument);

    CChord voiced;
    voiced.setName(standard.getName());
    voiced.defined = 1;
    std::array<int, CInstrument::maxStrings> soundedClass;
    soundedClass.fill(-1);
    const auto fretFor = [&](int string, int pc) { return pitchClass(pc - instrument.getStringNote(string)); };
    const auto stringsSounding = [&](int pc) { return int(std::count(soundedClass.begin(), soundedClass.end(), pc)); };

    // Each string takes the lowest fret under 6 that sounds any of the classes. On a tie the
    // earlier, more important class keeps the string.
    for (const int pc : classes) {
        for (int s = 0; s < strings; ++s) {
            const int fret = fretFor(s, pc);
            int &current = voiced.frets[size_t(s)];
            if (fret < 6 && (current == CChord::notPlayed || current > fret)) {
                current = fret;
                soundedClass[size_t(s)] = pc;
            }
        }
    }
    // A class still unsounded takes one string, searched from the last string down, whose class is
    // sounded on at least two strings, so no other class loses its only string.
    for (const int pc : classes) {
        if (stringsSounding(pc) > 0)
            continue;
        for (int s = strings - 1; s >= 0; --s) {
            const int fret = fretFor(s, pc);
            const int current = soundedClass[size_t(s)];
            if (fret < 6 && current >= 0 && stringsSounding(current) >= 2) {
                voiced.frets[size_t(s)] = fret;
                soundedClass[size_t(s)] = pc;
                break;
            }
        }
    }
    // The voicing is given up when some class still finds no string.
    for (const int pc : classes) {
        if (stringsSounding(pc) == 0)
            return std::nullopt;
    }
    return voiced;
}
