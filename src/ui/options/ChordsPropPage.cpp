/*
 * Edits three chord settings: the left-handed diagram flag, the chord name notation chosen from
 * three entries, and the chord folder path, which sits in a hidden form row. load fills the
 * controls from the shared settings and apply writes them back, so the hidden folder text passes
 * through unchanged.
 */
#include "ui/options/ChordsPropPage.h"

#include "settings/Options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

CChordsPropPage::CChordsPropPage(COptions &options, QWidget *parent)
    : COptionPage(options, parent)
    , m_reverse(new QCheckBox(tr("Reverse Strings (left-handed play)"), this))
    , m_notation(new QComboBox(this))
    , m_chordFolder(new QLineEdit(this))
{
    m_notation->addItems({tr("Standard (English)"), tr("Latin"), tr("German")});
    setHelpAnchor(m_reverse, "reverse-strings");
    setHelpAnchor(m_notation, "chord-notation");

    auto *layout = new QFormLayout(this);
    layout->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    layout->addRow(m_reverse);
    layout->addRow(tr("Chord Notation:"), m_notation);
    // The chord folder is chosen elsewhere; the page only carries it through.
    auto *folderLabel = new QLabel(tr("Chord Databases:"), this);
    layout->addRow(folderLabel, m_chordFolder);
    folderLabel->hide();
    m_chordFolder->hide();
}

void CChordsPropPage::load()
{
    m_reverse->setChecked(m_options.reversestrings != 0);
    const int notation = m_options.chordnamesnotation;
    // A stored value outside the three entries, such as 5, leaves no entry selected (index -1),
    // and apply then keeps the stored value.
    m_notation->setCurrentIndex(notation >= 0 && notation < m_notation->count() ? notation : -1);
    m_chordFolder->setText(m_options.chorddir);
}

void CChordsPropPage::apply()
{
    m_options.reversestrings = m_reverse->isChecked() ? 1 : 0;
    // A stored notation this list does not know stays as it was.
    if (m_notation->currentIndex() >= 0)
        m_options.chordnamesnotation = m_notation->currentIndex();
    m_options.chorddir = m_chordFolder->text();
}
