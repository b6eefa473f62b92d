/*
 * Builds the find dialog, or with `withReplace` the find-and-replace form, and exposes its fields
 * through getters and setters. Its buttons only emit findNext, replace and replaceAll; the owner
 * reacts to those signals and reads text(), replacement() and matchCase() at that moment.
 */
#include "ui/FindDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CFindDlg::CFindDlg(QWidget *parent, bool withReplace)
    : QDialog(parent)
    , m_text(new QLineEdit(this))
    , m_matchCase(new QCheckBox(tr("Match &case"), this))
{
    setWindowTitle(withReplace ? tr("Replace") : tr("Find"));
    auto *form = new QFormLayout;
    form->addRow(tr("Fi&nd what:"), m_text);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *next = buttons->addButton(tr("&Find Next"), QDialogButtonBox::AcceptRole);
    if (withReplace) {
        // Created only in the replace form; otherwise it stays null, which replacement() and
        // setReplacement() check.
        m_replacement = new QLineEdit(this);
        form->addRow(tr("Re&place with:"), m_replacement);
        QPushButton *one = buttons->addButton(tr("&Replace"), QDialogButtonBox::ActionRole);
        QPushButton *all = buttons->addButton(tr("Replace &All"), QDialogButtonBox::ActionRole);
        connect(one, &QPushButton::clicked, this, &CFindDlg::replace);
        connect(all, &QPushButton::clicked, this, &CFindDlg::replaceAll);
        // Each replace button starts disabled and then follows whether the search text is empty,
        // like Find Next.
        for (QPushButton *button : {one, all}) {
            button->setEnabled(false);
            connect(m_text, &QLineEdit::textChanged, button, [button](const QString &t) { button->setEnabled(!t.isEmpty()); });
        }
    }
    buttons->addButton(QDialogButtonBox::Close);
    next->setDefault(true);
    // Stays disabled until there is search text; setText() with non-empty text also emits
    // textChanged and enables it.
    next->setEnabled(false);
    // Find Next searches and keeps the dialog; only Close (or Esc) ends it.
    connect(next, &QPushButton::clicked, this, &CFindDlg::findNext);
    // Only rejected is connected, so the Close button ends the dialog, while the accepted signal
    // from Find Next does nothing here.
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

QString CFindDlg::replacement() const
{
    // Empty in the find-only form.
    return m_replacement ? m_replacement->text() : QString();
}

void CFindDlg::setReplacement(const QString &text)
{
    if (m_replacement)
        m_replacement->setText(text);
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
