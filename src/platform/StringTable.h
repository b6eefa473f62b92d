#pragma once

#include <QString>
#include <QStringList>

// The user-visible texts, by the numbers the rest of the program cites.
// The table itself is generated from resources/strings.tsv.
struct StringTableEntry {
    int id;
    const char16_t *text;
};

const StringTableEntry *stringTableEntries(int *count);

// The text of string `id`; empty (and traced) when there is none.
QString loadString(int id);

// Fills a printf-style text: each %s, %d, %i or %u (flags and width are
// accepted and ignored) takes the next argument as it stands; %% is a percent
// sign. Missing arguments leave the placeholder empty.
QString formatMessage(const QString &format, const QStringList &args);
