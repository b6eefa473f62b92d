#pragma once

#include <QDialog>

class QLineEdit;

// The one-line prompt for a new playlist's name, a new tag and the like.
class CNewPlaylistDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CNewPlaylistDlg(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    // Replaces the "New Playlist" title.
    void setCaption(const QString &caption);
    // Captions the prompt "New Tag".
    void setTagPrompt();
    QLineEdit *edit() const { return m_edit; }

private:
    QLineEdit *m_edit;
};
