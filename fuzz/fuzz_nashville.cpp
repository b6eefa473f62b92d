#include "FuzzInput.h"

#include "chords/ChordNames.h"
#include "settings/Options.h"
#include "song/ChordText.h"
#include "song/Song.h"

namespace {

QStringList bracketChords(const QString &text)
{
    QStringList names;
    forEachBracketChord(text, [&names](QStringView name, qsizetype) {
        names << name.toString();
        return true;
    });
    return names;
}

} // namespace

// The input as a song transposed there and back, and turned into Nashville
// numbers and back, as the Transpose commands do: every letter chord comes
// back on its own root.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > largestFuzzInput)
        return 0;
    static const COptions options;
    CSong song(options);
    song.setText(fuzzSongText(data, size));
    const bool hadNumbers = song.usesNashvilleNumbers();
    const QStringList before = bracketChords(song.getText());

    // Transposed there and back first: the same roots.
    const int steps = int(size % 11) + 1;
    song.transposeText(steps, QChar());
    song.transposeText(-steps, QChar());
    const QStringList transposed = bracketChords(song.getText());
    FUZZ_CHECK(transposed.size() == before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (isChordName(before[i]) && !before[i].startsWith(u'/') && before[i].size() <= maxChordNameLength)
            FUZZ_CHECK(noteIndex(transposed[i]) == noteIndex(before[i]));
    }

    song.convertToNashville();
    const QStringList numbers = bracketChords(song.getText());
    FUZZ_CHECK(numbers.size() == before.size());
    song.convertFromNashville();
    const QStringList after = bracketChords(song.getText());
    FUZZ_CHECK(after.size() == before.size());
    if (hadNumbers || noteIndex(song.getKey()) == 255)
        return 0;
    for (qsizetype i = 0; i < before.size(); ++i) {
        // A number is longer than its letter ("6#" for G): a name at the
        // length limit converts there but is left alone on the way back.
        if (!isChordName(before[i]) || before[i].startsWith(u'/') || numbers[i].size() > maxChordNameLength)
            continue;
        if (noteIndex(after[i]) != noteIndex(before[i]))
            fprintf(stderr, "%s became %s by way of %s in %s\n", qPrintable(before[i]), qPrintable(after[i]),
                    qPrintable(numbers[i]), qPrintable(song.getKey()));
        FUZZ_CHECK(noteIndex(after[i]) == noteIndex(before[i]));
    }
    return 0;
}
