#pragma once

#include <QDialog>

class QLineEdit;

// Asks for a new or imported song's title and subtitle; both start empty
// unless the caller fills them.
class CNewSongDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CNewSongDlg(QWidget *parent = nullptr);

    QString title() const;
    QString subtitle() const;
    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    QLineEdit *titleEdit() const { return m_title; }
    QLineEdit *subtitleEdit() const { return m_subtitle; }

private:
    QLineEdit *m_title;
    QLineEdit *m_subtitle;
};
