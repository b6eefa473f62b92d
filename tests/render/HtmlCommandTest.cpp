/*
 * Runs the tool's html command as a separate process on songs written into a test home folder,
 * then checks the files it leaves in an out folder. Songs go into songs/ through song(), and pages
 * are read back through page(). Each test asserts the exit code first, so the checks that follow
 * only read the output of a run that ended as expected. The tests cover page naming, HTML
 * escaping, the index table, transposition, picture files and the exit codes 0, 1 and 2.
 */
#include "support/TestHome.h"
#include "support/ToolProcess.h"

#include <QFileInfo>

namespace {

// Every helper ties its path to the fixture's home folder: songs under songs/, output under out/.
class HtmlCommandTest : public HomeTest
{
protected:
    QString song(const QString &name, const QByteArray &text) const
    {
        // Returns the written file's path, which the tests pass straight to the command line.
        return home.writeFile(QStringLiteral("songs/") + name, text);
    }
    QString out(const QString &name = QString()) const
    {
        // With no name this is the out folder itself, which is what --out receives; with a name it
        // is a file in that folder.
        return home.filePath(QStringLiteral("out/") + name);
    }
    // Decodes as UTF-8 so that titles such as ÄÖ compare as text.
    QString page(const QString &name) const { return QString::fromUtf8(readAll(out(name))); }
};

} // namespace

TEST_F(HtmlCommandTest, SeveralSongsGetPagesOfTheirOwnAndAnIndex)
{
    const QStringList files = {
        song("a.pro", "{title: Rock & Roll}\n{st: <Band>}\n{key: G}\n[G]<script>alert(1)</script>\n"),
        song("b.pro", "{title: Rock & Roll}\n{st: <Band>}\n[C]Again\n"),
        song("c.pro", "{title: ÄÖ}\n[D]Hi\n"),
    };
    // a.pro and b.pro share a title and subtitle, so their pages need distinct names; c.pro's
    // title has only non-ASCII letters.
    const ToolOutput output = runTool(QStringList{"html"} + files + QStringList{"--out", out()});
    ASSERT_EQ(output.exitCode, 0) << output.err.toStdString();

    // Same names are numbered; a name with nothing usable leaves index.html to the index.
    for (const char *name : {"Rock__Roll_-_Band.html", "Rock__Roll_-_Band_2.html", "index_2.html", "G.png"})
        EXPECT_TRUE(QFileInfo::exists(out(name))) << name;
    // The script tag in the lyric must reach the page as escaped text, never as markup.
    EXPECT_TRUE(page("Rock__Roll_-_Band.html").contains("&lt;script&gt;alert(1)&lt;/script&gt;"));

    const QString index = page("index.html");
    // Each row holds a link, the title, the subtitle and the key. Titles and subtitles are
    // escaped, so & becomes &amp; and <Band> becomes &lt;Band&gt;. Only a.pro declares a key, G; b
    // and c show C and D, their first chords.
    EXPECT_TRUE(index.contains("<tr><td><a href=\"Rock__Roll_-_Band.html\">Rock &amp; Roll</a></td>"
                               "<td>&lt;Band&gt;</td><td>G</td></tr>\n"
                               "<tr><td><a href=\"Rock__Roll_-_Band_2.html\">Rock &amp; Roll</a></td>"
                               "<td>&lt;Band&gt;</td><td>C</td></tr>\n"
                               "<tr><td><a href=\"index_2.html\">ÄÖ</a></td><td></td><td>D</td></tr>\n"))
        << index.toStdString();
    EXPECT_TRUE(index.contains("<title>Songs</title>"));
}

TEST_F(HtmlCommandTest, OneSongHasNoIndexAndPicturesCanBeLeftOut)
{
    const QString file = song("Tune.pro", "{title: Tune}\n[G]Hi [C]there\n");
    // --transpose 2 raises G and C by two semitones, to A and D, as the chord cells checked below
    // show.
    ToolOutput output = runTool({"html", file, "--out", out(), "--no-pictures", "--transpose", "2"});
    ASSERT_EQ(output.exitCode, 0) << output.err.toStdString();
    // With a single song no index.html is written, and --no-pictures leaves no picture files, so
    // the page is the only file in out.
    EXPECT_EQ(filesBelow(out()), QStringList{out("Tune.html")});
    EXPECT_TRUE(page("Tune.html").contains("<td class=\"chord\">A</td><td class=\"chord\">D</td>"));
}

TEST_F(HtmlCommandTest, FailuresAreNamedAndTheOtherSongsStillExported)
{
    // A title with no lines is enough for a page to be exported.
    const QString good = song("Good.pro", "{title: Good}\n");
    // The file starts like a PDF, so the command treats it as a PDF song.
    song("Scan.pdf", "%PDF-1.4\n");
    // The missing file comes first, so the good file must still be exported after an earlier
    // failure.
    ToolOutput output = runTool({"html", home.filePath("songs/none.pro"), good, home.filePath("songs/Scan.pdf"),
                                 "--out", out()});
    // Exit code 2 marks files that failed, as opposed to the 1 that the usage errors below give.
    EXPECT_EQ(output.exitCode, 2);
    EXPECT_TRUE(output.err.contains("none.pro: No such file or directory")) << output.err.toStdString();
    EXPECT_TRUE(output.err.contains("Scan.pdf: a PDF song has no text to export"));
    EXPECT_TRUE(QFileInfo::exists(out("Good.html")));
    // An index is still written, even though only one of the three named files was exported.
    EXPECT_TRUE(page("index.html").contains("<a href=\"Good.html\">Good</a>"));

    // A plain file sits where --out points, so the output folder cannot be created.
    home.writeFile("blocked", "a file where the folder should be");
    output = runTool({"html", good, "--out", home.filePath("blocked")});
    EXPECT_EQ(output.exitCode, 2);
    EXPECT_TRUE(output.err.contains("blocked: the folder cannot be made")) << output.err.toStdString();

    const struct {
        QStringList arguments;
        const char *message;
    } usage[] = {
        {{"html", good}, "html needs --out DIR"},
        {{"html", "--out", out()}, "html needs at least one FILE"},
        {{"html", good, "--out", out(), "--pictures"}, "unknown option '--pictures'"},
        {{"html", good, "--out", out(), "--transpose", "x"}, "--transpose takes a number"},
    };
    // Each usage mistake must exit with 1 and print its own message.
    for (const auto &c : usage) {
        output = runTool(c.arguments);
        EXPECT_EQ(output.exitCode, 1) << c.message;
        EXPECT_TRUE(output.err.contains(c.message)) << output.err.toStdString();
    }
}
