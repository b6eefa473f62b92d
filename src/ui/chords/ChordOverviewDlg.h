#pragma once

#include "chords/Chord.h"

#include <QDialog>
#include <QHash>

class CChordCanvas;
class CChords;
class CInstruments;
class COptions;
class CSong;
class QScrollArea;

// The all-song-chords window: one fingering for each chord of the current
// song, as the view shows it. Clicking a chord steps to its next fingering.
class CChordOverviewDlg : public QDialog
{
    Q_OBJECT
public:
    CChordOverviewDlg(COptions &options, CInstruments &instruments, CChords &chords, QWidget *parent = nullptr);
    ~CChordOverviewDlg() override;

    // The song (not owned; null for none) and how the view transposes it.
    void setSong(const CSong *song, int transposition, QChar accidental);
    void refresh();
    // The fingering shown for `name`: the song's own definition, else the
    // database's fingering the user stepped to; false when there is none.
    bool chosenFingering(const QString &name, CChord *chord);

    CChordCanvas *canvas() const { return m_canvas; }
    const CSong *song() const { return m_song; }
    // How often the user stepped on from each chord name's first fingering.
    const QHash<QString, int> &fingeringSteps() const { return m_variantCount; }

protected:
    // Closing hides the window: its place is kept then, and when it goes.
    void hideEvent(QHideEvent *event) override;

private:
    QString shownName(const QString &name) const;
    void nextFingering(const CChord &chord);

    COptions &m_options;
    CInstruments &m_instruments;
    CChords &m_chords;
    const CSong *m_song = nullptr;
    int m_transposition = 0;
    QChar m_accidental;
    // Clicks per chord name: the number of fingerings to step over.
    QHash<QString, int> m_variantCount;
    CChordCanvas *m_canvas = nullptr;
};
