#pragma once

#include "ui/options/OptionPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// The "Print" page: margins in per cent of the page, which chord diagrams
// are printed and where, columns, zoom, black and white, and diagrams per
// row.
class CPrintPropPage : public COptionPage
{
    Q_OBJECT
public:
    enum Margin { Left, Right, Top, Bottom };

    CPrintPropPage(COptions &options, QWidget *parent);

    void apply() override;
    // Every margin a whole number from 0 to 50; otherwise the user is told
    // and the first wrong margin takes the focus.
    bool validate() override;

    QLineEdit *margin(Margin which) const { return m_margins[which]; }
    // Steps a margin as its up-down arrows do, within 0 to 50.
    void stepMargin(Margin which, int step);
    QCheckBox *songChords() const { return m_songChords; }
    QCheckBox *allChords() const { return m_allChords; }
    QComboBox *chordsPerRow() const { return m_chordsPerRow; }

protected:
    void load() override;

private:
    QWidget *createMargins();
    // Song-defined chords are part of all chords: the box rests while the
    // larger one is checked, keeping its value.
    void updateSongChords();

    QLineEdit *m_margins[4] = {};
    QCheckBox *m_songChords;
    QCheckBox *m_allChords;
    QCheckBox *m_chordsAtTop;
    QCheckBox *m_multiColumns;
    QCheckBox *m_autoZoom;
    QCheckBox *m_blackWhite;
    QComboBox *m_chordsPerRow;
};
