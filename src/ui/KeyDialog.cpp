/*
 * Modal dialog that edits a song key in one line edit; OK and Cancel map to accept and reject, and
 * key() returns the trimmed text.
 */
#include "ui/KeyDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

CKeyDialog::CKeyDialog(const QString &key, QWidget *parent)
    : QDialog(parent)
    , m_edit(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Set Key"));
    m_edit->setMaxLength(4);
    m_edit->setText(key);
    // Preselected so typing replaces the old key.
    m_edit->selectAll();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QFormLayout(this);
    layout->addRow(tr("&Key:"), m_edit);
    layout->addRow(buttons);
}

QString CKeyDialog::key() const
{
    return m_edit->text().trimmed();
}
