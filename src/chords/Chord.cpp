/*
 * Decodes Palm chord records and works out facts from one fingering: its cached root note, the
 * fret range a diagram needs, and the notes and pitch classes an instrument sounds. Stored values
 * pass through fretNumber so that 239 counts as fret 15.
 */
#include "chords/Chord.h"

#include "chords/ChordNames.h"
#include "chords/Instrument.h"
#include "platform/CodePage.h"

#include <algorithm>

namespace {

// Open (0) and not played (15) are skipped wherever only pressed strings count; 239 passes as the
// 15th fret.
bool isFretted(int stored)
{
    return stored != 0 && stored != CChord::notPlayed;
}

} // namespace

CChord::CChord(const QString &name, const QRect &rect)
    : name(name)
    , rect(rect)
{
}

CChord CChord::fromPalmRecord(QByteArrayView record)
{
    CChord chord;
    for (int i = 0; i < stringCount && i < record.size(); ++i)
        chord.frets[size_t(i)] = static_cast<unsigned char>(record[i]);
    // Bytes 6 and 7 are never read, and a record of 8 bytes or fewer leaves the name empty.
    if (record.size() > 8) {
        const QByteArrayView text = record.sliced(8);
        const qsizetype end = text.indexOf('\0');
        const QByteArrayView nameBytes = end < 0 ? text : text.first(end);
        chord.name = fromAnsi(nameBytes.data(), nameBytes.size());
    }
    return chord;
}

void CChord::setName(const QString &newName)
{
    name = newName;
    m_rootIndex = -1;
}

QString CChord::getDisplayName(int notation) const
{
    return toNotation(name, notation);
}

void CChord::setNameFromDisplay(const QString &text, int notation)
{
    setName(fromNotation(text, notation));
}

int CChord::getRootIndex() const
{
    if (m_rootIndex < 0)
        m_rootIndex = noteIndex(name);
    return m_rootIndex;
}

QString CChord::getRootName() const
{
    return noteName(noteIndex(name), false);
}

int CChord::getMaxFret() const
{
    int highest = 0;
    for (const int fret : frets) {
        if (isFretted(fret))
            highest = std::max(highest, fretNumber(fret));
    }
    return highest;
}

int CChord::getBaseFret() const
{
    int lowest = -1;
    int highest = 0;
    for (const int fret : frets) {
        if (!isFretted(fret))
            continue;
        const int number = fretNumber(fret);
        lowest = lowest < 0 ? number : std::min(lowest, number);
        highest = std::max(highest, number);
    }
    // E.g. frets 7 9 9 8 give highest 9 > 5, so the diagram starts at 7; x 3 2 0 1 0 gives 1. With
    // nothing fretted, highest stays 0 and the result is 1.
    return highest > 5 ? lowest : 1;
}

int CChord::getRelativeFret(int string) const
{
    if (string < 0 || string >= stringCount)
        return -1;
    const int fret = frets[size_t(string)];
    if (fret == notPlayed)
        return -1;
    const int base = getBaseFret();
    const int number = fretNumber(fret);
    // The base is at least 1, so an open string (number 0) also yields -1.
    return number < base ? -1 : number - base;
}

QList<int> CChord::getNotes(const CInstrument &instrument, bool reverseStrings) const
{
    const int count = std::clamp(instrument.stringCount, 0, stringCount);
    const bool reversed = reverseStrings && !instrument.isPiano();
    QList<int> notes;
    for (int i = 0; i < count; ++i) {
        // i still names the instrument's string while the fret index runs backwards: with 6
        // strings, string 0 sounds frets[5].
        const int fret = frets[size_t(reversed ? count - 1 - i : i)];
        if (fret != notPlayed)
            notes << instrument.getFrettedNote(i, fret);
    }
    return notes;
}

QList<int> CChord::getPitchClasses(const CInstrument &instrument) const
{
    QList<int> classes;
    for (const int note : getNotes(instrument, false)) {
        // The second modulo keeps notes below middle C in range, e.g. -3 gives 9.
        const int pitchClass = ((note % 12) + 12) % 12;
        if (!classes.contains(pitchClass))
            classes << pitchClass;
    }
    return classes;
}
