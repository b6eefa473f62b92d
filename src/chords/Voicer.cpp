#include "chords/Voicer.h"

#include "chords/Chord.h"
#include "chords/ChordTones.h"

#include <algorithm>
#include <climits>
#include <tuple>

namespace {

constexpr int reach = 3; // fretted notes lie within four frets
constexpr int noShape = 1000;

int pitchClass(int note)
{
    return ((note % 12) + 12) % 12;
}

bool isFretted(int fret)
{
    return fret != CChord::notPlayed && fret != 0;
}

// The lowest fretted fret (0 when nothing is fretted).
int lowestFret(const Frets &frets, int strings)
{
    int low = 0;
    for (int s = 0; s < strings; ++s) {
        if (isFretted(frets[size_t(s)]) && (low == 0 || frets[size_t(s)] < low))
            low = frets[size_t(s)];
    }
    return low;
}

// Where a diagram of the fingering sits, as the chord database orders fingerings.
std::pair<int, int> neckPosition(const Frets &frets)
{
    CChord chord;
    chord.frets = frets;
    return {chord.getBaseFret(), chord.getMaxFret()};
}

// Tones an octave up when they sit above a seventh (the 9th, 11th, 13th of
// extended chords, a sharp 9th beside the major third), so that the piano
// stacks them as the chord is built.
bool isExtension(int interval, const std::vector<int> &intervals)
{
    const auto has = [&](int tone) { return std::find(intervals.begin(), intervals.end(), tone) != intervals.end(); };
    const bool seventh = has(10) || has(11);
    const bool third = has(3) || has(4);
    switch (interval) {
    case 1:
    case 2:
    case 9:
        return seventh;
    case 3:
        return has(4);
    case 5:
        return seventh && third;
    default:
        return false;
    }
}

} // namespace

Frets pianoVoicing(int rootClass, const std::vector<int> &intervals, std::optional<int> bassInterval)
{
    std::vector<int> notes;
    int root = rootClass;
    if (bassInterval) {
        const int bass = (rootClass + *bassInterval) % 12;
        notes.push_back(bass);
        if (root <= bass)
            root += 12;
    }
    for (const int interval : intervals)
        notes.push_back(root + interval + (isExtension(interval, intervals) ? 12 : 0));
    std::sort(notes.begin() + (bassInterval ? 1 : 0), notes.end());
    Frets frets;
    frets.fill(CChord::notPlayed);
    for (size_t i = 0; i < notes.size() && i < frets.size(); ++i)
        frets[i] = notes[i] == 15 ? CChord::fifteenthFret : notes[i];
    return frets;
}

CVoicer::CVoicer(const CInstrument &instrument)
    : m_instrument(instrument)
    , m_strings(std::clamp(instrument.stringCount, 1, CInstrument::maxStrings))
    // The dulcimer's diatonic table ends at the 10th fret; elsewhere the
    // 14th fret is as far as chord players go.
    , m_highestFret(instrument.isMountainDulcimer() ? 10 : 14)
    , m_minimumSounding(m_strings <= 4 ? m_strings - 1 : 3)
{
    for (int s = 1; s < m_strings; ++s) {
        if (instrument.getStringNote(s) < instrument.getStringNote(s - 1))
            m_risingStrings = false;
    }
}

std::vector<Frets> CVoicer::voicings(const CChordTones &tones, const std::vector<Frets> &knownShapes, int count) const
{
    std::vector<Candidate> candidates;
    search(tones, 0, candidates);
    // The shapes players know keep their place even where they leave out
    // the fifth (the open C7, x32310).
    const CChordTones knownTones = tones.withoutFifth();
    for (size_t i = 0; i < knownShapes.size(); ++i) {
        if (const std::optional<Candidate> shape = rate(knownShapes[i], knownTones, int(i), 0))
            candidates.push_back(*shape);
    }
    if (std::none_of(candidates.begin(), candidates.end(), [](const Candidate &c) { return c.tier == 0; }))
        search(tones.withoutFifth(), 1, candidates);
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        return std::tie(a.tier, a.shapeRank, a.cost) < std::tie(b.tier, b.shapeRank, b.cost);
    });

    // The database lists a chord's fingerings by neck position, so the ones
    // after the first must sit higher up to keep the most common one first.
    std::vector<Frets> chosen;
    std::vector<int> positions;
    for (const Candidate &candidate : candidates) {
        if (int(chosen.size()) == count)
            break;
        const int position = lowestFret(candidate.frets, m_strings);
        const bool nearChosen = std::any_of(positions.begin(), positions.end(),
                                            [&](int other) { return std::abs(other - position) < 2; });
        if (!chosen.empty()
            && (nearChosen || candidate.tier != candidates.front().tier
                || neckPosition(candidate.frets) <= neckPosition(chosen.front())))
            continue;
        chosen.push_back(candidate.frets);
        positions.push_back(position);
    }
    return chosen;
}

std::optional<int> CVoicer::cost(const Frets &frets, const CChordTones &tones) const
{
    const std::optional<Candidate> candidate = rate(frets, tones, noShape, 0);
    if (!candidate)
        return std::nullopt;
    return candidate->cost;
}

void CVoicer::search(const CChordTones &tones, int dropTier, std::vector<Candidate> &found) const
{
    Frets frets;
    frets.fill(CChord::notPlayed);
    for (int low = 1; low + reach <= m_highestFret; ++low)
        searchStrings(tones, dropTier, low, 0, false, false, frets, found);
}

// Tries every sounding fret of each string within the hand position that
// starts at fret `low`. Sounded strings form one unbroken run.
void CVoicer::searchStrings(const CChordTones &tones, int dropTier, int low, int string, bool started, bool ended,
                            Frets &frets, std::vector<Candidate> &found) const
{
    if (string == m_strings) {
        // Each fingering belongs to the position of its lowest fret (open
        // fingerings to the first) so that none is found twice.
        const int lowest = lowestFret(frets, m_strings);
        if (lowest == low || (lowest == 0 && low == 1)) {
            if (const std::optional<Candidate> candidate = rate(frets, tones, noShape, dropTier))
                found.push_back(*candidate);
        }
        return;
    }
    const size_t s = size_t(string);
    frets[s] = CChord::notPlayed;
    searchStrings(tones, dropTier, low, string + 1, started, started || ended, frets, found);
    if (ended)
        return;
    const auto trySound = [&](int fret) {
        if (!tones.allows(pitchClass(m_instrument.getFrettedNote(string, fret))))
            return;
        frets[s] = fret;
        searchStrings(tones, dropTier, low, string + 1, true, false, frets, found);
    };
    trySound(0);
    for (int fret = low; fret <= low + reach; ++fret)
        trySound(fret);
    frets[s] = CChord::notPlayed;
}

std::optional<CVoicer::Candidate> CVoicer::rate(const Frets &frets, const CChordTones &tones, int shapeRank,
                                                int dropTier) const
{
    unsigned sounded = 0;
    int soundingStrings = 0, muted = 0, high = 0;
    int first = -1, last = -1;
    for (int s = 0; s < m_strings; ++s) {
        const int fret = frets[size_t(s)];
        if (fret == CChord::notPlayed) {
            ++muted;
            continue;
        }
        if (fret < 0 || fret > m_highestFret)
            return std::nullopt;
        const int pc = pitchClass(m_instrument.getFrettedNote(s, fret));
        if (!tones.allows(pc))
            return std::nullopt;
        sounded |= 1u << pc;
        ++soundingStrings;
        high = std::max(high, fret);
        if (first < 0)
            first = s;
        last = s;
    }
    const int low = lowestFret(frets, m_strings);
    if ((sounded & tones.requiredMask()) != tones.requiredMask()
        || soundingStrings < std::max(m_minimumSounding, tones.requiredCount())
        || last - first + 1 != soundingStrings || (low > 0 && high - low > reach))
        return std::nullopt;
    const int fingers = fingersNeeded(frets);
    if (fingers > 4)
        return std::nullopt;

    const bool bassRight = pitchClass(lowestNote(frets)) == tones.bass();
    int cost = 3 * high + 2 * fingers + 4 * muted + (low > 0 ? high - low : 0);
    // Open strings ringing against a hand high up the neck sound and feel odd.
    if (high > 5 && std::any_of(frets.begin(), frets.begin() + m_strings, [](int f) { return f == 0; }))
        cost += 4 * (high - 5);
    // Silent strings on the treble side are harder to strum around.
    cost += 4 * (m_strings - 1 - last);
    if (!m_risingStrings && !bassRight)
        cost += 6;
    const int tier = (m_risingStrings && !bassRight ? 2 : 0) + dropTier;
    return Candidate{frets, tier, shapeRank, cost};
}

int CVoicer::lowestNote(const Frets &frets) const
{
    int lowest = INT_MAX;
    for (int s = 0; s < m_strings; ++s) {
        if (frets[size_t(s)] != CChord::notPlayed)
            lowest = std::min(lowest, m_instrument.getFrettedNote(s, frets[size_t(s)]));
    }
    return lowest;
}

// A finger per fretted string, except that the strings stopped at one fret
// may share a barre: every string from the barre's first to its last is
// stopped there or higher, and no string on its treble side lower.
int CVoicer::fingersNeeded(const Frets &frets) const
{
    int fretted = 0, saved = 0;
    for (int s = 0; s < m_strings; ++s) {
        const int fret = frets[size_t(s)];
        if (!isFretted(fret))
            continue;
        ++fretted;
        int shared = 0;
        bool underBarre = true, possible = true;
        for (int t = s; t < m_strings; ++t) {
            const int other = frets[size_t(t)];
            if (!isFretted(other)) {
                underBarre = false;
                continue;
            }
            if (other < fret)
                possible = false;
            if (other == fret) {
                if (!underBarre)
                    possible = false;
                ++shared;
            }
        }
        if (possible)
            saved = std::max(saved, shared - 1);
    }
    return fretted - saved;
}
