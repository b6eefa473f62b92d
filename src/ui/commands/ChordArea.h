#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class CChord;
class CChordOverviewDlg;
class CChordViewDlg;
class CChords;
class CCommandContext;
class CCommandRouter;
class CInstruments;
class CSong;

// The chord windows' commands: all song chords (F9) and the chord window (F10). The windows are made
// on first use and then only shown and hidden.
class CChordArea : public QObject
{
    Q_OBJECT
public:
    // The context, the instruments and the chord database must outlive the
    // area; `parent` is the window.
    CChordArea(CCommandContext &context, CCommandRouter &router, CInstruments &instruments, CChords &chords,
               QObject *parent);

    CChordViewDlg *chordView();
    CChordOverviewDlg *chordOverview();
    // The open windows draw again (new notation or left-handed diagrams).
    void redrawWindows();
    // The fingerings the user stepped to in the all-song-chords window, when
    // it shows `song`; none otherwise.
    QHash<QString, int> fingeringSteps(const CSong *song) const;

private:
    void showChordView();
    void showChordOverview();
    // Replaces the shown song's definition of the chord's name with it,
    // saves the song and rescans.
    void defineInSong(const CChord &chord);

    CCommandContext &m_context;
    CInstruments &m_instruments;
    CChords &m_chords;
    CChordViewDlg *m_chordView = nullptr;
    CChordOverviewDlg *m_chordOverview = nullptr;
};
