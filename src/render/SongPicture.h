#pragma once

#include <QImage>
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

// The song drawn as the song view draws it: without auto-zoom the whole song
// in one picture `width` pixels wide and as tall as the song; with it a
// window of width × height with the zoom and columns that fit the song
// there. The background is the text font's. The chord databases are those
// of the chord folder and of `programFolder`; the song's own instrument and
// tuning are made current as the window makes them. A null image when the
// picture is too large to hold in memory.
QImage drawSongPicture(const COptions &options, const CSong &song, const QString &programFolder,
                       const SongPictureSettings &settings);

// The same with chord databases the caller has loaded once for many songs;
// `instruments` and `chords` work on `options`.
QImage drawSongPicture(COptions &options, CInstruments &instruments, CChords &chords, const CSong &song,
                       const SongPictureSettings &settings);
