#pragma once

#include <QObject>

class CChordOverviewDlg;
class CChordViewDlg;
class CChords;
class CCommandContext;
class CCommandRouter;
class CInstruments;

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

private:
    void showChordView();
    void showChordOverview();

    CCommandContext &m_context;
    CInstruments &m_instruments;
    CChords &m_chords;
    CChordViewDlg *m_chordView = nullptr;
    CChordOverviewDlg *m_chordOverview = nullptr;
};
