#include "render/Note.h"

bool CNote::isBlack() const
{
    return false;
}

double CNote::staffPosition(bool) const
{
    return 0;
}

int CNote::whiteKeyIndex() const
{
    return 0;
}
