/*
 * Lists every fingering an instrument ships with. instrumentChords walks roots 0 to 11 and every
 * quality from chordQualities. For each, it takes the plain chord first and then each slash bass
 * from slashBassIntervals. chordNames gives every name the chord is filed under, and addChords
 * files the same fingerings under each of those names. The piano gets one pianoVoicing per chord.
 * Other instruments get the voicer's choice, seeded with the instrument's hand-kept shapes.
 * builtInInstrument builds an instrument from a name through setTuningByName.
 */
#include "InstrumentChords.h"

#include "chords/ChordNames.h"
#include "chords/ChordQuality.h"
#include "chords/ChordTones.h"
#include "chords/ShapeBook.h"
#include "chords/Voicer.h"

#include <algorithm>

namespace {

// Number of voicings asked of the voicer for a plain chord; slash chords ask for
// voicingsPerSlashChord instead.
const int voicingsPerChord = 4;
const int voicingsPerSlashChord = 2;

// The names one voicing is filed under: every spelling of the quality, and
// for a slash chord every spelling of its bass.
QStringList chordNames(int rootClass, const ChordQuality &quality, std::optional<int> bassInterval)
{
    const QString root = normalizeChordName(noteName(rootClass, false));
    // A single empty bass, so a plain chord still gets each of its names once.
    QStringList basses{QString()};
    if (bassInterval) {
        // Wraps to a pitch class: root 10 with interval 4 gives bass 2.
        const int bass = (rootClass + *bassInterval) % 12;
        basses = QStringList{u'/' + noteName(bass, false), u'/' + noteName(bass, true)};
        // When both spellings of the bass are the same, only one is kept, so no name is filed
        // twice.
        basses.removeDuplicates();
    }
    QStringList names;
    for (const QString &bass : basses) {
        // For each bass, the quality's own suffix comes first, then its aliases.
        names << root + quality.suffix + bass;
        for (const QString &alias : quality.aliases)
            names << root + alias + bass;
    }
    return names;
}

void addChords(std::vector<CChord> &chords, const QStringList &names, const std::vector<Frets> &voicings)
{
    // Loops name by name, so 2 names and 4 voicings push 8 chords, and each name's fingerings keep
    // the voicer's order.
    for (const QString &name : names) {
        for (const Frets &frets : voicings) {
            CChord chord;
            chord.setName(name);
            chord.frets = frets;
            chords.push_back(chord);
        }
    }
}

} // namespace

QStringList builtInInstrumentNames()
{
    return {QStringLiteral("Guitar"),          QStringLiteral("Ukulele_C"),       QStringLiteral("Ukulele_D"),
            QStringLiteral("Ukulele_Bariton"), QStringLiteral("Mandolin"),        QStringLiteral("Banjo"),
            QStringLiteral("Banjo_Tenor"),     QStringLiteral("Irish_Bouzouki"),  QStringLiteral("Greek_Bouzouki"),
            QStringLiteral("Fiddle"),          QStringLiteral("Mountain_Dulcimer"), QStringLiteral("Cigar_Box_Guitar"),
            QStringLiteral("Guitalele"),       QStringLiteral("Piano"),           QStringLiteral("Bass_Guitar"),
            QStringLiteral("Bass_5"),          QStringLiteral("Charango"),        QStringLiteral("Ronroco")};
}

CInstrument builtInInstrument(const QString &name)
{
    CInstrument instrument;
    instrument.name = name;
    instrument.setTuningByName();
    return instrument;
}

std::vector<CChord> instrumentChords(const CInstrument &instrument)
{
    const CVoicer voicer(instrument);
    const CShapeBook shapeBook(instrument.name);
    std::vector<CChord> chords;
    for (int root = 0; root < 12; ++root) {
        for (const ChordQuality &quality : chordQualities()) {
            // nullopt goes first, so the plain chord is filed before its slash forms.
            std::vector<std::optional<int>> basses{std::nullopt};
            for (const int interval : slashBassIntervals(quality))
                basses.push_back(interval);
            for (const std::optional<int> &bass : basses) {
                const QStringList names = chordNames(root, quality, bass);
                if (instrument.isPiano()) {
                    addChords(chords, names, {pianoVoicing(root, quality.intervals, bass)});
                    // The piano skips the shape book and voicer entirely.
                    continue;
                }
                const CChordTones tones(root, quality.intervals, bass, instrument.stringCount);
                const std::vector<Frets> shapes = shapeBook.shapes(root, quality.suffix, bass);
                // A slash bass switches the requested count to the smaller slash limit.
                addChords(chords, names,
                          voicer.voicings(tones, shapes, bass ? voicingsPerSlashChord : voicingsPerChord));
            }
        }
    }
    return chords;
}
