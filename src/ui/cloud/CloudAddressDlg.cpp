/*
 * Asks for a service address and enables OK only while the cleaned text parses as a strict URL
 * with a host, no query and no fragment, and CHttpRequest::isAllowedUrl also accepts it.
 */
#include "ui/cloud/CloudAddressDlg.h"

#include "cloud/HttpRequest.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

bool isServiceAddress(const QString &text)
{
    // In StrictMode, badly formed text makes the URL invalid instead of being corrected.
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() && url.query().isEmpty() && url.fragment().isEmpty()
        && CHttpRequest::isAllowedUrl(text);
}

} // namespace

CCloudAddressDlg::CCloudAddressDlg(const QString &address, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Melvane Cloud"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(tr("Address of the Melvane Cloud service:"), this);
    layout->addWidget(label);
    m_address = new QLineEdit(address, this);
    m_address->setPlaceholderText(QStringLiteral("https://cloud.example.org/melvane/cloud"));
    m_address->setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    label->setBuddy(m_address);
    layout->addWidget(m_address);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttons);
    // Checks the cleaned text that address() returns, so text ending in slashes is judged without
    // them.
    const auto check = [this] { m_buttons->button(QDialogButtonBox::Ok)->setEnabled(isServiceAddress(this->address())); };
    connect(m_address, &QLineEdit::textChanged, this, check);
    // Runs once at the start so that OK is disabled for an empty or unacceptable address.
    check();
}

QString CCloudAddressDlg::address() const
{
    QString text = m_address->text().trimmed();
    // Every trailing slash is removed, so text of only slashes becomes empty.
    while (text.endsWith(u'/'))
        text.chop(1);
    return text;
}
