#pragma once

#include "ui/options/OptionPage.h"

class QCheckBox;
class QLineEdit;

// The "HTML Export" page: the style sheet the pages name and how chord
// diagrams appear in them.
class CHTMLPropPage : public COptionPage
{
    Q_OBJECT
public:
    CHTMLPropPage(COptions &options, QWidget *parent);

    void apply() override;

    QLineEdit *styleSheet() const { return m_styleSheet; }

protected:
    void load() override;

private:
    QLineEdit *m_styleSheet;
    QCheckBox *m_popups;
    QCheckBox *m_chordsAtBottom;
};
