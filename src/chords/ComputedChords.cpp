#include "chords/ComputedChords.h"

#include "chords/ChordSpelling.h"
#include "chords/ChordTones.h"
#include "chords/Instrument.h"
#include "chords/Voicer.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

const int fingeringsPerChord = 4;
const int fingeringsPerSlashChord = 2;

} // namespace

std::vector<CChord> workOutFingerings(const QString &name, const CInstrument &instrument)
{
    const std::optional<ChordSpelling> spelling = spellChord(name);
    if (!spelling)
        return {};
    std::vector<Frets> voicings;
    if (instrument.isPiano()) {
        voicings.push_back(pianoVoicing(spelling->root, spelling->intervals, spelling->bassInterval));
    } else {
        const CChordTones tones(spelling->root, spelling->intervals, spelling->bassInterval, instrument.stringCount);
        voicings = CVoicer(instrument).voicings(
            tones, {}, spelling->bassInterval ? fingeringsPerSlashChord : fingeringsPerChord);
    }
    std::vector<CChord> chords;
    for (const Frets &frets : voicings) {
        CChord chord;
        chord.setName(name);
        chord.frets = frets;
        chord.computed = 1;
        chords.push_back(chord);
    }
    return chords;
}

std::vector<CChord> computedFingerings(const QString &name, const CInstrument &instrument)
{
    // Searching the neck takes milliseconds; a song asks for the same few
    // names again at every redraw.
    static QMutex mutex;
    static QHash<QString, std::vector<CChord>> cache;
    const QString key = name + u'\n' + instrument.name + u'\n' + QString::number(instrument.stringCount) + u'\n'
        + instrument.getTuningText(false);
    QMutexLocker lock(&mutex);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    return *cache.insert(key, workOutFingerings(name, instrument));
}
