/*
 * Tests how COptions loads, saves and resets the program's settings in a HomeTest home. A first
 * load with no stored song folder sets firstStart and derives folders from the home. Stored values
 * are read back under type and length rules. save writes only the persistent fields and tells the
 * user through the prompt when writing fails. resetToDefaults restores the look but keeps folders,
 * window place and some preferences. SystemMetrics, the trace file and a file size limit are
 * swapped in where a test needs them.
 */
#include "platform/ProfileStore.h"
#include "platform/SystemMetrics.h"
#include "platform/Trace.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"
#include "support/FileSizeLimit.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFileInfo>

using OptionsTest = HomeTest;

TEST_F(OptionsTest, FirstStartDerivesFoldersAndDefaults)
{
    COptions options;
    // Nothing is stored in the fresh home, so load treats this as a first start: the song folder
    // is only computed, while the chord folder is created at once.
    options.load();
    EXPECT_EQ(options.firstStart, 1);
    EXPECT_EQ(options.sourcedir, home.documents() + "/My Songs");
    EXPECT_FALSE(QFileInfo::exists(options.sourcedir)) << "created by the first save, not here";
    EXPECT_EQ(options.chorddir, home.filePath(".local/share/Ardentis/Melvane"));
    EXPECT_TRUE(QFileInfo(options.chorddir).isDir());
    EXPECT_EQ(options.exportdir, home.documents());
    EXPECT_EQ(options.cx, 700);
    EXPECT_EQ(options.cy, 490);
    EXPECT_EQ(options.x, -1);
    EXPECT_EQ(options.textfont.fontName, "Arial");
    EXPECT_EQ(options.chordfont.fgcolor, 0xFF0000u);
    EXPECT_EQ(options.titlefont.size, 16);
    EXPECT_EQ(options.titlefont.bold, 1);
    EXPECT_EQ(options.editfont.fontName, "Courier New");
    EXPECT_EQ(options.noAutoRefresh, 1);
}

TEST_F(OptionsTest, SyncedSongFolderWinsOnFirstStart)
{
    // An existing folder at this place under home takes precedence over the "My Songs" default in
    // documents.
    QDir().mkpath(home.filePath("Dropbox/Melvane"));
    COptions options;
    options.load();
    EXPECT_EQ(options.firstStart, 1);
    EXPECT_EQ(options.sourcedir, home.filePath("Dropbox/Melvane"));
}

TEST_F(OptionsTest, StoredSongFolderIsNoFirstStart)
{
    // A stored song folder on its own is enough for load to leave firstStart at 0.
    setProfileString("Options", "sourcedir", "/srv/songs");
    COptions options;
    options.load();
    EXPECT_EQ(options.firstStart, 0);
    EXPECT_EQ(options.sourcedir, "/srv/songs");
}

TEST_F(OptionsTest, SaveAndLoadRoundTripEveryKindOfValue)
{
    COptions saved;
    saved.load();
    // Non-ASCII text, a font charset, colours and two column widths cover strings, numbers and
    // array entries in the stored file.
    saved.sourcedir = QString::fromUtf16(u"/songs/Café Lieder");
    saved.chorddir = "/chords";
    saved.maximized = 1;
    saved.x = 10;
    saved.y = 20;
    saved.cx = 1024;
    saved.cy = 768;
    saved.chordoverviewx = 5;
    saved.musicwndposy = 77;
    saved.xsplitter = 300;
    saved.textfont.fontName = QString::fromUtf16(u"DéjàVu Sans");
    saved.textfont.size = 13;
    saved.textfont.italic = 1;
    saved.textfont.charset = 238;
    saved.listfont.bgcolor = 0x123456;
    saved.markedsongcolor = 0xABCDEF;
    saved.cursongpath = "/songs/a.pro";
    saved.cursongtag = "Rock";
    saved.instrument = "Ukulele";
    saved.sorttype = 3;
    saved.printNumChordsPerRow = 12;
    saved.htmlstylesheet = "style.css";
    saved.writeNonUnicode = 1;
    saved.updateurl = "https://updates.example.org/";
    saved.colwidth[0] = 120;
    saved.colwidth[3] = 44;
    saved.save();

    COptions loaded;
    loaded.load();
    EXPECT_EQ(loaded.firstStart, 0);
    // saved came from a first start and loaded from a stored file, so their firstStart values are
    // 1 and 0; the value is copied over before the whole-object comparison.
    loaded.firstStart = saved.firstStart;
    EXPECT_TRUE(loaded == saved);
    EXPECT_EQ(loaded.textfont.fontName, saved.textfont.fontName);
    EXPECT_EQ(loaded.colwidth[3], 44);
    EXPECT_EQ(loaded.updateurl, "https://updates.example.org/");
}

TEST_F(OptionsTest, RuntimeFieldsAreNotStored)
{
    COptions options;
    options.load();
    options.showChords = 0;
    options.editorCaretStart = 99;
    options.save();
    // The file is read as raw bytes so a key's absence can be checked directly; colwidth3=0 shows
    // that a column width never set is still written.
    const QByteArray ini = readAll(home.settingsFile());
    EXPECT_FALSE(ini.contains("showChords"));
    EXPECT_FALSE(ini.contains("editorCaretStart"));
    EXPECT_FALSE(ini.contains("firstStart"));
    EXPECT_TRUE(ini.contains("colwidth3=0"));
}

TEST_F(OptionsTest, ChordOverviewWindowDefaultsToTheChordWindow)
{
    // Only chordx, chordcy and chordoverviewy are stored. The overview window takes the first two
    // from the chord window's keys and keeps its own stored y; its width, with neither width key
    // stored, comes out as 300.
    setProfileInt("Options", "chordx", 100);
    setProfileInt("Options", "chordcy", 222);
    setProfileInt("Options", "chordoverviewy", 7);
    COptions options;
    options.load();
    EXPECT_EQ(options.chordoverviewx, 100);
    EXPECT_EQ(options.chordoverviewcy, 222);
    EXPECT_EQ(options.chordoverviewy, 7);
    EXPECT_EQ(options.chordoverviewcx, 300);
}

TEST_F(OptionsTest, OverlongStoredTextKeepsTheDefault)
{
    // 10000-character values are refused whole, not cut: sourcedir falls back to the derived
    // default and cursongpath to empty.
    setProfileString("Options", "sourcedir", QString(10000, u's'));
    setProfileString("Options", "cursongpath", QString(10000, u'p'));
    COptions options;
    options.load();
    EXPECT_EQ(options.sourcedir, home.documents() + "/My Songs");
    EXPECT_EQ(options.cursongpath, "");
}

TEST_F(OptionsTest, ResetRestoresLookAndKeepsPlaceAndFolders)
{
    COptions options;
    options.load();
    options.sourcedir = "/songs";
    options.cursongpath = "/songs/a.pro";
    options.x = 40;
    options.cx = 900;
    options.instrument = "Mandolin";
    options.showKeyColumn = 0;
    options.writeNonUnicode = 1;
    options.chordDiagramSizePercent = 150;
    options.textfont.fontName = "Times";
    options.titlefont.size = 30;
    options.chordfont.fgcolor = 0x00FF00;
    options.leftmargin = 20;
    options.printNumChordsPerRow = 3;
    options.inlinechords = 1;
    options.autozoom = 1;
    options.sorttype = 2;
    options.colwidth[1] = 50;
    options.updateurl = "https://updates.example.org/";

    // The look (fonts, margins, print layout, inline chords, zoom, sort order, column widths)
    // returns to factory values. Folders, the current song, window place and size, instrument, key
    // column, non-Unicode writing, diagram size and update URL stay as set.
    options.resetToDefaults();

    const COptions factory;
    EXPECT_TRUE(options.textfont == factory.textfont);
    EXPECT_TRUE(options.titlefont == factory.titlefont);
    EXPECT_TRUE(options.chordfont == factory.chordfont);
    EXPECT_EQ(options.leftmargin, 10);
    EXPECT_EQ(options.printNumChordsPerRow, 8);
    EXPECT_EQ(options.inlinechords, 0);
    EXPECT_EQ(options.autozoom, 0);
    EXPECT_EQ(options.sorttype, 0);
    EXPECT_EQ(options.colwidth[1], 0);

    EXPECT_EQ(options.sourcedir, "/songs");
    EXPECT_EQ(options.cursongpath, "/songs/a.pro");
    EXPECT_EQ(options.x, 40);
    EXPECT_EQ(options.cx, 900);
    EXPECT_EQ(options.instrument, "Mandolin");
    EXPECT_EQ(options.showKeyColumn, 0);
    EXPECT_EQ(options.writeNonUnicode, 1);
    EXPECT_EQ(options.chordDiagramSizePercent, 150);
    EXPECT_EQ(options.updateurl, "https://updates.example.org/");
}

namespace {
// Reports a menu bar height of 40, enough for COptions to apply its high-resolution reset; the
// menu font name and size then feed the list font.
class TallMenuMetrics : public SystemMetrics
{
public:
    int menuBarHeight() const override { return 40; }
    QString menuFontName() const override { return "Menu Face"; }
    int menuFontSize() const override { return 11; }
};
} // namespace

TEST_F(OptionsTest, HighResolutionResetEnlargesEditAndListFonts)
{
    QDir().mkpath(home.documents());
    // writetrace turns on the trace file, so the reset's trace line can be checked afterwards.
    setProfileInt(QString(), "writetrace", 1);
    TallMenuMetrics tall;
    SystemMetrics::install(&tall);
    COptions options;
    // The metrics are read while COptions is constructed, so they are uninstalled right after and
    // before tall goes out of scope; normal below is built with the default metrics and keeps size
    // 12.
    SystemMetrics::install(nullptr);

    EXPECT_EQ(options.editfont.size, 24);
    EXPECT_EQ(options.listfont.size, 24);
    EXPECT_EQ(options.listfont.fontName, "Menu Face");
    EXPECT_TRUE(readAll(traceFilePath()).contains("high-res options reset\n"));

    COptions normal;
    EXPECT_EQ(normal.editfont.size, 12);
}

// Settings that could not be written were taken for saved: the user was
// never told, and learnt it only from the settings lost at the next start.
TEST_F(OptionsTest, SaveThatCannotWriteTellsTheUserAndKeepsTheFile)
{
    RecordingUserPrompt prompt;
    COptions options;
    options.load();
    ASSERT_TRUE(options.save());
    const QByteArray old = readAll(home.settingsFile());
    options.cx = 1234;
    options.htmlstylesheet = QString(5000, u's');
    {
        // The limit is 100 bytes above the current file, which the 5000-character stylesheet value
        // cannot fit within; it applies only inside this block.
        FileSizeLimit limit(old.size() + 100);
        EXPECT_FALSE(options.save());
    }
    // A failed save must leave the previous file whole, not truncated or partly rewritten.
    EXPECT_EQ(readAll(home.settingsFile()), old) << old.size() << " " << readAll(home.settingsFile()).size();
    // Exactly one error prompt, and its text starts with the settings file's path.
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_TRUE(prompt.texts[0].startsWith("Can't write file " + home.settingsFile() + ".\n")) << prompt.texts[0].toStdString();
    EXPECT_EQ(prompt.icons[0], UserPrompt::Icon::Error);
    EXPECT_TRUE(options.save()) << "written once there is room";
}
