#include "FuzzInput.h"

#include "song/TabConversion.h"

namespace {

// Every line ends in CR LF, and no CR or LF stands alone.
bool endsEveryLineWithCrLf(const QString &text)
{
    if (!text.isEmpty() && !text.endsWith(QStringLiteral("\r\n")))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))
            return false;
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            return false;
    }
    return true;
}

} // namespace

// Chords-over-lyrics text converted to ChordPro as an import does, and
// ChordPro written out as chords over lyrics as the ".tab" export does.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > largestFuzzInput)
        return 0;
    const QString text = decodeText(fuzzBytes(data, size));
    const qsizetype lineCount = textLines(text).size();

    // Chord lines merge into the lyrics below them: never more lines.
    const QString chordPro = tabToChordPro(text);
    FUZZ_CHECK(endsEveryLineWithCrLf(chordPro));
    FUZZ_CHECK(textLines(chordPro).size() <= lineCount);
    if (looksLikeChordsOverLyrics(text)) {
        const QString sheet = chordSheetToChordPro(text);
        FUZZ_CHECK(endsEveryLineWithCrLf(sheet));
        FUZZ_CHECK(textLines(sheet).size() <= lineCount);
    }

    // One output line for every line without chords, two for one with.
    const QString tab = chordsOverLyrics(text);
    FUZZ_CHECK(endsEveryLineWithCrLf(tab));
    FUZZ_CHECK(textLines(tab).size() <= 2 * lineCount);
    for (const QString &line : textLines(text)) {
        const ChordsOverLyrics split = splitChordsOverLyrics(tabExportLine(line));
        FUZZ_CHECK(split.hasChords || split.chords.trimmed().isEmpty());
    }
    return 0;
}
