#pragma once

#include <QString>

// Small readers of numbers and words inside directive values.

// The text without leading and trailing blanks, tabs and line breaks.
QString trimmed(QStringView s);

// The C library's atoi on at most the first `limit` characters: optional
// white space and sign, then decimal digits up to the first other character.
int leadingInt(QStringView s, qsizetype limit = 4);
