/*
 * A two-field prompt for a song's title and subtitle, laid out like the playlist prompt: form
 * rows, with OK and Cancel wired to accept and reject. Each getter and setter reads or writes its
 * own line edit.
 */
#include "ui/NewSongDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

CNewSongDlg::CNewSongDlg(QWidget *parent)
    : QDialog(parent)
    , m_title(new QLineEdit(this))
    , m_subtitle(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("New Song"));
    auto *layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Title:"), m_title);
    layout->addRow(QStringLiteral("Subtitle:"), m_subtitle);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Keeps the dialog at least 360 pixels wide, whatever the form's own size hint.
    setMinimumWidth(360);
}

QString CNewSongDlg::title() const
{
    return m_title->text();
}

QString CNewSongDlg::subtitle() const
{
    return m_subtitle->text();
}

void CNewSongDlg::setTitle(const QString &title)
{
    // Unlike the playlist prompt, preset text is not selected.
    m_title->setText(title);
}

void CNewSongDlg::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
}
