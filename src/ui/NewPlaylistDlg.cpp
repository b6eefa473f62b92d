/*
 * A one-line name prompt: a form row with an edit, and OK and Cancel wired to accept and reject.
 * Callers preset the text, may retitle the dialog, and read text() after it closes.
 */
#include "ui/NewPlaylistDlg.h"

#include "platform/StringTable.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {
// Id passed to loadString for the tag caption.
const int stringNewTag = 32856;
}

CNewPlaylistDlg::CNewPlaylistDlg(QWidget *parent)
    : QDialog(parent)
    , m_edit(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("New Playlist"));
    auto *layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Title:"), m_edit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString CNewPlaylistDlg::text() const
{
    return m_edit->text();
}

void CNewPlaylistDlg::setText(const QString &text)
{
    m_edit->setText(text);
    // With the whole preset selected, the first keystroke replaces it.
    m_edit->selectAll();
}

void CNewPlaylistDlg::setCaption(const QString &caption)
{
    // An empty caption keeps the current title.
    if (!caption.isEmpty())
        setWindowTitle(caption);
}

void CNewPlaylistDlg::setTagPrompt()
{
    setWindowTitle(loadString(stringNewTag));
}
