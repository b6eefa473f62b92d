#include "render/ChordRender.h"

#include "app/Options.h"
#include "chords/Chords.h"
#include "chords/Instruments.h"

#include <QPainter>

CChordRender::CChordRender(const COptions &options, const CInstruments &instruments, const CChords &chords)
    : m_options(options), m_instruments(instruments), m_chords(chords)
{
}

int CChordRender::setup(QPainter &, int, int, bool)
{
    return 0;
}

void CChordRender::drawFretboard(QPainter &, const CChord &, int, int, bool, QColor)
{
}

void CChordRender::drawKeyboard(QPainter &, const CChord &, int, int, QColor)
{
}

void CChordRender::drawStaff(QPainter &, const CChord &, int, int, QColor)
{
}

void CChordRender::drawAll(QPainter &, const std::vector<CChord> &, bool)
{
}

std::optional<CChord> CChordRender::chordAt(QPoint) const
{
    return std::nullopt;
}

void CChordRender::clearDrawn()
{
    drawn.clear();
}
