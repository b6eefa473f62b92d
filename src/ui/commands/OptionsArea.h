#pragma once

#include <QObject>

class CChords;
class CCommandContext;
class CCommandRouter;
class CInstruments;

// Options (F12): the options sheet, with the directory watch paused and the
// song out of the view and the editor while it is open; afterwards the
// window takes up the new look whether the sheet was closed with OK or not.
class COptionsArea : public QObject
{
    Q_OBJECT
public:
    // Registers the command with `router`. The context, its panes and the
    // chord database must outlive the area; `parent` is the window.
    COptionsArea(CCommandContext &context, CCommandRouter &router, CInstruments &instruments, CChords &chords,
                 QObject *parent);

private:
    void showOptions();

    CCommandContext &m_context;
    CInstruments &m_instruments;
    CChords &m_chords;
};
