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

std::vector<Frets> voicingsOf(const ChordSpelling &spelling, const CInstrument &instrument)
{
    if (instrument.isPiano())
        return {pianoVoicing(spelling.root, spelling.intervals, spelling.bassInterval)};
    const CChordTones tones(spelling.root, spelling.intervals, spelling.bassInterval, instrument.stringCount);
    return CVoicer(instrument).voicings(tones, {}, spelling.bassInterval ? fingeringsPerSlashChord : fingeringsPerChord);
}

std::vector<CChord> namedChords(const QString &name, const std::vector<Frets> &voicings)
{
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

// What the search depends on: the notes, in their order of importance, and
// the instrument with its tuning.
QString searchKey(const ChordSpelling &spelling, const CInstrument &instrument)
{
    QString key = instrument.name + u'\n' + QString::number(instrument.stringCount) + u'\n'
        + instrument.getTuningText(false) + u'\n' + QString::number(spelling.root) + u':';
    for (const int interval : spelling.intervals)
        key += QString::number(interval) + u',';
    if (spelling.bassInterval)
        key += u'/' + QString::number(*spelling.bassInterval);
    return key;
}

} // namespace

std::vector<CChord> workOutFingerings(const QString &name, const CInstrument &instrument)
{
    const std::optional<ChordSpelling> spelling = spellChord(name);
    return spelling ? namedChords(name, voicingsOf(*spelling, instrument)) : std::vector<CChord>();
}

std::vector<CChord> computedFingerings(const QString &name, const CInstrument &instrument)
{
    // A name that tells no notes has none, and costs no search.
    const std::optional<ChordSpelling> spelling = spellChord(name);
    if (!spelling)
        return {};
    // Searching the neck takes milliseconds; a song asks for the same few
    // chords again at every redraw, and many names spell the same notes
    // ("Cmaj7", "CM7"), so the search is kept by the notes.
    static QMutex mutex;
    static QHash<QString, std::vector<Frets>> cache;
    const QString key = searchKey(*spelling, instrument);
    QMutexLocker lock(&mutex);
    auto found = cache.constFind(key);
    if (found == cache.constEnd())
        found = cache.insert(key, voicingsOf(*spelling, instrument));
    return namedChords(name, *found);
}
