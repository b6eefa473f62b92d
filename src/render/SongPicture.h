#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class CChords;
class CInstruments;
class COptions;
class CSong;

// What the song view would show: its window width (and height for
// auto-zoom), the screen's resolution, the zoom step and the transposition.
struct SongPictureSettings
{
    int width = 1000;
    int height = 0;
    int dpi = 96;
    int zoomStep = 0;
    int transpose = 0; // semitones
    bool autoZoom = false;
};

// The most pixels a picture may have. A song of thousands of lines would
// otherwise take gigabytes and minutes; such a picture is refused.
constexpr qint64 largestPicturePixels = 30'000'000;

// The song drawn as the song view draws it: without auto-zoom the whole song
// in one picture `width` pixels wide and as tall as the song; with it a
// window of width × height with the zoom and columns that fit the song
// there. The background is the text font's. The chord databases are those
// of the chord folder and of `programFolder`; the song's own instrument and
// tuning are made current as the window makes them. `size` (when given)
// gets the picture's size; a picture of more than largestPicturePixels, or
// one that cannot be held in memory, is a null image.
QImage drawSongPicture(const COptions &options, const CSong &song, const QString &programFolder,
                       const SongPictureSettings &settings, QSize *size = nullptr);

// The same with chord databases the caller has loaded once for many songs;
// `instruments` and `chords` work on `options`.
QImage drawSongPicture(COptions &options, CInstruments &instruments, CChords &chords, const CSong &song,
                       const SongPictureSettings &settings, QSize *size = nullptr);
