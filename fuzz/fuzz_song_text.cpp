#include "FuzzInput.h"

#include "platform/CodePage.h"
#include "settings/Options.h"
#include "song/Directives.h"
#include "song/Song.h"

namespace {

bool hasLoneSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

// What a song shows in the list and the view, all read from the text.
void readMetadata(const CSong &song)
{
    (void)song.getTitle();
    (void)song.getSortTitle();
    (void)song.getSubtitle();
    (void)song.getKey();
    (void)song.getTags();
    (void)song.getDurationText();
    (void)song.getTempo();
    (void)song.getPauseSeconds();
    (void)song.getInstrument();
    (void)song.getTuning();
    (void)song.getCapo();
    (void)song.getChords();
    (void)song.usesNashvilleNumbers();
    (void)song.makeFileName(true);
    for (CSong::ExportFormat format : {CSong::ExportFormat::Text, CSong::ExportFormat::Tab})
        (void)song.exportText(format);
    const QString lyrics = song.getLyricsText();
    const qsizetype end = song.lyricsTextPosition(lyrics.size());
    FUZZ_CHECK(end >= 0 && end <= song.getText().size());
}

} // namespace

// The input as a song file: decoded, its metadata read, and written back as
// a save writes it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > largestFuzzInput)
        return 0;
    static const COptions options;
    const QByteArrayView bytes = fuzzBytes(data, size);

    // The code page holds every byte: read and written back, nothing changes.
    FUZZ_CHECK(toAnsi(fromAnsi(bytes.data(), bytes.size())) == bytes);

    const QString decoded = decodeText(bytes);
    FUZZ_CHECK(!decoded.contains(QChar(0)));
    // Saved (UTF-8, the file's own line breaks) and read again, the song
    // has its text back. A leading mark character is taken for the file's
    // mark, and lone surrogates have no UTF-8 form.
    if (!decoded.startsWith(QChar(0xFEFF)) && !hasLoneSurrogate(decoded)) {
        const QString text = normalizeLineEnds(decoded);
        const QByteArray saved = withLineBreaks(text, dominantLineBreak(decoded)).toUtf8();
        FUZZ_CHECK(normalizeLineEnds(decodeText(saved)) == text);
    }

    CSong song(options);
    song.setText(normalizeLineEnds(decoded));
    readMetadata(song);

    // The title directive set to the song's own title leaves it as it was.
    const QString text = song.getText();
    if (!getMetadata(text, {u"title", u"t"}).isEmpty()) {
        const QString title = song.getTitle();
        song.setTitle(title);
        FUZZ_CHECK(song.getTitle() == title);
    }
    return 0;
}
