/*
 * Edits the HTML export settings: the style sheet text and two chord flags, copied from the shared
 * settings in load and back in apply, with each flag stored as 1 or 0.
 */
#include "ui/options/HTMLPropPage.h"

#include "settings/Options.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

CHTMLPropPage::CHTMLPropPage(COptions &options, QWidget *parent)
    : COptionPage(options, parent)
    , m_styleSheet(new QLineEdit(this))
    , m_popups(new QCheckBox(tr("Chords as popups"), this))
    , m_chordsAtBottom(new QCheckBox(tr("Show chords at bottom"), this))
{
    // Only the style sheet field and the popups box get help anchors; the bottom-chords box has
    // none, so the sheet offers no help for it.
    setHelpAnchor(m_styleSheet, "style-sheet");
    setHelpAnchor(m_popups, "chord-popups");
    auto *layout = new QFormLayout(this);
    layout->addRow(tr("Style Sheet"), m_styleSheet);
    layout->addRow(m_popups);
    layout->addRow(m_chordsAtBottom);
}

void CHTMLPropPage::load()
{
    m_styleSheet->setText(m_options.htmlstylesheet);
    m_popups->setChecked(m_options.htmlchords != 0);
    m_chordsAtBottom->setChecked(m_options.htmlshowchords != 0);
}

void CHTMLPropPage::apply()
{
    m_options.htmlstylesheet = m_styleSheet->text();
    m_options.htmlchords = m_popups->isChecked() ? 1 : 0;
    m_options.htmlshowchords = m_chordsAtBottom->isChecked() ? 1 : 0;
}
