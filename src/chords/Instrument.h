#pragma once

#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>

class CChord;

// A string instrument (or the piano) with its tuning. Notes are semitones
// relative to middle C; the tuning is the standard note of each string, first
// string first, and the deltas are the user's change of it.
class CInstrument
{
public:
    static constexpr int maxStrings = 6;

    CInstrument();
    virtual ~CInstrument() = default;
    CInstrument(const CInstrument &) = default;
    CInstrument &operator=(const CInstrument &) = default;

    // The built-in tuning (and string count) of the instrument's name; a name
    // without one gets the guitar tuning and keeps its string count.
    void setTuningByName();
    // The sounding notes, sharps, joined by spaces: "E A D G B E" ("# E ..." withHash).
    QString getTuningText(bool withHash) const;
    // "# D A D G B E": each note after the "#" retunes one string to the
    // nearest octave of that note around its standard note. Text without the
    // leading "#" token changes nothing; an unknown note leaves its string alone.
    void setTuningFromText(QStringView text);
    void resetTuning();
    bool hasTuningDelta() const;
    bool isPiano() const;
    bool isMountainDulcimer() const;
    // The sounding note of string i (0 outside the instrument's strings).
    int getStringNote(int i) const;
    // The note string i sounds when stopped at `fret` (a stored fret value,
    // not "not played"); the dulcimer's frets are diatonic.
    int getFrettedNote(int i, int fret) const;

    int songTuning = 0;
    QString name;
    QString path;
    int stringCount = 6;
    std::array<int, maxStrings> tuning{-8, -3, 2, 7, 11, 16};
    std::array<int, maxStrings> tuningDelta{};
};

// The instrument a chord database names in its header record (the first
// record when it starts with FE FE CE CE and holds at least 26 bytes): the
// name from byte 4, the string count as a big-endian number at byte 24,
// taken when 3-6, else 6.
struct ChordDatabaseHeader {
    QString name;
    int stringCount = 6;
};
std::optional<ChordDatabaseHeader> readChordDatabaseHeader(QByteArrayView record);

// The string count of a chord database without a header record.
int defaultStringCount(const QString &instrumentName);

// A fingering read for the standard tuning, shifted to the instrument's
// current one. Defined and computed chords and the piano's are returned unchanged.
CChord adaptToTuning(const CChord &chord, const CInstrument &instrument);

// A new fingering of the same chord for the instrument's current tuning, built
// from the pitch classes `standard` sounds in standard tuning; none when some
// pitch class finds no string below the 6th fret.
std::optional<CChord> revoiceForTuning(const CChord &standard, const CInstrument &instrument);
