#pragma once

#include <QDialog>

class QLineEdit;

// "Set Key": asks for a song's key, at most four characters ("C#m7" fits).
class CKeyDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CKeyDialog(const QString &key, QWidget *parent = nullptr);
    QString key() const;
    QLineEdit *keyEdit() const { return m_edit; }

private:
    QLineEdit *m_edit;
};
