#pragma once

#include "chords/Chord.h"
#include "render/ChordRender.h"

#include <QWidget>

#include <optional>
#include <vector>

class COptions;
class CInstruments;
class CChords;

// Draws a list of fingerings in rows across its width, frames the one the
// user points at and reports clicks. With names it grows tall enough for
// every row, for a scroll area around it.
class CChordCanvas : public QWidget
{
    Q_OBJECT
public:
    CChordCanvas(const COptions &options, const CInstruments &instruments, const CChords &chords, bool withNames,
                 QWidget *parent = nullptr);

    void setChords(std::vector<CChord> chords);
    const std::vector<CChord> &chords() const { return m_chords; }
    std::optional<CChord> selected() const { return m_selected; }
    // Where the diagram of the chord at `index` is drawn, in pixels.
    QRect chordRect(int index);
    // The selection frame, empty when none shows.
    QRect frame() const { return m_frame; }

signals:
    void chordReleased(const CChord &chord);
    void chordContextMenu(const CChord &chord, const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRect toDevice(const QRect &twips) const;
    void layOutUnpainted();
    std::optional<CChord> listedAt(const QPoint &point) const;
    void setFrameAt(const QPoint &point);

    CChordRender m_render;
    bool m_withNames;
    std::vector<CChord> m_chords;
    std::optional<CChord> m_selected;
    QRect m_frame;
};
