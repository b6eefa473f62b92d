/*
 * Checks the HTML song export and the line tokenizer behind it. It covers how each kind of song
 * line turns into markup, the escaping of song text, section nesting, page and picture file names,
 * style sheets, chord pictures and copied images. The fixture loads options, sets the guitar
 * instrument and loads the chord databases. It then writes each song into a temporary song folder
 * and exports it into a separate out folder. exportPage returns the whole written page and
 * exportLines cuts it down to the song division, so most cases compare exact markup strings.
 */
#include "chords/ChordNames.h"
#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "platform/UserPrompt.h"
#include "render/HTMLSongWriter.h"
#include "render/HtmlChordPictures.h"
#include "render/HtmlIndex.h"
#include "render/HtmlLineTokens.h"
#include "render/HtmlPage.h"
#include "settings/Options.h"
#include "song/Song.h"
#include "support/HostileNames.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace {

// Songs in a song folder of a temporary home, exported into another folder,
// with the chord databases built beside the tool.
class HTMLSongWriterTest : public HomeTest
{
protected:
    HTMLSongWriterTest()
    {
        // Loaded first, so the assignments below replace whatever it reads.
        options.load(false);
        options.instrument = QStringLiteral("guitar");
        options.sourcedir = home.filePath(QStringLiteral("songs"));
        QDir().mkpath(options.sourcedir);
        QDir().mkpath(out());
        // Instruments come before chords, which are loaded for the current instrument.
        instruments.load(QFileInfo(QStringLiteral(MELVANE_TOOL)).absolutePath());
        chords.load(instruments.getCurrent());
    }

    QString out() const { return home.filePath(QStringLiteral("out")); }

    // Exports `text` as a song and returns the page (empty when not written).
    QString exportPage(const QByteArray &text, const QString &fileName = QStringLiteral("Song.pro"))
    {
        const QString path = home.writeFile(QStringLiteral("songs/") + fileName, text);
        // Replaced on each call, so the fixture holds only the latest song.
        song = std::make_unique<CSong>(path, options);
        CHTMLSongWriter writer(options, instruments, chords, *song, out(), view);
        // A failed write yields an empty string, and pagePath keeps the previous page's path.
        if (!writer.write())
            return QString();
        pagePath = writer.getPagePath();
        return QString::fromUtf8(readAll(pagePath));
    }

    // What the song's lines became: the page between the song's division
    // and its end.
    QString exportLines(const QByteArray &text)
    {
        const QString page = exportPage(text);
        const QString start = QStringLiteral("<div class=\"song\">");
        const qsizetype from = page.indexOf(start);
        // Both searches start at the page's beginning. A closing tag found before the division
        // counts as no division, and the page is then embedded in the returned text so that a
        // failing comparison shows it.
        const qsizetype to = page.indexOf(QStringLiteral("</div>\n"));
        if (from < 0 || to < from)
            return QStringLiteral("(no song division in: ") + page + u')';
        return page.mid(from + start.size(), to - from - start.size());
    }

    // The expected table for one line: a row of chord cells above a row of lyric cells, with one
    // cell pair per segment.
    static QString chordTable(const QString &chordRow, const QString &lyricsRow)
    {
        return QStringLiteral("\n<table class=\"linewithchord\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\">\n"
                              "<tr class=\"chordline\">")
               + chordRow + QStringLiteral("</tr>\n<tr class=\"lyricsline\">") + lyricsRow
               + QStringLiteral("</tr>\n</table>\n");
    }

    RecordingUserPrompt prompt;
    COptions options;
    CInstruments instruments{options};
    CChords chords{options, instruments};
    HtmlExportView view;
    std::unique_ptr<CSong> song;
    QString pagePath;
};

// The chorus wrapper, a one-cell table opened and closed around the chorus lines.
const QString chorusStart =
    QStringLiteral("<table class=\"chorus\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\"><tr><td>\n");
const QString chorusEnd = QStringLiteral("</td></tr></table>\n");

} // namespace

TEST_F(HTMLSongWriterTest, SongLinesBecomeTheirMarkup)
{
    // With picture links off, chord cells hold the bare name.
    options.htmlchords = 0;
    // Text before the first chord gets an empty chord cell above it, two chords in a row leave an
    // empty lyric cell, and spaces in lyrics become &nbsp;. A highlight splits its line into one
    // span per part, and a # within lyrics drops the rest of the line. Spaces around a comment
    // directive are dropped, and the title and key directives write nothing into the division. A
    // line starting with # becomes an HTML comment.
    const struct {
        const char *line;
        QString html;
    } cases[] = {
        {"\n", "<br>\n"},
        {"# intro", "\n<!-- intro-->\n"},
        {"Hello [C]world",
         chordTable("<td class=\"chord\"></td><td class=\"chord\">C</td>", "<td>Hello&nbsp;</td><td>world</td>")},
        {"[C][G]Hi", chordTable("<td class=\"chord\">C</td><td class=\"chord\">G</td>", "<td></td><td>Hi</td>")},
        {"[C]Amazing [G]grace",
         chordTable("<td class=\"chord\">C</td><td class=\"chord\">G</td>", "<td>Amazing&nbsp;</td><td>grace</td>")},
        {"a {soh}b{eoh} c",
         "<span class=\"lyricsline\">a&nbsp;</span><br>\n"
         "<span class=\"lyricsline\"><span class=\"highlight\">b</span></span><br>\n"
         "<span class=\"lyricsline\">&nbsp;c</span><br>\n"},
        {"{soh #ff0000}x{eoh}",
         "<span class=\"lyricsline\"><span class=\"highlight\" style=\"background-color:#ff0000;\">x</span></span>"
         "<br>\n"},
        {"Take it # easy", "<span class=\"lyricsline\">Take&nbsp;it&nbsp;</span><br>\n"},
        {"{title: Song}", ""},
        {"   {c: Verse 2}  ", "<span class=\"comment\">\nVerse 2</span><br>\n"},
        {"{key: G}", ""},
        {"{soc}", chorusStart + chorusEnd},
        {"{sot}\n  e|--3--|\n{eot}", "<tt>\n&nbsp;&nbsp;e|--3--|<br>\n\n</tt>\n"},
    };
    // Each line follows a title line, which writes nothing into the division itself.
    for (const auto &c : cases)
        EXPECT_EQ(exportLines(QByteArray("{title: Song}\n") + c.line).toStdString(), c.html.toStdString()) << c.line;
}

// Guards against song text changing what the page does: markup or a script
// in lyrics, titles, comments or remarks ran when the page was opened.
TEST_F(HTMLSongWriterTest, SongTextIsEscapedEverywhere)
{
    options.htmlchords = 0;
    // Special characters become entities in lyrics, comments and chord cells alike: &, <, >,
    // double quote and apostrophe.
    const struct {
        const char *line;
        QString html;
    } cases[] = {
        {"Rock & roll", "<span class=\"lyricsline\">Rock&nbsp;&amp;&nbsp;roll</span><br>\n"},
        {"<script>alert(\"x\")</script>",
         "<span class=\"lyricsline\">&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;</span><br>\n"},
        {"{c: <b onclick='x'>Hi</b>}",
         "<span class=\"comment\">\n&lt;b onclick=&#39;x&#39;&gt;Hi&lt;/b&gt;</span><br>\n"},
        {"[<i>]x", chordTable("<td class=\"chord\">&lt;i&gt;</td>", "<td>x</td>")},
        // A remark cannot end its comment early, nor hold a double dash.
        {"# --><script>x</script>", "\n<!-- - -&gt;&lt;script&gt;x&lt;/script&gt;-->\n"},
        {"#-", "\n<!--- -->\n"},
        // A highlight colour is a colour or nothing: no way out of the style.
        {"{soh #f00\" onmouseover=\"alert(1)}x{eoh}",
         "<span class=\"lyricsline\"><span class=\"highlight\">x</span></span><br>\n"},
        // Control characters a page may not hold are dropped.
        {"a\x01\x0b" "b", "<span class=\"lyricsline\">ab</span><br>\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(exportLines(QByteArray("{title: Song}\n") + c.line).toStdString(), c.html.toStdString()) << c.line;

    // Title and subtitle are escaped both in the head's title and in the headings, and @STYLE@
    // stays literal text.
    const QString page = exportPage("{title: <script>x</script> & @STYLE@}\n{st: \"Q\"}\n");
    EXPECT_TRUE(page.contains("<title>&lt;script&gt;x&lt;/script&gt; &amp; @STYLE@</title>")) << page.toStdString();
    EXPECT_TRUE(page.contains("<h1>&lt;script&gt;x&lt;/script&gt; &amp; @STYLE@</h1><h2>&quot;Q&quot;</h2>"));
    EXPECT_FALSE(page.contains("<script>"));
}

// Whatever a song's title, chords, comments and image names hold, its page
// and what the page refers to land directly in the export folder under plain
// names, and nothing of the song's text reaches the page as markup.
TEST_F(HTMLSongWriterTest, HostileSongsMakePlainPagesInTheExportFolder)
{
    home.writeFile("songs/photo.png", "PNG bytes");
    // Finds any character below 0x20 other than newline, carriage return and tab, or DEL, 0x7f.
    const auto holdsControlCharacters = [](const QString &page) {
        return std::any_of(page.cbegin(), page.cend(), [](QChar c) {
            return (c.unicode() < 0x20 && c != u'\n' && c != u'\r' && c != u'\t') || c.unicode() == 0x7f;
        });
    };
    QList<HtmlIndexEntry> index;
    for (const HostileName &hostile : hostileNames()) {
        const QByteArray &name = hostile.bytes;
        // Each hostile name fills the title, subtitle, comment, chord, lyric and two image
        // sources, one of them as a folder in front of an existing image.
        const QString page = exportPage("{title: " + name + "}\n{st: " + name + "}\n{c: " + name + "}\n[" + name + "]"
                                        + name + "\n{image: src=\"" + name + "\"}\n{image: src=\"" + name
                                        + "/photo.png\"}\n");
        ASSERT_FALSE(page.isEmpty()) << hostile.label;
        EXPECT_TRUE(liesDirectlyIn(pagePath, out())) << hostile.label << qPrintable(pagePath);
        EXPECT_FALSE(page.contains(QLatin1String("<script"))) << hostile.label;
        EXPECT_FALSE(holdsControlCharacters(page)) << hostile.label;
        // The index entry repeats the name's text three times beside the page's file name.
        index.append({hostile.text(), hostile.text(), hostile.text(), QFileInfo(pagePath).fileName()});
    }
    // Every file the exports wrote, pictures and copied images included, must lie directly in the
    // export folder.
    for (const QString &file : filesBelow(out()))
        EXPECT_TRUE(liesDirectlyIn(file, out())) << qPrintable(file);

    QString error;
    // The index built from all those entries must escape them as well.
    ASSERT_TRUE(writeHtmlIndex(options, out(), index, &error)) << qPrintable(error);
    const QString indexPage = QString::fromUtf8(readAll(out() + "/index.html"));
    EXPECT_FALSE(indexPage.contains(QLatin1String("<script")));
    EXPECT_FALSE(holdsControlCharacters(indexPage));
}

TEST_F(HTMLSongWriterTest, SectionsNestWhateverOrderTheSongGivesThem)
{
    const QString tabStart = QStringLiteral("<tt>\n");
    const QString tabEnd = QStringLiteral("\n</tt>\n");
    const QString x = QStringLiteral("<span class=\"lyricsline\">x</span><br>\n");
    const struct {
        const char *lines;
        QString html;
    } cases[] = {
        {"{soc}\nx\n{eoc}", chorusStart + x + chorusEnd},
        // An end without a start writes nothing; a start without an end is closed.
        {"{eoc}\n{eot}\nx", x},
        {"{soc}\nx", chorusStart + x + chorusEnd},
        // A chorus that ends inside its tab section: the tab goes on after it.
        {"{soc}\n{sot}\n{eoc}\nx\n{eot}", chorusStart + tabStart + tabEnd + chorusEnd + tabStart + "x<br>\n" + tabEnd},
        // A section on a line with chords goes before the line's table.
        {"[C]x{soc}", chorusStart + chordTable("<td class=\"chord\">C</td>", "<td>x</td>") + chorusEnd},
        // An ABC block is music as written: its [D3B3] and [G,D] are no chords.
        {"{start_of_abc}\nK:G\n[D3B3] [G,D]|\n{end_of_abc}\nx",
         tabStart + "K:G<br>\n[D3B3]&nbsp;[G,D]|<br>\n" + tabEnd + x},
    };
    // Set once for every case, so chord cells in the expected markup hold plain names.
    options.htmlchords = 0;
    for (const auto &c : cases)
        EXPECT_EQ(exportLines(c.lines).toStdString(), c.html.toStdString()) << c.lines;
}

TEST_F(HTMLSongWriterTest, HeadTitleAndPageName)
{
    const QString page = exportPage("{title: Ça va}\n{soc}\nLa la\n{eoc}\n");
    // Letters outside ASCII are dropped and spaces become underscores, so "Ça va" becomes a_va.
    EXPECT_EQ(QFileInfo(pagePath).fileName(), "a_va.html");
    // Head lines end in carriage return and line feed, while body lines end in line feed alone.
    EXPECT_TRUE(page.startsWith("<!DOCTYPE html>\n<html>\r\n<head>\r\n<!-- Generated with Ardentis Melvane "));
    EXPECT_TRUE(page.contains("<meta http-equiv=\"Content-Type\" content=\"text/html;charset=utf-8\">\r\n"));
    EXPECT_TRUE(page.contains("<meta name=\"generator\" content=\"Melvane "));
    EXPECT_TRUE(page.contains("<title>Ça va</title>\r\n<style type=\"text/css\">\r\n.chord {\r\n"
                              "\tfont:bold 70% sans-serif;\r\n"));
    EXPECT_TRUE(page.contains("</style>\r\n</head>\n<body><h1>Ça va</h1><h2></h2>"));
    EXPECT_TRUE(page.endsWith("</div>\n\n</body>\n</html>"));
    EXPECT_EQ(page.count("Ça va"), 2) << "the title only in the head's title and in h1";

    const struct {
        const char *text;
        const char *page;
    } names[] = {
        {"{title: Amazing Grace}\n{st: Traditional}", "Amazing_Grace_-_Traditional.html"},
        {"{title: Mr. Bojangles}", "Mr._Bojangles.html"},
        {"{title: Ökö}", "k.html"},
        {"{title: ÄÖÜ}", "index.html"},
    };
    // A subtitle joins the title with _-_, and dots stay. A title with nothing left once its
    // non-ASCII letters are dropped falls back to index.html.
    for (const auto &c : names) {
        CSong named(options);
        named.setText(QString::fromUtf8(c.text));
        EXPECT_EQ(CHTMLSongWriter::pageNameFor(named), c.page) << c.text;
    }
    // A title of a thousand characters still makes a file name.
    CSong longTitle(options);
    longTitle.setText(QStringLiteral("{title: %1}").arg(QString(1000, u'x')));
    // 255 characters is the usual limit for a single file name.
    EXPECT_LE(CHTMLSongWriter::pageNameFor(longTitle).size(), 255);
}

TEST_F(HTMLSongWriterTest, AStyleSheetSettingLinksTheFileAndCreatesItOnce)
{
    // With a style sheet named, the page links to it instead of holding a style element, and the
    // missing file is created with the default rules.
    options.htmlstylesheet = QStringLiteral("band.css");
    const QString page = exportPage("{title: Tune}\n");
    EXPECT_TRUE(page.contains("<link rel=\"stylesheet\" type=\"text/css\" href=\"band.css\">\r\n"));
    EXPECT_FALSE(page.contains("<style"));
    EXPECT_TRUE(readAll(out() + "/band.css").startsWith(".chord {\r\n"));

    // A sheet already in the export folder is left untouched by the next export.
    home.writeFile("out/band.css", "body { color: red }\n");
    exportPage("{title: Tune}\n");
    EXPECT_EQ(readAll(out() + "/band.css"), "body { color: red }\n") << "the user's own sheet stays";
    EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(HTMLSongWriterTest, AnUnwritablePageIsReportedAndNotCounted)
{
    const QString path = home.writeFile("songs/Tune.pro", "{title: Tune}\n");
    const CSong tune(path, options);
    // The export folder does not exist, so writing the page fails.
    CHTMLSongWriter writer(options, instruments, chords, tune, home.filePath("missing/folder"));
    EXPECT_FALSE(writer.write());
    ASSERT_EQ(prompt.texts.size(), 1);
    // The message names the page path, and its last line is the writer's own error text.
    EXPECT_TRUE(prompt.texts[0].startsWith("Can't write file " + home.filePath("missing/folder/Tune.html") + ".\n"));
    EXPECT_EQ(prompt.icons[0], UserPrompt::Icon::Error);
    EXPECT_TRUE(prompt.texts[0].endsWith("\n" + writer.errorText()));
    EXPECT_FALSE(writer.errorText().isEmpty());
}

TEST_F(HTMLSongWriterTest, ChordsLinkTheirPictures)
{
    ASSERT_TRUE(chords.findFirst("G")) << "the guitar database has G";
    // A chord the database knows links to its picture, which is named after the chord and opens in
    // a named window.
    EXPECT_TRUE(exportLines("[G]Hi [Xyz9]there").contains(
        "<td class=\"chord\"><a class=\"chordlink\" href=\"G.png\" target=\"Melvane Chords\">G</a></td>"
        "<td class=\"chord\">Xyz9</td>"))
        << "a chord the database does not know is its name alone";
    const QImage picture(out() + "/G.png");
    ASSERT_FALSE(picture.isNull());
    // The picture is a real drawing: more than 30 pixels wide, more than half as high as wide, and
    // white in its corner.
    EXPECT_GT(picture.width(), 30);
    EXPECT_GT(picture.height(), picture.width() / 2);
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_FALSE(QFileInfo::exists(out() + "/Xyz9.png"));

    // Latin notation changes the shown name but not the picture's file name, and with links off
    // only the name remains.
    options.chordnamesnotation = LatinNotation;
    EXPECT_TRUE(exportLines("[G]Hi").contains("href=\"G.png\" target=\"Melvane Chords\">SOL</a>"));
    options.htmlchords = 0;
    EXPECT_TRUE(exportLines("[G]Hi").contains("<td class=\"chord\">SOL</td>"));
}

// Guards against chords sharing a picture: D# and D, or F#m and Fm, had one
// file name, so the page showed the same diagram for both.
TEST_F(HTMLSongWriterTest, EveryChordNameHasAPictureOfItsOwn)
{
    const QString lines = exportLines("[D]a [D#]b [Fm]c [F#m]d");
    // The sharp sign becomes _23 in the file name, so D# and D no longer share D.png.
    for (const char *file : {"D.png", "D_23.png", "Fm.png", "F_23m.png"}) {
        EXPECT_TRUE(lines.contains(QStringLiteral("href=\"%1\"").arg(file))) << file;
        EXPECT_TRUE(QFileInfo::exists(out() + u'/' + file)) << file;
    }
    EXPECT_NE(QImage(out() + "/D.png"), QImage(out() + "/D_23.png"));
    EXPECT_NE(QImage(out() + "/Fm.png"), QImage(out() + "/F_23m.png"));

    const struct {
        const char *name;
        const char *file;
    } names[] = {
        {"G", "G.png"}, {"Bb", "Bb.png"}, {"C#", "C_23.png"}, {"C/G", "C_2FG.png"},
        {"A_23", "A_5F23.png"}, {"C maj", "C_20maj.png"}, {"Fé", "F_C3_A9.png"},
    };
    for (const auto &c : names)
        EXPECT_EQ(chordPictureFileName(QString::fromUtf8(c.name)), c.file) << c.name;
    // Ninety-nine # signs would need 297 characters. The name is held to 255 bytes and still
    // differs from the name one sign shorter.
    const QString longName(99, u'#');
    EXPECT_LE(chordPictureFileName(longName).toUtf8().size(), 255);
    EXPECT_NE(chordPictureFileName(longName), chordPictureFileName(longName.chopped(1)));
}

TEST_F(HTMLSongWriterTest, TheSongsOwnDefinitionComesFirst)
{
    // The song's G is played high on the neck; the database's is not.
    exportLines("{define: G base-fret 3 frets 1 3 3 2 1 1}\n[G]Hi");
    const QImage own(out() + "/G.png");
    // The export folder is emptied so that the next G.png comes from the database alone.
    QDir(out()).removeRecursively();
    QDir().mkpath(out());
    exportLines("[G]Hi");
    const QImage database(out() + "/G.png");
    ASSERT_FALSE(own.isNull());
    ASSERT_FALSE(database.isNull());
    EXPECT_NE(own, database);

    // The chord windows' choice: one step on is the second fingering.
    view.fingeringSteps.insert("G", 1);
    exportLines("[G]Hi");
    EXPECT_NE(QImage(out() + "/G.png"), database);
}

// Guards against songs exported together sharing a picture: a song's own G
// and the database's G had one file, and one page showed the other's.
TEST_F(HTMLSongWriterTest, SongsOfOneExportKeepTheirOwnFingerings)
{
    // One picture collection is shared by all three writers, as in one export of several songs.
    CHtmlChordPictures pictures;
    const auto exportWith = [&](const QString &name, const QByteArray &text) {
        const CSong tune(home.writeFile("songs/" + name, text), options);
        CHTMLSongWriter writer(options, instruments, chords, tune, out());
        writer.setChordPictures(&pictures);
        EXPECT_TRUE(writer.write());
        return QString::fromUtf8(readAll(writer.getPagePath()));
    };
    const QString database = exportWith("One.pro", "{title: One}\n[G]a [C]b\n");
    const QString own = exportWith("Two.pro", "{title: Two}\n{define: G base-fret 3 frets 1 3 3 2 1 1}\n[G]a [C]b\n");
    const QString again = exportWith("Three.pro", "{title: Three}\n[G]a\n");
    EXPECT_TRUE(database.contains("href=\"G.png\""));
    // The song's own G cannot reuse G.png, so it gets G~2.png. C, drawn alike in both songs, keeps
    // C.png, and a later song using the database G returns to G.png.
    EXPECT_TRUE(own.contains("href=\"G~2.png\""));
    EXPECT_TRUE(own.contains("href=\"C.png\"")) << "the same picture serves both pages";
    EXPECT_TRUE(again.contains("href=\"G.png\""));
    EXPECT_NE(QImage(out() + "/G.png"), QImage(out() + "/G~2.png"));
}

TEST_F(HTMLSongWriterTest, ChordsFollowTheViewsTranspositionLessTheCapo)
{
    options.htmlchords = 0;
    const struct {
        int transpose;
        QChar accidental;
        const char *capo;
        const char *chord;
    } cases[] = {
        {0, QChar(), "", "C"},
        {2, QChar(), "", "D"},
        {2, QChar(), "{capo: 2}\n", "C"}, // as it stands in the song
        {1, u'b', "", "Db"},
        {0, u'#', "", "C"},
        {-1, QChar(), "{capo: 1}\n", "A#"},
    };
    // The chord moves by the view's transposition less the capo: 2 with capo 2 leaves C, and -1
    // with capo 1 moves two steps down to A#. The view's accidental picks the spelling of a
    // transposed chord, Db rather than C#.
    for (const auto &c : cases) {
        view.transpose = c.transpose;
        view.accidental = c.accidental;
        EXPECT_TRUE(exportLines(QByteArray(c.capo) + "[C]Hi").contains(
            QStringLiteral("<td class=\"chord\">%1</td>").arg(c.chord)))
            << c.transpose << " " << c.capo;
    }
}

TEST_F(HTMLSongWriterTest, ChordsOffLeaveAnEmptyChordRow)
{
    // Chords hidden by the showChords option leave their cells empty, and no picture is written
    // even with htmlshowchords on.
    options.showChords = 0;
    options.htmlshowchords = 1;
    const QString page = exportPage("[G]Hi");
    EXPECT_TRUE(page.contains(chordTable("<td class=\"chord\"></td>", "<td>Hi</td>")));
    EXPECT_FALSE(page.contains("<p>")) << "no pictures paragraph without chords";
    EXPECT_FALSE(QFileInfo::exists(out() + "/G.png"));
}

TEST_F(HTMLSongWriterTest, ThePicturesParagraphListsEachKnownChordOnce)
{
    options.htmlchords = 0;
    options.htmlshowchords = 1;
    // The paragraph lists chords in order of first use, once each, and leaves out Xyz9, which the
    // database does not know.
    const QString page = exportPage("[G]a [C]b [Xyz9]c\n[G]d");
    EXPECT_TRUE(page.contains("</div>\n<p>\n<img src=\"G.png\" width=\"100\">&nbsp;"
                              "<img src=\"C.png\" width=\"100\">&nbsp;</p>\n\n</body>"))
        << page.toStdString();
}

TEST_F(HTMLSongWriterTest, ChordsPastAThousandNamesShowByNameAndThePageSaysSo)
{
    options.htmlshowchords = 1;
    QByteArray text;
    // X1 to X1000 are a thousand distinct names, so G is the 1,001st, and the repeated X1 is no
    // new name.
    for (int i = 1; i <= 1000; ++i)
        text += "[X" + QByteArray::number(i) + "]a ";
    const QString page = exportPage(text + "[G]b [X1]c");
    EXPECT_TRUE(page.contains("<td class=\"chord\">G</td><td class=\"chord\">X1</td>")) << "G is the 1001st name";
    // Past the bound a chord is shown by name and no picture file is written for it.
    EXPECT_FALSE(QFileInfo::exists(out() + "/G.png"));
    EXPECT_TRUE(page.contains("<p>Only the first 1000 chord names of the song have pictures; "
                              "the others are shown by name.</p>"));
    EXPECT_FALSE(exportPage("[G]a").contains("Only the first")) << "a page within the bound says nothing";
}

// Guards against an image directive reading or writing outside the song
// and export folders, and against an export into the song folder losing the
// song's own image.
TEST_F(HTMLSongWriterTest, ImagesAreCopiedByTheirFileNameOnly)
{
    home.writeFile("songs/photo.png", "PNG bytes");
    home.writeFile("secret.txt", "not for the page");
    // Only the last part of each source is kept, whatever the slashes, and the width attribute is
    // dropped. A source of ".." and the form without src write no image.
    const QString lines = exportLines("{title: Song}\n"
                                      "{image: src=\"photo.png\"}\n"
                                      "{image: src=\"/elsewhere/deep/photo.png\" width=10}\n"
                                      "{image: src=\"../secret.txt\"}\n"
                                      "{image: src=\"..\"}\n"
                                      "{image: src=\"..\\\\..\\\\x.png\"}\n"
                                      "{image: photo.png}\n");
    EXPECT_EQ(lines.toStdString(), "<img src=\"photo.png\"><br clear=\"all\">\n"
                                   "<img src=\"photo.png\"><br clear=\"all\">\n"
                                   "<img src=\"secret.txt\"><br clear=\"all\">\n"
                                   "<img src=\"x.png\"><br clear=\"all\">\n");
    // Only photo.png exists in the song folder, so it alone is copied. secret.txt, reached through
    // "..", is named on the page but not copied.
    EXPECT_EQ(readAll(out() + "/photo.png"), "PNG bytes");
    EXPECT_FALSE(QFileInfo::exists(out() + "/secret.txt")) << "only files of the song's folder are copied";
    EXPECT_EQ(filesBelow(out()).join(u' ').toStdString(), (out() + "/Song.html " + out() + "/photo.png").toStdString());

    const QString path = home.writeFile("songs/Own.pro", "{title: Own}\n{image: src=\"photo.png\"}\n");
    const CSong own(path, options);
    // Exporting into the song folder itself leaves the song's image with its bytes.
    CHTMLSongWriter writer(options, instruments, chords, own, options.sourcedir);
    ASSERT_TRUE(writer.write());
    EXPECT_EQ(readAll(options.sourcedir + "/photo.png"), "PNG bytes");
}

TEST(HtmlLineTokens, SplitsALineAsTheExportReadsIt)
{
    // Formats each token as type:text followed by any highlight colour, with tokens joined by |.
    const auto tokens = [](const QString &line) {
        QStringList list;
        CHtmlLineTokens tokens(line);
        while (const auto token = tokens.next())
            list << QStringLiteral("%1:%2%3").arg(token->type).arg(token->text, token->highlightColour);
        return list.join(u'|').toStdString();
    };
    EXPECT_EQ(tokens("{soh #ff0000}"), "11:#ff0000");
    // Directive names match without regard to case, and a colour may follow soh without a space.
    EXPECT_EQ(tokens("{soh#00f}{SOH}{eoh}"), "11:#00f|11:|12:");
    EXPECT_EQ(tokens("{c: Verse 2}"), "6:Verse 2");
    // A bracket inside a comment ends the comment's text and begins a chord.
    EXPECT_EQ(tokens("{c: Chorus [x2]}"), "6:Chorus |3:x2|2:");
    EXPECT_EQ(tokens("{Title:Song}{st: Sub}{image: a}{title}{}"), "0:Song|1:Sub|8:a|7:|7:");
    EXPECT_EQ(tokens("{start_of_chorus}{EOB}{sot}{end_of_tab}"), "4:|5:|9:|10:");
    // A # in lyrics drops the rest of the line, and a line starting with # yields no tokens.
    EXPECT_EQ(tokens("[C#m7]x # y"), "3:C#m7|2:x ");
    EXPECT_EQ(tokens("{x-foo: a # b}c"), "7:a # bc");
    // A stray ] stays in the lyrics while a stray } is dropped, and a lone [ gives one empty
    // token.
    EXPECT_EQ(tokens("a]b}c"), "2:a]bc");
    EXPECT_EQ(tokens("["), "2:");
    EXPECT_EQ(tokens("#[C]"), "");
    // The 150-character chord gives one token cut to 99 characters, the 2 extra characters being
    // its one-digit type and the colon.
    EXPECT_EQ(tokens("[" + QString(150, u'A') + "]").size(), size_t(2 + 99));
}
