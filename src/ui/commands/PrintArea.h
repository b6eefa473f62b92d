#pragma once

#include <QObject>

#include <vector>

class CChords;
class CCommandContext;
class CCommandRouter;
class CInstruments;
class QPrinter;
struct PrintSong;

// Printing: Print sends the songs chosen in the song list (or the songs of
// the playlist shown, each in its entry's key) to the printer
// the system print dialog picks (a PDF song shown is printed page by page as
// it is); Print Preview shows the pages in a window of their own while the
// main window steps aside.
class CPrintArea : public QObject
{
    Q_OBJECT
public:
    // Registers the commands with `router`. The context, its panes and the
    // chord database must outlive the area; `parent` is the window.
    CPrintArea(CCommandContext &context, CCommandRouter &router, CInstruments &instruments, CChords &chords,
               QObject *parent);

    // The songs selected in the shown pane, the one shown in the view in
    // the view's key, a playlist's others in their entries' keys.
    std::vector<PrintSong> songsToPrint() const;

private:
    void print();
    void preview();
    // Prints `songs` on `printer`; false when a page could not be started.
    bool printSongs(QPrinter &printer, const std::vector<PrintSong> &songs);
    // The PDF the view shows, each page scaled into the printable area.
    bool printShownPdf(QPrinter &printer);

    CCommandContext &m_context;
    CInstruments &m_instruments;
    CChords &m_chords;
};
