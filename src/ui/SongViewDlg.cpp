#include "ui/SongViewDlg.h"

#include "ui/SongCanvas.h"

CSongViewDlg::CSongViewDlg(COptions &options, CInstruments &instruments, CChords &chords,
                           QWidget *parent)
    : QWidget(parent), m_options(options)
{
    Q_UNUSED(instruments);
    Q_UNUSED(chords);
}

CSongViewDlg::~CSongViewDlg() = default;

void CSongViewDlg::setSong(CSong *song, int, int) { m_song = song; }
void CSongViewDlg::relayout() {}
void CSongViewDlg::setTransposition(int steps) { m_steps = steps; }
void CSongViewDlg::setCapo(int capo) { m_capo = capo; }
void CSongViewDlg::setAccidentals(bool flats, bool sharps) { m_flats = flats; m_sharps = sharps; }
int CSongViewDlg::getTransposition(QChar *accidental) const
{
    if (accidental)
        *accidental = m_flats ? QChar('b') : m_sharps ? QChar('#') : QChar();
    return m_steps;
}
int CSongViewDlg::effectiveTransposition() const { return m_steps - m_capo; }
QString CSongViewDlg::transposedKeyText() const { return QString(); }
void CSongViewDlg::scrollToTextPosition(int) {}
void CSongViewDlg::startAutoScroll() {}
void CSongViewDlg::stopAutoScroll() {}
bool CSongViewDlg::isAutoScrollPaused() const { return false; }
void CSongViewDlg::setTempo(int tempo) { m_tempo = tempo; }
double CSongViewDlg::computeSpeed() const { return 0; }
int CSongViewDlg::autoScrollTempoForTime(int) const { return 1; }
int CSongViewDlg::autoScrollTimeForTempo(int) const { return 0; }
void CSongViewDlg::focusCanvas() {}
bool CSongViewDlg::isPdfShown() const { return false; }
void CSongViewDlg::setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
void CSongViewDlg::autoScrollTick() {}
void CSongViewDlg::endAutoScrollPause() {}
void CSongViewDlg::resizeEvent(QResizeEvent *event) { QWidget::resizeEvent(event); }
void CSongViewDlg::showEvent(QShowEvent *event) { QWidget::showEvent(event); }
bool CSongViewDlg::eventFilter(QObject *watched, QEvent *event) { return QWidget::eventFilter(watched, event); }
