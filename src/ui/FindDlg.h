#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

// The modeless search of the main window: a text, a match-case switch and
// "Find Next"; for the song editor also a replacement with "Replace" and
// "Replace All". The window does the searching; this only asks.
class CFindDlg : public QDialog
{
    Q_OBJECT
public:
    // `withReplace`: the find-and-replace form.
    explicit CFindDlg(QWidget *parent = nullptr, bool withReplace = false);

    QString text() const;
    QString replacement() const;
    void setReplacement(const QString &text);
    bool matchCase() const;
    void setText(const QString &text);
    void setMatchCase(bool on);

signals:
    void findNext();
    void replace();
    void replaceAll();

private:
    QLineEdit *m_text;
    QLineEdit *m_replacement = nullptr;
    QCheckBox *m_matchCase;
};
