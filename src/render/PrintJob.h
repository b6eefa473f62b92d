#pragma once

#include "render/SongPrint.h"

#include <QPageSize>
#include <QString>

#include <memory>
#include <vector>

class CChords;
class CInstruments;
class COptions;
class CSong;
class QPagedPaintDevice;
class QPainter;

// One song of a print job and the key it prints in: the render's original
// and target key (a transposition of target − original semitones) and the
// accidentals the song view chose. `key` is the key text a playlist entry
// gave it ("" when none).
struct PrintSong
{
    const CSong *song = nullptr;
    int originalKey = 0;
    int targetKey = 0;
    bool flats = false;
    bool sharps = false;
    QString key{};
};

// The song printed in `key` (a key text such as "Bb" or "F#m"), spelled with
// the flats or sharps that key is written with; as it stands when the key or
// the song's own key is unknown.
PrintSong printSongInKey(const CSong &song, const QString &key);

// Sets the render's transposition to the one the printed song asks for.
void setPrintKey(CRender &render, const PrintSong &song);

// A print job of several songs: each song starts on a new page, takes the
// pages it needs, or one page in columns or at a smaller size as the print
// settings say. Pages count from 1 over the whole job. One render lays out
// every song, so the words it has measured and shaped once serve them all.
class CPrintJob
{
public:
    CPrintJob(COptions &options, CInstruments &instruments, CChords &chords);
    ~CPrintJob();
    Q_DISABLE_COPY_MOVE(CPrintJob)

    // Lays the songs out for the painter's device, its printable area being
    // `printable` (the device's whole page when empty); returns the pages.
    int begin(QPainter &dc, const std::vector<PrintSong> &songs, QRect printable = QRect());
    int pageCount() const { return int(m_pages.size()); }
    const PrintArea &area() const { return m_area; }
    // The song page `page` belongs to; nullptr outside the job.
    const CSong *songOfPage(int page) const;
    // Draws page `page` on `dc`, the painter of the device the job began on.
    void printPage(QPainter &dc, int page);
    // Begins the job and draws every page, with a new page between them,
    // laying each song out once; false when the device could not start a
    // page. pageCount() tells the pages afterwards.
    bool printAll(QPainter &dc, QPagedPaintDevice &device, const std::vector<PrintSong> &songs,
                  QRect printable = QRect());

private:
    struct Page
    {
        int song = 0;
        int pageOfSong = 1;
    };
    // Sets the print area of the painter's device and forgets the songs.
    void start(QPainter &dc, QRect printable);
    // Lays the song out and adds its pages, if it has any; returns them.
    int addSong(QPainter &dc, const PrintSong &song);
    // Song `index` laid out at scale 0 at the print area's width, unless
    // it is laid out so already.
    CSongPrint &laidOut(QPainter &dc, int index);
    void layoutSong(QPainter &dc, const PrintSong &song, int scale);
    // The pages the laid-out song takes.
    int pagesOfLaidOut(QPainter &dc);

    COptions &m_options;
    CInstruments &m_instruments;
    CChords &m_chords;
    std::vector<PrintSong> m_songs;
    std::vector<Page> m_pages;
    PrintArea m_area;
    std::unique_ptr<CRender> m_render;
    std::unique_ptr<CSongPrint> m_print;
    int m_laidOutSong = -1; // the song m_print holds at scale 0, or -1
};

// The page size of the locale: Letter where US measures are used, else A4.
QPageSize::PageSizeId localePageSize();

// The author a PDF of the song names: its artist, else its subtitle.
QString pdfAuthor(const CSong &song);

// Prints the songs into one PDF at `path` as the print command prints them,
// text as text, titled after the first song and by its author; the old file stays whole when
// anything fails. `error` gets the reason.
bool writeSongsPdf(COptions &options, CInstruments &instruments, CChords &chords, const std::vector<PrintSong> &songs,
                   QPageSize::PageSizeId pageSize, const QString &path, QString *error = nullptr);
