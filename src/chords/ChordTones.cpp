/*
 * Turns a root, its intervals in order of importance and an optional slash bass into pitch-class
 * bit masks. Every distinct class is allowed. Only the first ones, up to the string count, are
 * required, and withoutFifth can drop the perfect fifth from that required set.
 */
#include "chords/ChordTones.h"

#include <algorithm>

CChordTones::CChordTones(int rootClass, const std::vector<int> &intervals, std::optional<int> bassInterval, int strings)
    : m_root(rootClass)
    , m_bass((rootClass + bassInterval.value_or(0)) % 12)
{
    // The slash bass goes in first, so it is required before any interval.
    if (bassInterval)
        m_classes.push_back(m_bass);
    for (const int interval : intervals) {
        const int pitchClass = (rootClass + interval) % 12;
        if (std::find(m_classes.begin(), m_classes.end(), pitchClass) == m_classes.end())
            m_classes.push_back(pitchClass);
    }
    for (size_t i = 0; i < m_classes.size(); ++i) {
        m_allowed |= 1u << m_classes[i];
        // Example: seven distinct classes on four strings require only the first four; the rest
        // stay allowed.
        if (int(i) < strings) {
            m_required |= 1u << m_classes[i];
            ++m_requiredCount;
        }
    }
}

CChordTones CChordTones::withoutFifth() const
{
    CChordTones tones = *this;
    const int fifth = (m_root + 7) % 12;
    if (fifth != m_bass && (m_required >> fifth) & 1) {
        tones.m_required &= ~(1u << fifth);
        --tones.m_requiredCount;
    }
    return tones;
}
