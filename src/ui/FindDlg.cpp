#include "ui/FindDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CFindDlg::CFindDlg(QWidget *parent)
    : QDialog(parent)
    , m_text(new QLineEdit(this))
    , m_matchCase(new QCheckBox(tr("Match &case"), this))
{
    setWindowTitle(tr("Find"));
    auto *form = new QFormLayout;
    form->addRow(tr("Fi&nd what:"), m_text);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *next = buttons->addButton(tr("&Find Next"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Close);
    next->setDefault(true);
    next->setEnabled(false);
    // Find Next searches and keeps the dialog; only Close (or Esc) ends it.
    connect(next, &QPushButton::clicked, this, &CFindDlg::findNext);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_text, &QLineEdit::textChanged, next, [next](const QString &t) { next->setEnabled(!t.isEmpty()); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_matchCase);
    layout->addWidget(buttons);
}

QString CFindDlg::text() const
{
    return m_text->text();
}

bool CFindDlg::matchCase() const
{
    return m_matchCase->isChecked();
}

void CFindDlg::setText(const QString &text)
{
    m_text->setText(text);
}

void CFindDlg::setMatchCase(bool on)
{
    m_matchCase->setChecked(on);
}
