#include "render/Note.h"

#include <cmath>

namespace {

// Staff steps of the twelve pitch classes within an octave, from the C
// below the staff's reference line; a sharp sits on its natural's step.
constexpr double stepOfPitchClass[12] = {-1.0, -1.0, -0.5, -0.5, 0.0, 0.5, 0.5, 1.0, 1.0, 1.5, 1.5, 2.0};

int pitchClass(int note)
{
    return ((note % 12) + 12) % 12;
}

int octaveOf(int note)
{
    return int(std::floor(note / 12.0));
}

} // namespace

bool CNote::isBlack() const
{
    switch (pitchClass(note)) {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10:
        return true;
    default:
        return false;
    }
}

double CNote::staffPosition(bool raw) const
{
    const double position = octaveOf(note) * 3.5 + stepOfPitchClass[pitchClass(note)];
    return raw ? position : position + 2.5;
}

int CNote::whiteKeyIndex() const
{
    // Positions are whole multiples of one half, so doubling is exact.
    return int((staffPosition(true) + 1.0) * 2.0);
}
