#pragma once

#include "ui/options/OptionPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// The "Chords" page: left-handed diagrams, the chord name notation, and the
// chord folder, which is kept but not shown.
class CChordsPropPage : public COptionPage
{
    Q_OBJECT
public:
    CChordsPropPage(COptions &options, QWidget *parent);

    void apply() override;

    QCheckBox *reverseStrings() const { return m_reverse; }
    QComboBox *notation() const { return m_notation; }

protected:
    void load() override;

private:
    QCheckBox *m_reverse;
    QComboBox *m_notation;
    QLineEdit *m_chordFolder;
};
