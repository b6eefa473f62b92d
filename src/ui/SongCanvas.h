#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QRect>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class COptions;
class CInstruments;
class CChords;
class CRender;
class CSong;
class QKeyEvent;
class QPainter;
class QScrollBar;
struct AutoscrollPause;

// The song drawn in one or more columns, zoomed to fit when auto-zoom is on.
// Each layout draws the whole song once into an off-screen image; painting
// and scrolling only copy pixels from it.
class CSongCanvas : public QAbstractScrollArea
{
    Q_OBJECT
public:
    CSongCanvas(COptions &options, CInstruments &instruments, CChords &chords,
                QWidget *parent = nullptr);
    ~CSongCanvas() override;

    void setSong(CSong *song) { m_song = song; }
    CSong *song() const { return m_song; }
    // Lays the song out for the current size and settings, scrolled to the top.
    void layoutSong(int markStart = 0, int markLength = 0);
    // The text the view lays out for `song`: its own, or for a song longer
    // than any real one (over 2,097,152 characters) a note that it is too
    // large to show here, with its size, so that a huge file cannot hold
    // the window up with layouts of many seconds at every resize.
    static QString shownText(const CSong &song);

    CRender &render() { return *m_render; }
    const CRender &render() const { return *m_render; }

    // Results of the last layout.
    int columnCount() const { return m_columns; }
    int zoomStep() const { return m_zoomStep; }
    int songHeight() const { return m_songHeight; }   // pixels, 0 with nothing laid out
    int scrollHeight() const { return m_scrollHeight; }
    bool isScrollable() const { return m_scrollable; }
    int layoutCount() const { return m_layoutCount; }
    // Whether the song is held as an image (false: too large, drawn directly).
    bool hasSongImage() const { return !m_buffer.isNull(); }
    int songImageWidth() const { return m_buffer.width(); }
    // The window's size differs from the one the song was laid out for.
    bool sizeChangedSinceLayout() const { return viewport()->size() != m_layoutSize; }

    int scrollPosition() const;
    int maximumScrollPosition() const;
    // Sets the position, kept inside the scroll range; true when it had to be kept.
    bool setScrollPosition(int position);
    void scrollToTextPosition(int position);

    // The first pause whose band holds the scroll position `y` (pixels).
    std::optional<AutoscrollPause> pauseAtScrollPosition(int y) const;
    // The top (pixels) of the first pause that starts below `from` and at or
    // above `to`, other than the one at `ignoredPosition` (twips).
    std::optional<int> pauseTopBetween(int from, int to, int ignoredPosition) const;

    // The dotted chord mark, in viewport pixels; empty when none.
    QRect markRect() const { return m_markRect; }

    // The keys that move through a song scrolled by `bar`, for the canvas and
    // the PDF viewer alike: Up and Down by lines, Page Up and Page Down by
    // pages and on to the previous or next song (`command`) at the ends, Home
    // and End to the ends. False for any other key.
    static bool songScrollKey(const QKeyEvent &event, QScrollBar &bar, const std::function<void(int)> &command);

    // What a song link opens: a URL as it stands, a path as a file URL
    // (relative paths from `songDirectory`).
    static QUrl linkUrl(const QString &target, const QString &songDirectory);

signals:
    void commandRequested(int commandId);
    void chordClicked(const QString &chordName);
    void emptyAreaClicked();
    // The viewport changed size; the owner lays the song out again.
    void resized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    QSize initRender(int scale);
    void measure();
    void updateScrollRange();
    void drawBuffer(int markStart, int markLength);
    void drawSong(QPainter &painter, int markStart, int markLength);
    void paintMarkBackground(QPainter &painter, int markStart, int markLength);
    QPoint songPoint(QPoint viewportPoint) const;
    std::optional<QRect> chordRectAt(QPoint viewportPoint) const;
    bool overActiveArea(QPoint viewportPoint) const;
    QString chordNameForClick(const QString &name) const;
    void setMark(const QRect &rect, bool pressed);
    void clearMark();
    void clickAt(QPoint viewportPoint);
    void openLink(const QString &target) const;
    QColor backgroundColour() const;

    COptions &m_options;
    std::unique_ptr<CRender> m_render;
    CSong *m_song = nullptr;
    QImage m_buffer;
    QRect m_markRect;
    bool m_markPressed = false;
    int m_markStart = 0;   // the Find mark, kept for drawing without a buffer
    int m_markLength = 0;
    bool m_inLayout = false;
    QSize m_layoutSize;
    int m_columns = 1;
    int m_zoomStep = 0;
    int m_songHeight = 0;
    int m_scrollHeight = 0;
    bool m_scrollable = false;
    int m_layoutCount = 0;
};
