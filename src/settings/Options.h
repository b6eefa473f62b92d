#pragma once

#include "settings/FontOptions.h"

#include <QString>

class ProfileStore;

// Every user setting, named after its stored value in the "Options" section
// of the settings store. One instance per run: read once at start, changed
// in memory by the parts that own each setting, written back at the end of
// the run (and after a new song directory or a reset). Fields marked
// "runtime" are never stored. Flags are 0 or 1; colours are 0x00BBGGRR.
class COptions
{
public:
    COptions();
    virtual ~COptions() = default;
    COptions(const COptions &) = default;
    COptions &operator=(const COptions &) = default;

    // Reads every stored value; a missing value keeps its default. Derives
    // the song, chord and export folders first and creates the chord folder
    // when `createFolders` is set (the headless tool writes nothing).
    void load(bool createFolders = true);
    // Writes every stored value. False, after telling the user, when the
    // settings file could not be written; it then keeps its former content.
    bool save() const;
    // Factory values of the fonts and the display, list and print settings;
    // folders, window geometry, current song and export settings stay.
    void resetToDefaults();

    // The five fonts of a song's look (text, chord, tab, comment, highlight)
    // as the one-line JSON document of a font settings file. Colours are
    // written "#bbggrr", the digits of the stored value.
    QString exportFontSettings() const;
    // Reads such a document into the same five fonts. Text that is not a
    // JSON object changes nothing; a missing or malformed section or member
    // keeps the current value of what it would set. Character sets and the
    // other fonts stay as they are.
    void importFontSettings(const QString &json);

    bool operator==(const COptions &other) const = default;

    int firstStart = 0; // runtime
    QString sourcedir;
    QString chorddir;
    int maximized = 0;
    int x = -1;
    int y = -1;
    int cx = 700;
    int cy = 490;
    int chordx = -1;
    int chordy = -1;
    int chordcx = 300;
    int chordcy = 300;
    int chordoverviewx = -1;
    int chordoverviewy = -1;
    int chordoverviewcx = 300;
    int chordoverviewcy = 300;
    int autoscrollwndposx = -1;
    int autoscrollwndposy = -1;
    int musicwndposx = -1;
    int musicwndposy = -1;
    int xsplitter = 255;
    CFontOptions textfont;
    CFontOptions chordfont;
    CFontOptions tabfont;
    CFontOptions commentfont;
    CFontOptions highlightfont;
    CFontOptions titlefont;
    CFontOptions subtitlefont;
    CFontOptions editfont;
    CFontOptions listfont;
    int chordnamesnotation = 0;
    unsigned markedsongcolor = 0;
    int markpersisted = 0;
    int editorCaretStart = 0; // runtime
    int scaleview = 0;
    int scaleeditview = 0;
    int autozoom = 0;
    int chorus = 0;
    QString cursongpath;
    QString cursongcategory;
    QString cursongtag;
    QString curplaylist;
    QString instrument;
    QString curchord;
    QString exportdir;
    int lastexportfilterindex = 0;
    QString currentuser;
    int reversestrings = 0;
    int countsongs = 1;
    int inlinechords = 0;
    int markChordsWithBrackets = 0;
    int showChords = 1; // runtime
    int showLyrics = 1; // runtime
    int centerNarrowSongs = 1;
    int fullIndentLeadingChords = 0;
    int leftAlignedTitle = 0;
    int showTimeColumn = 1;
    int showKeyColumn = 1;
    int ignoreAThe = 0;
    int showChordDiagrams = 0;
    int chordDiagramSizePercent = 100;
    int writeNonUnicode = 0;
    int noAutoRefresh = 1;
    int sorttype = 0;
    int sortreverse = 0;
    int autoscrolltempo = 50;
    int leftmargin = 10;
    int rightmargin = 5;
    int topmargin = 5;
    int bottommargin = 5;
    int printlocalchords = 1;
    int printallchords = 0;
    int printMultiColumns = 0;
    int printAutoZoom = 0;
    int printBlackWhite = 0;
    int printNumChordsPerRow = 8;
    int printchordsAtTop = 0;
    int noscreensaver = 0;
    int numberSongsInPlaylist = 0;
    QString htmlstylesheet;
    int htmlchords = 1;
    int htmlshowchords = 0;
    // The web site that announces new versions, for example "https://example.org/".
    // Empty: updates come with the system's packages. A deployment setting, so
    // a reset keeps it.
    QString updateurl;
    int colwidth[4] = {0, 0, 0, 0}; // title, subtitle, key, time

private:
    void deriveFolderDefaults(bool createFolders);
};
