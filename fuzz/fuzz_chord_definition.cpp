#include "FuzzInput.h"

#include "chords/ChordDefinition.h"
#include "song/DefinedChords.h"

#include <algorithm>

namespace {

bool sameFingering(const CChord &a, const CChord &b)
{
    return a.name == b.name && a.frets == b.frets && a.favourite == b.favourite;
}

// A name a song's define line can carry: one word, no braces.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(u':') && !name.endsWith(u'*')
        && std::none_of(name.begin(), name.end(), [](QChar c) { return c.isSpace() || c == u'{' || c == u'}'; });
}

} // namespace

// Each line of the input as a line of a chord file, and the whole input as
// a song's define directives.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > largestFuzzInput)
        return 0;
    const QString text = fuzzSongText(data, size);
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        // A chord file written and read again holds the same fingerings.
        const CChord read = parseChordDefinition(line);
        // A leading ":" is the define directive's and is read past, so a
        // name made of colons loses one on every round.
        const CChord saved = parseChordDefinition(writeChordDefinition(read));
        if (saved.name.startsWith(u':'))
            continue;
        if (!sameFingering(saved, parseChordDefinition(writeChordDefinition(saved))))
            fprintf(stderr, "%s\nwritten %s\nthen %s\n", qPrintable(line), qPrintable(writeChordDefinition(read)),
                    qPrintable(writeChordDefinition(saved)));
        FUZZ_CHECK(sameFingering(saved, parseChordDefinition(writeChordDefinition(saved))));
        if (isPlainName(read.name))
            FUZZ_CHECK(saved.name == read.name);
    }

    const std::vector<CChord> definitions = songChordDefinitions(text, QStringLiteral("Guitar"));
    if (definitions.empty() || !isPlainName(definitions.front().name))
        return 0;
    // The chord editor's fingering replaces the song's own for that name.
    CChord edited = definitions.front();
    edited.favourite = 0;
    edited.frets = {0, 1, 2, 3, 4, 5};
    CChord found;
    FUZZ_CHECK(findDefinedChord(songChordDefinitions(withChordDefinition(text, edited), QStringLiteral("Guitar")),
                                edited.name, &found));
    FUZZ_CHECK(found.frets == edited.frets);
    return 0;
}
