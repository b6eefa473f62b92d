/*
 * Lays the input out as a song and draws it into a 160 by 120 picture, with the first byte
 * choosing the view settings. The offscreen application is started once before any input. The
 * options, instruments and chords are static and shared by every input, and the options are
 * changed in place for each one.
 */
#include "FuzzGui.h"
#include "FuzzInput.h"

#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "render/Render.h"
#include "settings/Options.h"

#include <QImage>
#include <QPainter>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startOffscreenApplication(argc, argv);
    return 0;
}

// The input as a song laid out and drawn as the song view draws it, into a
// small picture. The first byte picks the view's settings. Every laid-out
// line lies within the song's text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > largestFuzzInput)
        return 0;
    const uint8_t view = data[0];
    static COptions options;
    // Bit 0 of the first byte turns chord diagrams on and bit 1 centres narrow songs.
    options.showChordDiagrams = view & 1;
    options.centerNarrowSongs = (view >> 1) & 1;
    static CInstruments instruments(options);
    static CChords chords(options, instruments);

    const QString text = fuzzSongText(data + 1, size - 1);
    CRender render(options, instruments, chords);
    render.setOriginalKey(0);
    // Bits 2 to 7 give the target key modulo 12: 0x2C shifted right by 2 is 11, so the song is
    // drawn eleven steps up from key 0.
    render.setTargetKey((view >> 2) % 12);
    render.setShowChords(!(view & 0x40));
    // Bit 6 hides chords, and bit 7 hides lyrics only while chords are shown. For 0xC0, lyrics
    // stay on, so chords and lyrics are never both hidden.
    render.setShowLyrics(!(view & 0x80) || (view & 0x40));

    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QSize songSize;
    render.init(songSize, picture, text, QString(), picture.width(), 0, 0, 0);
    FUZZ_CHECK(songSize.width() >= 0 && songSize.height() >= 0);
    for (const LineInfo &line : render.lines()) {
        FUZZ_CHECK(line.textOffset >= 0 && line.textLength >= 0);
        // The sum is taken in qsizetype, so a large offset plus a large length cannot wrap below
        // the text size.
        FUZZ_CHECK(qsizetype(line.textOffset) + line.textLength <= text.size());
        FUZZ_CHECK(line.height >= 0 && line.cells.size() <= 100);
    }

    QPainter painter(&picture);
    painter.setClipRect(picture.rect());
    render.draw(painter, picture.width(), 0, int(text.size() / 2));
    painter.end();
    (void)render.chordAt(QPoint(40, 20));
    (void)render.pauseAt(60);
    return 0;
}
