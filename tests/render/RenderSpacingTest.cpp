// Room around and between the parts of a song: chord rows over tall
// lyrics, wrapped parts of a line, margins of a song and its columns in a
// window.

#include "render/RenderFixture.h"

#include "render/AutoZoom.h"
#include "render/SongPicture.h"

#include <algorithm>

namespace {

// Colours as the settings hold them: 0x00BBGGRR.
constexpr unsigned red = 0x0000FF;
constexpr unsigned black = 0x000000;

} // namespace

// Accented capitals of the lyrics touched the chord names above them: a C
// over Ć read as Ç. The chord row leaves room for the lyrics' full height.
TEST_F(RenderTest, ChordNamesClearTheAccentsOfCapitals)
{
    options.chordfont.fgcolor = red;
    options.textfont.fgcolor = black;
    for (const int zoom : {-10, 0, 10}) {
        QImage image = device(96, QSize(600, 200));
        QSize size;
        render.init(size, image, QStringLiteral("[C]Ćao [G]Åse [Am]Öland [F]Ébène [Cmaj7]Ĉu"), QString(), 600, zoom,
                    0, 0);
        QPainter dc(&image);
        render.draw(dc, 600, 0, 0);
        dc.end();
        // The lowest row with chord ink and the highest with lyric ink.
        int chordBottom = -1;
        int lyricTop = image.height();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.red() > 128 && pixel.green() < 100)
                    chordBottom = std::max(chordBottom, y);
                else if (pixel.red() < 100 && pixel.green() < 100)
                    lyricTop = std::min(lyricTop, y);
            }
        }
        ASSERT_GE(chordBottom, 0) << "zoom " << zoom;
        EXPECT_GT(lyricTop, chordBottom + 1) << "a clear pixel row between them at zoom " << zoom;
    }
}

// A wrapped part of a line took a chord row when a chord stood anywhere
// further on in the line, while drawing gave it none: its lyrics sat in the
// room meant for chords. Finding that chord again for every part also made
// the wrapping of a long line quadratic.
TEST_F(RenderTest, WrappedPartsHaveAChordRowOnlyWithChordsOfTheirOwn)
{
    const QString song = "one two three four [G]five six";
    layout(song);
    layout(song, textWidth(RenderFont::Text, "one two three") + 10);
    const std::vector<LineInfo> &lines = render.lines();
    ASSERT_EQ(lines.size(), 2u);
    const RenderMetrics &m = render.metrics();
    EXPECT_EQ(lines[0].height, m.textLineHeight);
    EXPECT_EQ(lines[1].height, m.chordRowHeight + m.textLineHeight);
    EXPECT_EQ(drawn("one").rect.top(), 0);
    EXPECT_EQ(drawn("G").rect.top(), lines[0].height);
    EXPECT_EQ(drawn("five").rect.top(), lines[0].height + m.chordRowHeight);
}

// The song sat flush against the window's left edge, and two columns stood
// about 3 pixels apart: the song and each column keep a margin that grows
// with the zoom.
TEST_F(RenderTest, SongsAndColumnsInAWindowKeepAMarginThatZooms)
{
    QString text;
    for (int i = 0; i < 8; ++i)
        text += QStringLiteral("[G]Alpha beta [C]gamma delta\n");
    CSong song(options);
    song.setText(text);
    EXPECT_GT(windowMargin(options, 10, 96), windowMargin(options, 0, 96));
    for (const int zoom : {0, 10}) {
        SongPictureSettings settings;
        settings.width = 900;
        settings.zoomStep = zoom;
        const QImage picture = drawSongPicture(options, instruments, chords, song, settings);
        int first = picture.width();
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < first; ++x)
                if (qGray(picture.pixel(x, y)) < 160)
                    first = x;
        EXPECT_GE(first, windowMargin(options, zoom, 96) - 1) << "zoom " << zoom;
        EXPECT_GE(first, 6) << "zoom " << zoom;
    }

    // Windows from just wide enough for two columns of the bare song on.
    QImage device96 = device(96);
    QSize size = layoutInWindow(render, options, device96, text, QString(), 2000, 0);
    const int margin = windowMargin(options, 0, 96);
    const int songWidth = size.width() - 2 * margin;
    const int height = size.height() / 2 + 2;
    int twoColumns = 0;
    ASSERT_GE(margin, 6);
    for (int width = 2 * songWidth + 1; width < 2 * songWidth + 40; width += 2) {
        size = layoutInWindow(render, options, device96, text, QString(), width, 0);
        if (columnsForHeight(render, size, height) != 2)
            continue;
        ++twoColumns;
        render.setRecordDrawing(true);
        QImage image = device(96, QSize(width, height));
        QPainter dc(&image);
        drawInWindow(render, dc, QSize(width, height), 2, 0, 0);
        // Right ends of the first column's pieces and left ends of the second's, in pixels.
        const int origin = render.origin().x();
        int firstEnd = 0;
        int secondStart = width;
        for (const DrawnText &piece : render.drawnTexts()) {
            const int left = origin + render.toDeviceX(piece.rect.left());
            const int right = origin + render.toDeviceX(piece.rect.right() + 1);
            if (left < width / 2)
                firstEnd = std::max(firstEnd, right);
            else
                secondStart = std::min(secondStart, left);
        }
        EXPECT_GE(secondStart - firstEnd, margin) << "window " << width;
        EXPECT_LE(secondStart + songWidth, width - margin / 2) << "window " << width;
    }
    EXPECT_GT(twoColumns, 0);
}
