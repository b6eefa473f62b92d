#pragma once

// One sounding note of a chord, in semitones from the tuning's C; drawn on
// the piano's keyboard and staff.
class CNote
{
public:
    CNote() = default;
    explicit CNote(int value) : note(value) {}
    virtual ~CNote() = default;
    CNote(const CNote &) = default;
    CNote &operator=(const CNote &) = default;

    bool isBlack() const;
    // Staff spaces from the staff's reference: a line or a space per half
    // unit. Without `raw` the treble staff's offset of 2.5 is added.
    double staffPosition(bool raw) const;
    // C 0, D 1, E 2 ... B 6, plus 7 per octave.
    int whiteKeyIndex() const;

    int note = 0;
};
