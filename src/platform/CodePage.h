#pragma once

#include <QByteArray>
#include <QString>

// The 8-bit code page of song files that are not Unicode: Windows-1252.
// Decoding never fails (the five unassigned bytes map to the C1 controls of
// the same value); characters the code page cannot hold encode as '?'.
QString fromAnsi(const char *data, qsizetype size);
QByteArray toAnsi(QStringView text);
