/*
 * A dialog for one chord fingering, shown as a grid of check boxes: one column per string, a "not
 * played" row, then five frets counted from the base fret. Each click goes through checked, which
 * keeps at most one box per column. It then calls updatePreview, which rebuilds the fingering with
 * editedChord and shows it in a canvas. accept stores the edited chord in the shared chord list
 * and saves it. removeChord deletes the stored chord after confirmation. Both close the dialog as
 * accepted.
 */
#include "ui/chords/ChordEditDlg.h"

#include "chords/Chords.h"
#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"
#include "ui/chords/ChordCanvas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

CChordEditDlg::CChordEditDlg(const COptions &options, const CInstruments &instruments, CChords &chords,
                             const CChord &chord, QWidget *parent)
    : QDialog(parent)
    , m_chords(chords)
    , m_chord(chord)
    , m_stringCount(std::clamp(chords.stringCount(), 1, CChord::stringCount))
    , m_reverse(options.reversestrings != 0)
{
    setWindowTitle(tr("Chord"));
    m_name = new QLineEdit(chord.name, this);
    m_baseFret = new QComboBox(this);
    for (int fret = 1; fret <= 12; ++fret)
        m_baseFret->addItem(QString::number(fret));
    const int base = chord.getBaseFret();
    // The combo box index is the base fret minus one; bases outside 1 to 12 are pulled into that
    // range.
    m_baseFret->setCurrentIndex(std::clamp(base, 1, 12) - 1);

    auto *grid = new QGridLayout;
    for (int column = 0; column < m_stringCount; ++column) {
        const int fret = chord.frets[size_t(stringOfColumn(column))];
        for (int row = 0; row < rows; ++row) {
            auto *box = new QCheckBox(row == 0 ? QStringLiteral("x") : QString(), this);
            // Row r above 0 stands for fret base - 1 + r, so with base fret 3, row 2 is checked
            // for fret 4.
            box->setChecked(row == 0 ? fret == CChord::notPlayed
                                     : fret != CChord::notPlayed && fretNumber(fret) == base - 1 + row);
            connect(box, &QCheckBox::clicked, this, [this, column, row] { checked(column, row); });
            grid->addWidget(box, row, column);
            m_boxes.push_back(box);
        }
    }

    m_preview = new CChordCanvas(options, instruments, chords, false, this);
    m_preview->setMinimumSize(120, 120);
    auto *form = new QFormLayout;
    form->addRow(tr("Chord Name:"), m_name);
    form->addRow(tr("Base Fret:"), m_baseFret);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *remove = buttons->addButton(tr("Remove"), QDialogButtonBox::DestructiveRole);
    // Only what the chord file holds can be removed: a fingering of a shipped
    // database would come back with the next load.
    remove->setEnabled(chord.defined && chord.listIndex != CChord::noListIndex);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(remove, &QPushButton::clicked, this, &CChordEditDlg::removeChord);
    connect(m_baseFret, &QComboBox::currentIndexChanged, this, &CChordEditDlg::updatePreview);

    auto *layout = new QGridLayout(this);
    layout->addLayout(form, 0, 0);
    layout->addLayout(grid, 1, 0);
    layout->addWidget(new QLabel(tr("Preview:"), this), 0, 1);
    layout->addWidget(m_preview, 1, 1);
    layout->addWidget(buttons, 2, 0, 1, 2);
    // Called last because editedChord reads every box and both edit fields.
    updatePreview();
}

int CChordEditDlg::stringOfColumn(int column) const
{
    return m_reverse ? m_stringCount - 1 - column : column;
}

QAbstractButton *CChordEditDlg::box(int column, int row) const
{
    const int index = column * rows + row;
    return index >= 0 && index < int(m_boxes.size()) ? m_boxes[size_t(index)] : nullptr;
}

void CChordEditDlg::checked(int column, int row)
{
    MV_TRACE("Checked %d %d\n", column, row);
    // Unchecks the column's other boxes, so each string has one fret. Clicking the checked box
    // unchecks it and leaves the column empty, which editedChord stores as fret 0.
    for (int other = 0; other < rows; ++other) {
        if (other != row)
            box(column, other)->setChecked(false);
    }
    updatePreview();
}

CChord CChordEditDlg::editedChord() const
{
    CChord chord = m_chord;
    chord.name = m_name->text().trimmed();
    const int base = m_baseFret->currentIndex() + 1;
    for (int column = 0; column < m_stringCount; ++column) {
        int fret = 0;
        for (int row = 0; row < rows; ++row) {
            if (!box(column, row)->isChecked())
                continue;
            // The 15th fret has its own stored value; 15 means "not played".
            const int number = base - 1 + row;
            fret = row == 0 ? CChord::notPlayed : number == 15 ? CChord::fifteenthFret : number;
        }
        // stringOfColumn maps the shown column back to its string, so left-handed order never
        // reaches the stored frets.
        chord.frets[size_t(stringOfColumn(column))] = fret;
    }
    return chord;
}

void CChordEditDlg::updatePreview()
{
    m_preview->setChords({editedChord()});
}

void CChordEditDlg::accept()
{
    CChord chord = editedChord();
    if (chord.name.isEmpty()) {
        showMessage(loadString(13), UserPrompt::Icon::Warning);
        m_name->setFocus();
        return;
    }
    // The first letter is capitalized, and the chord is marked as user-defined, not computed,
    // before addOrReplace stores it and the file is saved.
    chord.name[0] = chord.name[0].toUpper();
    chord.defined = 1;
    chord.computed = 0;
    m_chords.addOrReplace(chord);
    m_chords.save();
    QDialog::accept();
}

void CChordEditDlg::removeChord()
{
    // The same test that enables the Remove button; listIndex is the chord's position in the
    // stored list, which removeAt deletes.
    if (!m_chord.defined || m_chord.listIndex == CChord::noListIndex)
        return;
    const QString text = formatMessage(loadString(14), {m_chord.name});
    if (showMessage(text, UserPrompt::Icon::Warning, UserPrompt::Buttons::OkCancel) != UserPrompt::Answer::Ok)
        return;
    m_chords.removeAt(m_chord.listIndex);
    m_chords.save();
    QDialog::accept();
}
