#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

// The modeless search of the main window: a text, a match-case switch and
// "Find Next". The window does the searching; this only asks.
class CFindDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CFindDlg(QWidget *parent = nullptr);

    QString text() const;
    bool matchCase() const;
    void setText(const QString &text);
    void setMatchCase(bool on);

signals:
    void findNext();

private:
    QLineEdit *m_text;
    QCheckBox *m_matchCase;
};
