/*
 * A window showing one fingering for each chord of the song given to setSong, drawn by a named
 * canvas inside a scroll area. refresh reloads the chords for the current instrument and turns
 * each song chord into the name the view shows. It then looks up each fingering through
 * chosenFingering. Releasing a chord adds a step in m_variantCount and refreshes, so the next
 * fingering of that name appears. setSong itself does not refresh.
 */
#include "ui/chords/ChordOverviewDlg.h"

#include "chords/ChordNames.h"
#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "platform/Trace.h"
#include "settings/Options.h"
#include "song/DefinedChords.h"
#include "song/Song.h"
#include "ui/WindowPlacement.h"
#include "ui/chords/ChordCanvas.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Longer texts are no chord names; they are left as they are.
constexpr qsizetype longestTransposedName = 100;

} // namespace

CChordOverviewDlg::CChordOverviewDlg(COptions &options, CInstruments &instruments, CChords &chords,
                                     QWidget *parent)
    : QDialog(parent)
    , m_options(options)
    , m_instruments(instruments)
    , m_chords(chords)
{
    setWindowTitle(tr("All Song Chords"));
    m_canvas = new CChordCanvas(options, instruments, chords, true);
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(m_canvas);
    scroll->setWidgetResizable(true);
    // No horizontal scroll bar: the canvas takes the view's width, its rows reflow to it and its
    // height grows.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    connect(m_canvas, &CChordCanvas::chordReleased, this, &CChordOverviewDlg::nextFingering);
    restoreWindowPlacement(*this, chordOverviewPlace(m_options));
}

CChordOverviewDlg::~CChordOverviewDlg()
{
    // Stores the place only while still shown; a hidden window already stored it in hideEvent.
    if (isVisible())
        storeWindowPlacement(*this, chordOverviewPlace(m_options));
}

void CChordOverviewDlg::hideEvent(QHideEvent *event)
{
    storeWindowPlacement(*this, chordOverviewPlace(m_options));
    QDialog::hideEvent(event);
}

void CChordOverviewDlg::setSong(const CSong *song, int transposition, QChar accidental)
{
    m_song = song;
    m_transposition = transposition;
    m_accidental = accidental;
}

QString CChordOverviewDlg::shownName(const QString &name) const
{
    if (isNashvilleChord(name)) {
        // Nashville numbers become chords of the song's key, transposed first when the view is
        // transposed; this needs a song, which refresh ensures.
        const QString key = m_transposition ? transposeChordName(m_song->getKey(), m_transposition, m_accidental, false)
                                            : m_song->getKey();
        return nashvilleToChord(name, key, m_accidental);
    }
    if (m_transposition != 0 && name.size() < longestTransposedName)
        return transposeChordName(name, m_transposition, m_accidental, false);
    return name;
}

void CChordOverviewDlg::refresh()
{
    m_chords.load(m_instruments.getCurrent());
    std::vector<CChord> list;
    if (m_song) {
        const QStringList names = m_song->getChords();
        for (const QString &songName : names) {
            const QString name = shownName(songName);
            CChord chord;
            if (!chosenFingering(name, &chord)) {
                MV_TRACE("NOT FOUND chordname %s\n", qUtf8Printable(name));
                // Names without a fingering are left out, so the canvas can show fewer chords than
                // the song lists.
                continue;
            }
            chord.name = name;
            list.push_back(chord);
        }
    }
    m_canvas->setChords(std::move(list));
}

bool CChordOverviewDlg::chosenFingering(const QString &name, CChord *chord)
{
    if (m_song && findDefinedChord(*m_song, m_instruments.current().name, name, chord))
        return true;
    auto found = m_chords.findFirst(name);
    if (!found)
        return false;
    const int steps = m_variantCount.value(name);
    // Stepping past the last fingering wraps to the first, so any click count lands on a
    // fingering.
    for (int i = 0; i < steps; ++i) {
        found = m_chords.findNext(name);
        if (!found)
            found = m_chords.findFirst(name);
    }
    *chord = *found;
    return true;
}

void CChordOverviewDlg::nextFingering(const CChord &chord)
{
    ++m_variantCount[chord.name];
    refresh();
}
