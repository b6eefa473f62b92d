#pragma once

#include "chords/Chord.h"
#include "formats/TextFile.h"
#include "platform/TextHash.h"

#include <QByteArray>
#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class CChords;
class CHtmlChordPictures;
class CInstruments;
class COptions;
class CSong;
struct HtmlToken;

// What the window shows that the export follows.
struct HtmlExportView {
    int transpose = 0; // the song view's transposition steps
    QChar accidental;  // its accidental choice: 'b', '#' or none
    int dpi = 96;      // the screen's, which sizes the chord pictures
    // How often the user stepped on to the next fingering of a chord name
    // in the chord windows; names not listed take the first fingering.
    QHash<QString, int> fingeringSteps;
};

// Writes one song as one HTML page into a folder, with what the page shows:
// PNG pictures of its chords and copies of its images. Every text of the
// song is escaped, so a song shows as text whatever it holds; the page is
// well-formed whatever the song's sections do. The chord database is the
// current instrument's. Only the first 1000 distinct chord names of a page
// are linked to pictures; the page says so when there are more.
class CHTMLSongWriter
{
public:
    CHTMLSongWriter(const COptions &options, const CInstruments &instruments, CChords &chords, const CSong &song,
                    const QString &outputDir, HtmlExportView view = {});
    virtual ~CHTMLSongWriter();

    // The song's file name without extension, made safe ("index" when
    // nothing is left), with ".html": "Ça va" gives "a_va.html".
    static QString pageNameFor(const CSong &song);
    // Writes under `name` in place of pageNameFor(song), for a caller that
    // puts several pages into one folder.
    void setPageName(const QString &name) { m_pageName = name; }
    // The chord pictures of the folder, shared by the pages written there in
    // one export (not owned; the writer keeps its own without it).
    void setChordPictures(CHtmlChordPictures *pictures) { m_sharedPictures = pictures; }

    // Writes the page (and its style sheet, pictures and images); false when
    // the page could not be written, after string 2 was shown.
    bool write();
    QString getPagePath() const { return m_pagePath; }
    // Why the page could not be written: the system's reason.
    QString errorText() const { return m_error; }

private:
    enum class Section { Chorus, Tab };
    struct Rows;

    void writeBody();
    void flushPage();
    void addToPage(const QByteArray &markup);
    void writeLine(QStringView line);
    void writeNotationLine(QStringView line);
    void convertLine(QStringView line);
    void writeText(const HtmlToken &token, bool chordLine, Rows &rows);
    void addChord(const QString &name, Rows &rows);
    void openSection(Section section);
    void closeSection(Section section);
    void closeAllSections();
    QString transposed(const QString &name) const;
    QString chordHtml(const QString &name, bool asImage);
    QString chordNameHtml(const QString &name) const;
    std::optional<CChord> fingering(const QString &name);
    std::optional<CChord> chosenFingering(const QString &name);
    QString writeChordImage(const QString &name, const CChord &chord);
    QString copyImage(QStringView value) const;
    QString songFolder() const;
    QString chordPicturesParagraph();

    const COptions &m_options;
    const CInstruments &m_instruments;
    CChords &m_chords;
    const CSong &m_song;
    QString m_outputDir;
    HtmlExportView m_view;
    QString m_pageName;
    QString m_pagePath;
    QString m_error;

    QByteArray m_page;   // the markup (UTF-8) not yet handed to the page's file
    CFileReplacement *m_pageFile = nullptr; // null once writing failed
    std::vector<CChord> m_definitions;
    // Each chord name's fingering, looked up once: a search walks the whole
    // chord list, and a song may name a chord thousands of times.
    QHash<QString, std::optional<CChord>> m_fingerings;
    // Each chord name's markup in the chord row, made once for the same reason.
    std::unordered_map<QString, QByteArray, TextHash> m_chordMarkup;
    bool m_chordListChecked = false; // the chord list follows the current instrument
    bool m_chordsUnpictured = false;  // names past the page's bound of pictured chords came
    QStringList m_usedChords; // each chord name of the song once, in the order of first use
    std::unique_ptr<CHtmlChordPictures> m_ownPictures;
    CHtmlChordPictures *m_sharedPictures = nullptr;
    std::vector<Section> m_open;        // sections whose markup is open, innermost last
    bool m_inTab = false;
    bool m_inNotation = false;
    int m_capo = 0;
    bool m_inHighlight = false;
    QString m_highlightColour;
};
