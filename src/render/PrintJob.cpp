/*
 * Lays out and prints a list of songs one after another, and turns such a print into a PDF file.
 * CPrintJob keeps one CRender for the whole job and caches the CSongPrint of the last song laid
 * out at scale 0. start must run before any song is added. addSong lays each song out and records
 * its pages, and printPage lays a song out again only when another song, or a fitted scale, was
 * laid out last. writeSongsPdf prints into memory through printAll, fits an author entry into room
 * that the creator entry reserved, and only then saves the bytes.
 */
#include "render/PrintJob.h"

#include "chords/ChordNames.h"
#include "chords/Chords.h"
#include "chords/Instrument.h"
#include "formats/TextFile.h"
#include "platform/Trace.h"
#include "render/Render.h"
#include "settings/Options.h"
#include "song/Directives.h"
#include "song/Song.h"

#include <QBuffer>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

// Only targetKey is set, against an originalKey of 0, so the render's transposition (target −
// original) is transpositionTo(key) folded into 0..11; for example −3 becomes 9.
PrintSong printSongInKey(const CSong &song, const QString &key)
{
    PrintSong printed;
    printed.song = &song;
    printed.key = key;
    const int target = noteIndex(key);
    // A key text noteIndex cannot place gives a value above 11; the song then prints untransposed,
    // with no accidental preference.
    if (key.isEmpty() || target > 11 || noteIndex(song.getKey()) > 11)
        return printed;
    printed.targetKey = ((song.transpositionTo(key) % 12) + 12) % 12;
    // Once the key is known, exactly one of flats and sharps is set.
    printed.flats = keyUsesFlats(target, isMinorChord(key));
    printed.sharps = !printed.flats;
    return printed;
}

void setPrintKey(CRender &render, const PrintSong &song)
{
    render.setOriginalKey(song.originalKey);
    render.setTargetKey(song.targetKey);
    render.setAccidentalPreference(song.flats, song.sharps);
}

CPrintJob::CPrintJob(COptions &options, CInstruments &instruments, CChords &chords)
    : m_options(options), m_instruments(instruments), m_chords(chords),
      m_render(std::make_unique<CRender>(options, instruments, chords))
{
}

CPrintJob::~CPrintJob() = default;

void CPrintJob::layoutSong(QPainter &dc, const PrintSong &song, int scale)
{
    m_render->setPrintMode(true);
    setPrintKey(*m_render, song);
    QSize size;
    m_render->init(size, dc, song.song->getText(), song.song->getCategory(), m_area.width, scale, m_area.left,
                   m_area.top);
}

CSongPrint &CPrintJob::laidOut(QPainter &dc, int index)
{
    if (m_laidOutSong == index && m_print)
        return *m_print;
    const PrintSong &song = m_songs[size_t(index)];
    // The song's instrument and tuning are made current before the layout, so the chord list the
    // render loads follows this song.
    applySongInstrument(m_instruments, m_chords, song.song->getInstrument(), song.song->getTuning());
    // The previous print is dropped before the shared render lays out again, since a CSongPrint is
    // built on that render.
    m_print.reset();
    layoutSong(dc, song, 0);
    m_print = std::make_unique<CSongPrint>(*m_render, m_options, m_instruments, m_chords, song.song->getText());
    m_laidOutSong = index;
    return *m_print;
}

int CPrintJob::pagesOfLaidOut(QPainter &dc)
{
    // A song without lines takes no page, and addSong drops it.
    if (m_render->lines().empty())
        return 0;
    // Auto zoom, and columns that come out as more than one, each squeeze the whole song onto one
    // page.
    if (m_options.printAutoZoom)
        return 1;
    if (m_options.printMultiColumns && m_print->columnsForPrint(dc, m_area.width, m_area.height) > 1)
        return 1;
    return m_print->pageCount(dc, m_area.width, m_area.height);
}

void CPrintJob::start(QPainter &dc, QRect printable)
{
    if (printable.isEmpty() && dc.device())
        printable = QRect(0, 0, dc.device()->width(), dc.device()->height());
    m_area = printArea(m_options, printable);
    MV_TRACE("Print job: margins l %d t %d w %d h %d", m_area.left, m_area.top, m_area.width, m_area.height);
    m_songs.clear();
    m_pages.clear();
    m_print.reset();
    // The songs restart from index 0, so a remembered m_laidOutSong would otherwise name a
    // different song.
    m_laidOutSong = -1;
}

int CPrintJob::addSong(QPainter &dc, const PrintSong &song)
{
    // A PDF song has no text to lay out; the PDF prints itself.
    if (!song.song || song.song->isPdf())
        return 0;
    // The song is pushed first because laidOut looks songs up by their index.
    m_songs.push_back(song);
    const int index = int(m_songs.size()) - 1;
    laidOut(dc, index);
    const int pages = pagesOfLaidOut(dc);
    // A song without pages is taken back out, and the cache naming its index is cleared, because
    // the next song will reuse that index.
    if (pages == 0) {
        m_songs.pop_back();
        m_print.reset();
        m_laidOutSong = -1;
    }
    // Each page records its song's index and its page within that song, counted from 1; page k of
    // the job is m_pages[k − 1].
    for (int k = 1; k <= pages; ++k)
        m_pages.push_back({index, k});
    return pages;
}

int CPrintJob::begin(QPainter &dc, const std::vector<PrintSong> &songs, QRect printable)
{
    start(dc, printable);
    for (const PrintSong &song : songs)
        addSong(dc, song);
    MV_TRACE("Num pages %d", pageCount());
    return pageCount();
}

const CSong *CPrintJob::songOfPage(int page) const
{
    if (page < 1 || page > pageCount())
        return nullptr;
    return m_songs[size_t(m_pages[size_t(page - 1)].song)].song;
}

void CPrintJob::printPage(QPainter &dc, int page)
{
    if (page < 1 || page > pageCount())
        return;
    const Page &where = m_pages[size_t(page - 1)];
    const PrintSong &song = m_songs[size_t(where.song)];
    CSongPrint &print = laidOut(dc, where.song);
    int columns = 1;
    if (m_options.printAutoZoom) {
        // fitForPrint lays the song out again through the callback at each scale it tries, and
        // returns the number of columns to print in.
        columns = print.fitForPrint(dc, m_area.width, m_area.height, [&](int scale) { layoutSong(dc, song, scale); });
        // Laid out at the fitted scale now, no longer at scale 0.
        m_laidOutSong = -1;
    } else if (m_options.printMultiColumns) {
        columns = print.columnsForPrint(dc, m_area.width, m_area.height);
    }
    // Each column gets an equal share of the width; for example, 3 columns of an area 9000 wide
    // are 3000 each.
    if (columns > 1)
        print.printColumns(dc, m_area.width / columns, m_area.height, columns);
    else
        print.printPage(dc, m_area.width, m_area.height, where.pageOfSong);
}

bool CPrintJob::printAll(QPainter &dc, QPagedPaintDevice &device, const std::vector<PrintSong> &songs,
                         QRect printable)
{
    start(dc, printable);
    for (const PrintSong &song : songs) {
        // The song stays laid out for its pages.
        const int first = pageCount() + 1;
        // addSong returns the song's page count, so pages first to end − 1 belong to this song; a
        // skipped song gives first == end and prints nothing.
        const int end = first + addSong(dc, song);
        for (int page = first; page < end; ++page) {
            // A new page is asked for only between pages, because the device begins on the first
            // one already.
            if (page > 1 && !device.newPage())
                return false;
            printPage(dc, page);
        }
    }
    MV_TRACE("Num pages %d", pageCount());
    return true;
}

namespace {

const QString creator = QStringLiteral("Melvane");

// A PDF text string: UTF-16 big-endian after a byte order mark, with the
// bytes that end or escape a literal string escaped.
QByteArray pdfTextString(const QString &text)
{
    QByteArray bytes("(\xFE\xFF");
    for (const QChar c : text) {
        // Each UTF-16 code unit is split into its high and low byte, and any byte equal to '(',
        // ')' or '\\' is escaped, even when it is half of a non-ASCII character.
        for (const char part : {char(c.unicode() >> 8), char(c.unicode() & 0xFF)}) {
            if (part == '(' || part == ')' || part == '\\')
                bytes += '\\';
            bytes += part;
        }
    }
    return bytes + ')';
}

// The creator text the writer is given: room in the information dictionary
// for an author's entry of that many bytes (none without an author).
QString creatorWithRoom(int authorBytes)
{
    // Each space costs two bytes in the UTF-16 text string, so authorBytes / 2 + 8 spaces leave at
    // least authorBytes + 15 spare bytes, more than the nine of "\n/Author " plus the author; 20
    // author bytes get 18 spaces, which is 36 bytes of room for 29 needed.
    return authorBytes > 0 ? creator + QString(authorBytes / 2 + 8, u' ') : creator;
}

// The writer of this Qt has no author entry: the creator's room becomes one.
// The entry keeps its byte length, so every offset of the file stays true;
// without the room found the file is left as it was.
void putAuthor(QByteArray &pdf, const QByteArray &author, int authorBytes)
{
    const QByteArray room = "/Creator " + pdfTextString(creatorWithRoom(authorBytes));
    const qsizetype at = pdf.indexOf(room);
    // The room must be found exactly once; with a second match, which entry to rewrite would be
    // ambiguous.
    if (author.isEmpty() || at < 0 || pdf.indexOf(room, at + 1) >= 0)
        return;
    QByteArray entries = "/Creator " + pdfTextString(creator) + "\n/Author " + author;
    if (entries.size() > room.size())
        return;
    // Space padding makes the new entries exactly as long as the room; in the example above, 36
    // bytes of room minus 29 bytes of entries leaves 7 spaces.
    entries += QByteArray(room.size() - entries.size(), ' ');
    pdf.replace(at, room.size(), entries);
}

} // namespace

QString pdfAuthor(const CSong &song)
{
    // A blank artist falls back to the subtitle, and when both are blank the author is empty.
    const QString artist = getDirective(song.getText(), u"artist").trimmed();
    return artist.isEmpty() ? song.getSubtitle().trimmed() : artist;
}

QPageSize::PageSizeId localePageSize()
{
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4;
}

bool writeSongsPdf(COptions &options, CInstruments &instruments, CChords &chords, const std::vector<PrintSong> &songs,
                   QPageSize::PageSizeId pageSize, const QString &path, QString *error)
{
    // Printed into memory first, so a failure leaves the old file as it was.
    QByteArray bytes;
    QByteArray author;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in this block, so it is gone before the bytes are patched and saved.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(pageSize));
        writer.setPageMargins(QMarginsF());
        writer.setResolution(600);
        if (!songs.empty() && songs.front().song) {
            writer.setTitle(songs.front().song->getTitle());
            const QString name = pdfAuthor(*songs.front().song);
            if (!name.isEmpty())
                author = pdfTextString(name);
        }
        // The creator gets room only when there is an author, and the room is sized from the
        // author's encoded length, not from the name's length.
        writer.setCreator(creatorWithRoom(int(author.size())));
        QPainter dc;
        if (!dc.begin(&writer)) {
            if (error)
                *error = QStringLiteral("the PDF could not be started");
            return false;
        }
        CPrintJob job(options, instruments, chords);
        const bool printed = job.printAll(dc, writer, songs);
        // Read before dc.end(). A job whose songs were all PDFs or empty has no pages, and reports
        // an error instead of writing an empty file.
        const bool anything = job.pageCount() > 0;
        dc.end();
        if (!printed || !anything) {
            if (error)
                *error = anything ? QStringLiteral("a page of the PDF could not be started")
                                  : QStringLiteral("the songs have nothing to print");
            return false;
        }
    }
    // Patched after the writer has finished, keeping every byte offset the same; when no room is
    // found, the PDF stays as written.
    putAuthor(bytes, author, int(author.size()));
    QString reason;
    if (!saveFileBytes(path, bytes, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    return true;
}
