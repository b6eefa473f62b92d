#pragma once

#include <QObject>

class CChords;
class CCommandContext;
class CCommandRouter;
class CInstruments;
class CSong;

// Exporting songs for others: Export writes each chosen song as a chords
// over lyrics (".tab") or lyrics only (".txt") file under a name the user
// picks; Export HTML writes the chosen songs as web pages with chord
// pictures into a folder and offers to open a single one.
class CExportArea : public QObject
{
    Q_OBJECT
public:
    // Registers the commands with `router`. The context, its panes and the
    // chord database must outlive the area; `parent` is the window.
    CExportArea(CCommandContext &context, CCommandRouter &router, CInstruments &instruments, CChords &chords,
                QObject *parent);

private:
    void exportSongs();
    // Asks where `song` goes; an empty path when the user cancels.
    QString askExportPath(const CSong &song);
    void exportHtml();
    // Writes the songs into `folder`; returns how many pages were written
    // and, in `lastPage`, the path of the last one.
    int writePages(const QList<CSong *> &songs, const QString &folder, QString *lastPage);

    CCommandContext &m_context;
    CInstruments &m_instruments;
    CChords &m_chords;
};
