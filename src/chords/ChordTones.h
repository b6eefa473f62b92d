#pragma once

#include <optional>
#include <vector>

// The pitch classes (0-11) one named chord may and must sound on an
// instrument with a given number of strings, and the note it wants lowest.
class CChordTones
{
public:
    // `bassInterval` (semitones above the root) for a slash chord. With fewer
    // strings than notes the least important notes become optional: the
    // bass and the root stay, the fifth goes first.
    // `intervals` are semitones above the root, most important first.
    CChordTones(int rootClass, const std::vector<int> &intervals, std::optional<int> bassInterval, int strings);

    // The same chord with its perfect fifth no longer required: the voicing
    // of last resort when keeping the fifth leaves no playable fingering or
    // none with the bass lowest. Unchanged when the fifth is the bass.
    CChordTones withoutFifth() const;

    int root() const { return m_root; }
    int bass() const { return m_bass; }
    // Every note of the chord, most important first (the slash bass leads).
    const std::vector<int> &classes() const { return m_classes; }
    bool allows(int pitchClass) const { return (m_allowed >> pitchClass) & 1; }
    // A bit per pitch class that a voicing has to sound.
    unsigned requiredMask() const { return m_required; }
    int requiredCount() const { return m_requiredCount; }

private:
    int m_root;
    int m_bass;
    std::vector<int> m_classes;
    unsigned m_allowed = 0;
    unsigned m_required = 0;
    int m_requiredCount = 0;
};
