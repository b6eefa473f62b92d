#pragma once

#include <QDialog>

class CChords;
class CInstruments;
class QLineEdit;

// Retunes the current instrument: its string notes as text ("D A D G B E").
// OK keeps the tuning in the instrument list and the chord file's first line.
class CTuningDlg : public QDialog
{
    Q_OBJECT
public:
    CTuningDlg(CInstruments &instruments, CChords &chords, QWidget *parent = nullptr);

    QLineEdit *tuningEdit() const { return m_text; }
    void reset();
    void accept() override;

private:
    CInstruments &m_instruments;
    CChords &m_chords;
    QLineEdit *m_text = nullptr;
};
