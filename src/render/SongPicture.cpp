/*
 * Draws a song into a QImage the way the song view shows it. Without auto-zoom the picture is one
 * image the song's height; with auto-zoom it is a fixed window, with the zoom and columns chosen
 * to fit. Both public functions make the song's instrument and tuning current and build a CRender
 * for drawLaidOut. The overload that takes a program folder first loads the databases into its own
 * copy of the options. drawLaidOut sets the transposition, lays the song out on a 1×1 image of the
 * requested resolution, may pick the zoom, then paints onto an image filled with the text
 * background. A picture that is too large gives a null image, with the size still reported.
 */
#include "render/SongPicture.h"

#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "render/AutoZoom.h"
#include "render/ColorRef.h"
#include "render/Render.h"
#include "settings/Options.h"
#include "song/Song.h"

#include <QPainter>

#include <algorithm>

namespace {

void setResolution(QImage &image, int dpi)
{
    // For example, 96 dpi gives 96 / 0.0254 ≈ 3779.5, rounded to 3780 dots per metre.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
}

QImage drawLaidOut(CRender &render, const COptions &options, const QString &text, const QString &category,
                   const SongPictureSettings &settings, QSize *size)
{
    // The auto-zoom size is known at once, so an oversized window is refused before any layout.
    // Other sizes are checked after layout, below.
    if (settings.autoZoom && qint64(settings.width) * settings.height > largestPicturePixels) {
        // The window's size is known before any layout.
        if (size)
            *size = QSize(settings.width, settings.height);
        return QImage();
    }
    // The transposition is relative: from C to C + n gives n semitones.
    render.setOriginalKey(0);
    // Brings any number of semitones into 0 to 11: -3 gives 9 and 14 gives 2.
    render.setTargetKey(((settings.transpose % 12) + 12) % 12);

    // Measured on an image of the picture's resolution, as the view
    // measures on one of the screen's.
    QImage device(1, 1, QImage::Format_RGB32);
    setResolution(device, settings.dpi);
    const auto layoutAt = [&](int zoomStep) {
        return layoutInWindow(render, options, device, text, category, settings.width, zoomStep);
    };

    QSize songSize = layoutAt(settings.zoomStep);
    int columns = 1;
    if (settings.autoZoom) {
        const QSize window(settings.width, settings.height);
        const ZoomChoice choice =
            chooseAutoZoom(render, layoutAt, window, columnsForHeight(render, songSize, settings.height));
        columns = choice.columns;
        songSize = choice.songSize;
    }

    // An empty song still gives a picture one pixel high.
    const int height = settings.autoZoom ? settings.height : std::max(1, songSize.height());
    if (size)
        *size = QSize(settings.width, height);
    if (qint64(settings.width) * height > largestPicturePixels)
        return QImage();
    QImage picture(settings.width, height, QImage::Format_RGB32);
    // When the image cannot be allocated, the null image is returned with size already set.
    if (picture.isNull())
        return picture;
    setResolution(picture, settings.dpi);
    picture.fill(fromColorRef(options.textfont.bgcolor));
    QPainter painter(&picture);
    // Only what falls on the picture is drawn.
    painter.setClipRect(picture.rect());
    drawInWindow(render, painter, QSize(settings.width, settings.height), columns, 0, 0);
    painter.end();
    return picture;
}

} // namespace

QImage drawSongPicture(COptions &options, CInstruments &instruments, CChords &chords, const CSong &song,
                       const SongPictureSettings &settings, QSize *size)
{
    applySongInstrument(instruments, chords, song.getInstrument(), song.getTuning());
    CRender render(options, instruments, chords);
    return drawLaidOut(render, options, song.getText(), song.getCategory(), settings, size);
}

QImage drawSongPicture(const COptions &options, const CSong &song, const QString &programFolder,
                       const SongPictureSettings &settings, QSize *size)
{
    // The copy lets the databases change their options without touching the caller's.
    COptions own = options;
    CInstruments instruments(own);
    instruments.load(programFolder);
    CChords chords(own, instruments);
    return drawSongPicture(own, instruments, chords, song, settings, size);
}
