#pragma once

#include <QColor>

// The settings keep colours as 0x00BBGGRR values (red in the low byte).
inline QColor fromColorRef(unsigned value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}
