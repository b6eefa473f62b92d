#pragma once

#include <QString>

// "a.b.c.d": the program's version as the build sets it.
QString getVersionString();

// The local date in the short date format, a blank, and the local time
// without seconds, as the user's locale writes them.
QString getDateTimeString();
