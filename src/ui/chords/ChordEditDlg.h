#pragma once

#include "chords/Chord.h"

#include <QDialog>

#include <vector>

class CChordCanvas;
class CChords;
class CInstruments;
class COptions;
class QAbstractButton;
class QComboBox;
class QLineEdit;

// Defines or changes one fingering: its name, base fret and a grid of
// boxes, one column per string ("x" on top, then five frets from the base
// fret), last string first for left-handed play. OK stores it in the chord file.
class CChordEditDlg : public QDialog
{
    Q_OBJECT
public:
    CChordEditDlg(const COptions &options, const CInstruments &instruments, CChords &chords, const CChord &chord,
                  QWidget *parent = nullptr);

    static constexpr int rows = 6;

    // The fingering the grid and boxes describe now.
    CChord editedChord() const;
    // The box of `row` in grid column `column` (as shown, left to right).
    QAbstractButton *box(int column, int row) const;
    QLineEdit *nameEdit() const { return m_name; }
    QComboBox *baseFretBox() const { return m_baseFret; }

    void accept() override;

private:
    int stringOfColumn(int column) const;
    void checked(int column, int row);
    void updatePreview();
    void removeChord();

    CChords &m_chords;
    CChord m_chord;
    int m_stringCount;
    bool m_reverse;
    QLineEdit *m_name = nullptr;
    QComboBox *m_baseFret = nullptr;
    std::vector<QAbstractButton *> m_boxes; // column * rows + row
    CChordCanvas *m_preview = nullptr;
};
