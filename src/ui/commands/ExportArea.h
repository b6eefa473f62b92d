#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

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

    // Where the export learns the fingerings the user picked for a song's
    // chords (in the all-song-chords window); without it, the first ones.
    using FingeringSteps = std::function<QHash<QString, int>(const CSong *song)>;
    void setFingeringSteps(FingeringSteps steps) { m_fingeringSteps = std::move(steps); }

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
    FingeringSteps m_fingeringSteps;
};
