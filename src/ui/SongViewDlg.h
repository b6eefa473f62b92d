#pragma once

#include <QChar>
#include <QString>
#include <QWidget>

#include <functional>

class COptions;
class CInstruments;
class CChords;
class CSong;
class CSongCanvas;
class QLabel;
class QPdfDocument;
class QPdfView;
class QScrollBar;
class QTimer;
struct ScrollSong;

// The song view of the main window's right column: the song canvas, a PDF
// viewer for PDF songs and the auto-scroll engine with its pause label.
class CSongViewDlg : public QWidget
{
    Q_OBJECT
public:
    CSongViewDlg(COptions &options, CInstruments &instruments, CChords &chords,
                 QWidget *parent = nullptr);
    ~CSongViewDlg() override;

    // Shows `song` (or none, not owned), marking a range of its text (Find).
    void setSong(CSong *song, int markStart = 0, int markLength = 0);
    CSong *currentSong() const { return m_song; }
    // Lays the current song out again, without a mark.
    void relayout();

    // Chords are shown transposed by steps - capo.
    void setTransposition(int steps);
    void setCapo(int capo);
    void setAccidentals(bool flats, bool sharps);
    // The steps last set (without the capo); `accidental` gets 'b', '#' or QChar().
    int getTransposition(QChar *accidental = nullptr) const;
    int effectiveTransposition() const;
    // The song's key transposed as shown; empty when the song states no key.
    QString transposedKeyText() const;

    // Scrolls so that the text at `position` comes into view (Find).
    void scrollToTextPosition(int position);

    void startAutoScroll();
    void stopAutoScroll();
    bool isAutoScrolling() const { return m_autoScrolling; }
    bool isAutoScrollPaused() const;
    // The tempo used when the song gives neither a playing time nor a tempo;
    // while scrolling, scrolling goes on at the new speed.
    void setTempo(int tempo);
    int tempo() const { return m_tempo; }
    // Scroll speed in pixels per millisecond for the current song and tempo.
    double computeSpeed() const;
    // The speed model for the current song (its height and pauses).
    int autoScrollTempoForTime(int seconds) const;
    int autoScrollTimeForTempo(int tempo) const;

    void focusCanvas();
    bool isPdfShown() const;
    CSongCanvas *canvas() const { return m_canvas; }
    QPdfDocument *pdfDocument() const { return m_pdfDocument; }
    QPdfView *pdfView() const { return m_pdfView; }
    QLabel *pauseLabel() const { return m_pauseLabel; }

    // Set by the main window: whether it is full screen (an empty click on the
    // song then leaves full screen).
    std::function<bool()> isFullScreen;

    // The auto-scroll clock in milliseconds; tests drive it by hand together
    // with autoScrollTick() and endAutoScrollPause().
    void setClock(std::function<qint64()> clock);
    void autoScrollTick();
    void endAutoScrollPause();
    // The exact auto-scroll position in pixels.
    double autoScrollPosition() const { return m_scrollPos; }

signals:
    // A main-window command to run: Next Song, Previous Song, leave full screen.
    void commandRequested(int commandId);
    // A chord in the song was clicked (Nashville numbers already converted).
    void chordClicked(const QString &chordName);
    // Auto-scrolling started or stopped (the auto-scroll window follows it).
    void autoScrollStateChanged(bool scrolling);
    // A song (or none) is shown; its tempo() is set.
    void songShown(CSong *song);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    ScrollSong scrollSong() const;
    QChar accidental() const;
    void showPdf();
    void showText(int markStart, int markLength);
    void ensurePdfViewer();
    // The zoom step (or the fit to the width) on the PDF's pages.
    void applyPdfZoom();
    // The tempo from the song's playing time or tempo, else the setting's.
    void takeSongTempo();
    // The shown song's scroll position, canvas or PDF, in pixels.
    QScrollBar *pdfScrollBar() const;
    int scrollPosition() const;
    bool setScrollPosition(int position);
    bool isScrollable() const;
    void placePauseLabel();
    void beginPause(float seconds);
    void resetLastPause();
    qint64 now() const;
    void relayoutIfShown();

    COptions &m_options;
    CSongCanvas *m_canvas = nullptr;
    QLabel *m_viewerMissing = nullptr;
    QLabel *m_pauseLabel = nullptr;
    QPdfView *m_pdfView = nullptr;
    QPdfDocument *m_pdfDocument = nullptr;
    QTimer *m_scrollTimer = nullptr;
    QTimer *m_pauseTimer = nullptr;
    CSong *m_song = nullptr;

    int m_tempo = 50;
    // The user picked another tempo than the song's own: it sets the pace
    // instead of the song's playing time or tempo.
    bool m_tempoPicked = false;
    int m_steps = 0;
    int m_capo = 0;
    bool m_flats = false;
    bool m_sharps = false;

    bool m_layoutStale = false;   // a change came while hidden
    bool m_autoScrolling = false;
    double m_scrollPos = 0;
    double m_scrollSpeed = 0;
    qint64 m_lastTick = 0;
    int m_lastPausePosition = -1;
    std::function<qint64()> m_clock;
};
