/*
 * Edits the current instrument's tuning as one line of note text in a modal dialog. Reset applies
 * the instrument's default tuning to the instrument list at once, while OK parses the text,
 * updates the instrument and saves the chord file.
 */
#include "ui/chords/TuningDlg.h"

#include "chords/Chords.h"
#include "chords/Instruments.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CTuningDlg::CTuningDlg(CInstruments &instruments, CChords &chords, QWidget *parent)
    : QDialog(parent)
    , m_instruments(instruments)
    , m_chords(chords)
{
    setWindowTitle(tr("Tuning"));
    m_text = new QLineEdit(instruments.getCurrent().getTuningText(false), this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *resetButton = buttons->addButton(tr("Reset"), QDialogButtonBox::ResetRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(resetButton, &QPushButton::clicked, this, &CTuningDlg::reset);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    m_text->setFocus();
}

void CTuningDlg::reset()
{
    CInstrument instrument = m_instruments.getCurrent();
    // Reset takes effect immediately: the list is updated even if the dialog is cancelled
    // afterwards.
    instrument.resetTuning();
    m_instruments.update(instrument);
    m_text->setText(instrument.getTuningText(false));
}

void CTuningDlg::accept()
{
    CInstrument instrument = m_instruments.getCurrent();
    // The typed notes are given a "# " prefix before setTuningFromText parses them, so plain text
    // such as "D A D G B E" is accepted.
    instrument.setTuningFromText(QStringLiteral("# ") + m_text->text());
    m_instruments.update(instrument);
    // The chord file's first line carries the tuning.
    m_chords.save();
    QDialog::accept();
}
