#pragma once

#include <QByteArrayView>
#include <QList>
#include <QRect>
#include <QString>

#include <array>

class CInstrument;

// A chord name in English notation with one fingering of up to six strings,
// in the instrument's string order. Fret values: 0 open, 15 not played
// ("x"), 239 the 15th fret, anything else that fret.
class CChord
{
public:
    static constexpr int stringCount = 6;
    static constexpr int notPlayed = 15;
    static constexpr int fifteenthFret = 239;
    static constexpr int noListIndex = 0xFFFFFF;

    CChord() = default;
    // A name the layout drew at `rect`.
    CChord(const QString &name, const QRect &rect);
    virtual ~CChord() = default;
    CChord(const CChord &) = default;
    CChord &operator=(const CChord &) = default;

    // A chord record of a Palm chord database: six fret bytes, then at byte 8
    // the name in the 8-bit code page up to a zero byte or the record's end.
    static CChord fromPalmRecord(QByteArrayView record);

    QString getName() const { return name; }
    void setName(const QString &newName);
    // The name as shown in `notation` (0 English, 1 Latin, 2 German), and
    // a name typed in it stored in English.
    QString getDisplayName(int notation) const;
    void setNameFromDisplay(const QString &text, int notation);

    int getRootIndex() const;
    QString getRootName() const;

    // The highest fretted fret (0 when nothing is fretted).
    int getMaxFret() const;
    // The fret a diagram starts at: the lowest fretted fret when the highest
    // is above 5, else 1.
    int getBaseFret() const;
    // The fret of `string` counted from the base fret; -1 for an open or
    // unplayed string or one below the base fret.
    int getRelativeFret(int string) const;

    // The notes (semitones from middle C) of the played strings, in the
    // instrument's string order. With `reverseStrings` the frets are taken
    // last string first (left-handed tables); never for the piano.
    QList<int> getNotes(const CInstrument &instrument, bool reverseStrings) const;
    // The distinct pitch classes 0-11 the chord sounds, in string order.
    QList<int> getPitchClasses(const CInstrument &instrument) const;

    QString name;
    std::array<int, stringCount> frets{notPlayed, notPlayed, notPlayed, notPlayed, notPlayed, notPlayed};
    QRect rect{0, 0, 0, 0};
    int listIndex = noListIndex;
    int defined = 0;
    int favourite = 0;
    // Worked out from the name for the current tuning (no database holds
    // it): shown as it is, never shifted to the tuning again.
    int computed = 0;

private:
    mutable int m_rootIndex = -1; // cache of noteIndex(name)
};

// The fret number a stored fret value stands for (239 is the 15th fret).
inline int fretNumber(int stored)
{
    return stored == CChord::fifteenthFret ? 15 : stored;
}
