#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLineEdit;

// Asks for the address of the Melvane Cloud service to use, any server that
// speaks its API, the user's own included. OK needs an address the cloud
// client may reach: https anywhere, plain http only on this machine.
class CCloudAddressDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CCloudAddressDlg(const QString &address, QWidget *parent = nullptr);

    // The address as entered, without trailing slashes.
    QString address() const;

private:
    QLineEdit *m_address = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};
