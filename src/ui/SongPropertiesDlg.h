#pragma once

#include <QDialog>

class CSong;
class CSongs;
class QComboBox;
class QLabel;
class QLineEdit;

// Where a song's file lies and when it last changed; OK moves the song into
// the category chosen or typed. Ends Accepted only when the song moved.
class CSongPropertiesDlg : public QDialog
{
    Q_OBJECT
public:
    // The song and the collection (for its categories) must outlive the dialog.
    CSongPropertiesDlg(CSong &song, CSongs &songs, QWidget *parent = nullptr);

    QString filePath() const { return m_filePath; }
    QString lastModified() const { return m_lastModified; }
    QComboBox *categoryCombo() const { return m_category; }

    // A category is one folder directly in the song directory: "" (the top
    // level) or a name without "/", "\" and other than "." and "..".
    static bool isCategoryName(const QString &name);

    void accept() override;

private:
    void explore();

    CSong &m_song;
    QComboBox *m_category;
    QLineEdit *m_pathEdit;
    QLabel *m_modifiedLabel;
    QString m_filePath;
    QString m_lastModified;
};
