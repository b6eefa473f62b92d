/*
 * Tests the tool's render command by running it as a separate process and inspecting the written
 * files and stderr. The command draws one song as a PNG picture, or one or more songs as a PDF.
 * Small helpers read PDFs as raw bytes: readPdfPages counts page objects and reads the first media
 * box, pdfInfo pulls a string out of the information dictionary, and crossReferencesHold checks
 * the xref offsets. Exit code 0 means success, 1 a usage error, and 2 a file that could not be
 * read, written or drawn within the limits. The last test draws every corpus song in this process
 * through drawSongPicture.
 */
#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "render/SongPicture.h"
#include "settings/Options.h"
#include "song/Song.h"
#include "support/TestHome.h"
#include "support/ToolProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

namespace {

// A short song with a chorus and four chords, used as song()'s default input.
const QByteArray smallSong = "{title: Small}\n{soc}\n[G]Hello [C]world\n{eoc}\n[D]Good[G]bye\n";

class RenderCommandTest : public HomeTest
{
protected:
    // Always writes Small.pro, so each call replaces the song written by an earlier call.
    QString song(const QByteArray &text = smallSong) const { return home.writeFile(QStringLiteral("Small.pro"), text); }
    // Defaults to out.png, the path whose absence the failure tests check.
    QString out(const QString &name = QStringLiteral("out.png")) const { return home.filePath(name); }
};

} // namespace

TEST_F(RenderCommandTest, DrawsTheWholeSongAtTheWidthAsked)
{
    const QString file = song();
    // With defaults only, the picture comes out 1000 pixels wide at 96 dpi.
    ToolOutput output = runTool({"render", file, "--out", out()});
    ASSERT_EQ(output.exitCode, 0) << output.err.toStdString();
    const QImage normal(out());
    EXPECT_EQ(normal.width(), 1000);
    EXPECT_GT(normal.height(), 40);
    // Multiplying dots per metre by 0.0254 gives dots per inch.
    EXPECT_EQ(qRound(normal.dotsPerMeterX() * 0.0254), 96);
    EXPECT_EQ(normal.pixelColor(0, 0), QColor(Qt::white)) << "the text font's background";

    // Twice the resolution: the same layout, twice as many pixels high.
    output = runTool({"render", file, "--out", out(QStringLiteral("fine.png")), "--width", "600", "--dpi", "192",
                      "--diagrams", "--chorus", "shade", "--transpose", "-3"});
    ASSERT_EQ(output.exitCode, 0) << output.err.toStdString();
    const QImage fine(out(QStringLiteral("fine.png")));
    EXPECT_EQ(fine.width(), 600);
    // The picture is taller than the 96 dpi one, even though it is 400 pixels narrower.
    EXPECT_GT(fine.height(), normal.height());

    // --autozoom fits the song into a --width by --height window, so the picture has exactly that
    // size.
    output = runTool({"render", file, "--out", out(QStringLiteral("window.png")), "--width", "320", "--height",
                      "200", "--autozoom"});
    ASSERT_EQ(output.exitCode, 0) << output.err.toStdString();
    EXPECT_EQ(QImage(out(QStringLiteral("window.png"))).size(), QSize(320, 200)) << "the window's size";
}

namespace {

// The pages of a PDF: its page objects, and the size of the first.
struct PdfPages
{
    // The number of /Type /Page objects found in the file.
    int count = 0;
    QSize size; // points
};

PdfPages readPdfPages(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives zero pages and an empty size.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Latin-1 maps each byte to exactly one character, so binary streams cannot upset the text
    // search.
    const QString text = QString::fromLatin1(file.readAll());
    PdfPages pages;
    // The \b after Page keeps the /Type /Pages tree node out of the count, because the s continues
    // the word.
    pages.count = int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))));
    // Only the first MediaBox with origin 0 0 is read; its width and height are in points.
    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*0 0 ([\\d.]+) ([\\d.]+)")).match(text);
    // The values are rounded because sizes such as A4's 595.28 x 841.89 points are fractional.
    pages.size = QSize(qRound(box.captured(1).toDouble()), qRound(box.captured(2).toDouble()));
    return pages;
}

} // namespace

TEST_F(RenderCommandTest, SeveralSongsPrintIntoOnePdfEachFromANewPage)
{
    const QString first = song();
    const QString second = home.writeFile(QStringLiteral("Two.pro"), "{title: Two}\nPage one\n{new_page}\nPage two\n");
    const QString third = home.writeFile(QStringLiteral("Three.pro"), "{title: Three}\n[Am]Last\n");
    const QString pdf = out(QStringLiteral("book.pdf"));
    // Small takes one page, Two takes two because of its new_page, and Three takes one: four pages
    // when every song starts on a fresh page.
    ToolOutput output = runTool({"render", first, second, third, "--out", pdf, "--page-size", "Letter"});
    ASSERT_EQ(output.exitCode, 0) << output.err.toStdString();
    PdfPages pages = readPdfPages(pdf);
    EXPECT_EQ(pages.count, 4);
    // Letter is 8.5 x 11 inches, which is 612 x 792 at 72 points per inch.
    EXPECT_EQ(pages.size, QSize(612, 792));

    // The lower-case a4 is accepted as well.
    output = runTool({"render", third, "--out", pdf, "--page-size", "a4"});
    ASSERT_EQ(output.exitCode, 0) << output.err.toStdString();
    pages = readPdfPages(pdf);
    EXPECT_EQ(pages.count, 1);
    EXPECT_EQ(pages.size, QSize(595, 842));
}

namespace {

// A text string of the PDF's information dictionary ("" when absent).
QString pdfInfo(const QByteArray &pdf, const QByteArray &key)
{
    // Finds the key followed by an opening parenthesis and the two marker bytes of a 16-bit
    // string.
    const qsizetype at = pdf.indexOf("/" + key + " (\xFE\xFF");
    if (at < 0)
        return QString();
    QByteArray bytes;
    // The data starts key.size() + 5 bytes past the slash: the slash, the key, a space, the
    // parenthesis and the two marker bytes. For Title that is 10 bytes on.
    for (qsizetype i = at + key.size() + 5; i < pdf.size() && pdf[i] != ')'; ++i) {
        if (pdf[i] == '\\')
            ++i;
        bytes += pdf[i];
    }
    QString text;
    // Each pair of bytes forms one 16-bit unit, high byte first; an odd last byte is dropped.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(char16_t((uchar(bytes[i]) << 8) | uchar(bytes[i + 1])));
    return text;
}

// Whether every object the cross-reference table lists starts where it says.
bool crossReferencesHold(const QByteArray &pdf)
{
    // Searches from the end, so the last table in the file is the one checked.
    const qsizetype table = pdf.lastIndexOf("\nxref\n");
    if (table < 0)
        return false;
    // Takes the text between the line after xref (6 bytes on) and the trailer keyword, with one
    // entry per line.
    const QList<QByteArray> lines = pdf.mid(table + 6, pdf.indexOf("trailer", table) - table - 6).split('\n');
    int object = 0;
    // The first line is the subsection header and is skipped; the entries after it are numbered
    // from object 0 in order.
    for (const QByteArray &line : lines.mid(1)) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        // Only in-use entries, marked n, are checked, and each must point to a byte where
        // "<number> 0 obj" begins.
        if (fields.size() == 3 && fields[2] == "n"
            && !pdf.mid(fields[0].toLongLong()).startsWith(QByteArray::number(object) + " 0 obj"))
            return false;
        ++object;
    }
    // A table with fewer than two lines after its header counts as a failure.
    return object > 1;
}

} // namespace

TEST_F(RenderCommandTest, ThePdfIsTitledAndAuthoredAfterTheFirstSong)
{
    struct Case {
        QByteArray text;
        QString title;
        QString author;
    };
    // The first case needs parentheses and a backslash escaped in the PDF strings. The second has
    // non-ASCII letters and only a subtitle, which becomes the author. The third has neither
    // artist nor subtitle, so its author stays empty.
    const Case cases[] = {
        {"{title: Hello (World)}\n{artist: Jane \\ Doe}\n[C]Some words\n", "Hello (World)", "Jane \\ Doe"},
        {"{title: Café}\n{subtitle: Zoë Smith}\n[C]Words\n", QStringLiteral("Café"), QStringLiteral("Zoë Smith")},
        {"{title: Nobody}\n[C]Words\n", "Nobody", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        const QString pdf = out(QStringLiteral("song.pdf"));
        // The second song is always Small, so the title and author must come from the first song
        // alone.
        const ToolOutput output = runTool(
            {"render", song(c.text), home.writeFile(QStringLiteral("Second.pro"), smallSong), "--out", pdf});
        ASSERT_EQ(output.exitCode, 0) << output.err.toStdString();
        const QByteArray bytes = readAll(pdf);
        EXPECT_EQ(pdfInfo(bytes, "Title"), c.title);
        EXPECT_EQ(pdfInfo(bytes, "Author"), c.author);
        EXPECT_EQ(pdfInfo(bytes, "Creator"), QStringLiteral("Melvane"));
        // Checked in every case, since escaped and multi-byte strings change the byte positions of
        // the objects after them.
        EXPECT_TRUE(crossReferencesHold(bytes));
    }
}

TEST_F(RenderCommandTest, UnreadableInputAndUnwritableOutputExitTwo)
{
    const QString file = song();
    home.writeFile(QStringLiteral("Scan.pdf"), "%PDF-1.4\n");
    const struct {
        QStringList arguments;
        const char *message;
    } cases[] = {
        {{"render", home.filePath("none.pro"), "--out", out()}, "none.pro: No such file or directory"},
        {{"render", home.path(), "--out", out()}, "Is a directory"},
        {{"render", home.filePath("Scan.pdf"), "--out", out()}, "Scan.pdf: a PDF song has no text to lay out"},
        {{"render", file, "--out", home.filePath("missing/out.png")}, "missing/out.png: "},
    };
    // Each case must exit with 2, name its cause, and leave no out.png behind.
    for (const auto &c : cases) {
        const ToolOutput output = runTool(c.arguments);
        EXPECT_EQ(output.exitCode, 2) << c.message;
        EXPECT_TRUE(output.err.contains(c.message)) << output.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out())) << c.message;
    }
}

TEST_F(RenderCommandTest, UsageErrorsExitOne)
{
    const QString file = song();
    // Each case breaks one rule: the output extension, the page size, the number of FILEs, a
    // numeric option such as --scale from -20 to 20, the --chorus words, --autozoom without
    // --height, or an unknown option.
    const struct {
        QStringList arguments;
        const char *message;
    } cases[] = {
        {{"render", file, "--out", out("song.jpg")}, "must be a .png or .pdf file"},
        {{"render", file, "--out", out("song.pdf"), "--page-size", "A5"}, "--page-size takes A4 or Letter"},
        {{"render", file, "--out", out(), "--page-size", "A4"}, "--page-size takes A4 or Letter, for a .pdf"},
        {{"render", "--out", out("song.pdf")}, "needs a FILE"},
        {{"render", file}, "needs --out"},
        {{"render", "--out", out()}, "takes one FILE"},
        {{"render", file, file, "--out", out()}, "takes one FILE"},
        {{"render", file, "--out", out(), "--width", "0"}, "--width takes a number"},
        {{"render", file, "--out", out(), "--dpi", "many"}, "--dpi takes a number"},
        {{"render", file, "--out", out(), "--scale", "21"}, "--scale takes a number from -20 to 20"},
        {{"render", file, "--out", out(), "--chorus", "stripes"}, "--chorus takes bar, indent or shade"},
        {{"render", file, "--out", out(), "--autozoom"}, "--autozoom needs --height"},
        {{"render", file, "--out", out(), "--colour"}, "unknown option '--colour'"},
    };
    for (const auto &c : cases) {
        const ToolOutput output = runTool(c.arguments);
        EXPECT_EQ(output.exitCode, 1) << c.message;
        EXPECT_TRUE(output.err.contains(c.message)) << output.err.toStdString();
    }
    // No case gets far enough to write out.png.
    EXPECT_FALSE(QFileInfo::exists(out()));
}

// A song of thousands of lines was drawn as one picture without limit
// (20,000 lines: 800 x 548,000 pixels, 3 GB, 17 s), and a song of any size,
// /dev/zero included, was read and laid out: all are refused with the limit
// named, and nothing written.
TEST_F(RenderCommandTest, PicturesAndSongsBeyondTheLimitsAreRefused)
{
    // 2000 lines of one chord over one letter. Laid out at width 800, this would need more than
    // 30000000 / 800 = 37500 rows, which is over the pixel limit.
    QByteArray longSong;
    for (int i = 0; i < 2000; ++i)
        longSong += "[C]x\n";
    const QString file = song(longSong);
    // 600 KiB, or 614400 bytes, which is over the 524288-byte limit on song files.
    const QString huge = home.writeFile(QStringLiteral("Huge.pro"), QByteArray(600 * 1024, 'x'));
    // 8000 x 8000 is 64000000 pixels, which is over the limit even when the song is fitted to a
    // window.
    const struct {
        QStringList arguments;
        const char *message;
    } cases[] = {
        {{"render", file, "--out", out(), "--width", "800"}, "more than the 30000000 pixels a picture may have"},
        {{"render", file, "--out", out(), "--width", "8000", "--height", "8000", "--autozoom"}, "8000 x 8000 pixels"},
        {{"render", huge, "--out", out()}, "render draws songs of up to 524288 bytes"},
        {{"render", "/dev/zero", "--out", out()}, "/dev/zero: not a regular file"},
    };
    for (const auto &c : cases) {
        const ToolOutput output = runTool(c.arguments);
        EXPECT_EQ(output.exitCode, 2) << c.message;
        EXPECT_TRUE(output.err.contains(c.message)) << output.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out())) << c.message;
    }
    // The same song fitted to a window draws.
    const ToolOutput fitted = runTool({"render", file, "--out", out(), "--width", "800", "--height", "600", "--autozoom"});
    EXPECT_EQ(fitted.exitCode, 0) << fitted.err.toStdString();
    EXPECT_EQ(QImage(out()).size(), QSize(800, 600));
}

TEST_F(RenderCommandTest, OtherCommandsStayConsoleOnly)
{
    // No GUI application for them: a platform that cannot start is never touched.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", "no-such-platform");
    const ToolOutput output = runTool({"info", song()});
    // The setting is restored right after the run, so later tests see the value they started with.
    qputenv("QT_QPA_PLATFORM", platform);
    EXPECT_EQ(output.exitCode, 0) << output.err.toStdString();
    EXPECT_EQ(output.objects.size(), 1);
}

// Real files written by others: every one is laid out and drawn, in this
// process through the code the command runs, with diagrams and a narrow
// window so chords, wrapping and columns all get their turn.
TEST_F(RenderCommandTest, EveryCorpusSongDraws)
{
    const QString corpus = QStringLiteral(MELVANE_CORPUS);
    const QStringList files = filesBelow(corpus);
    if (files.isEmpty())
        GTEST_SKIP() << "no corpus at " << corpus.toStdString();

    COptions options;
    options.load(false);
    options.sourcedir = corpus;
    // Chord diagrams are switched on so that they are drawn for every song.
    options.showChordDiagrams = 1;
    // The shipped databases, loaded once as the window loads them.
    CInstruments instruments(options);
    // The instrument data is loaded from the folder that holds the tool binary.
    instruments.load(QFileInfo(QStringLiteral(MELVANE_TOOL)).absolutePath());
    CChords chords(options, instruments);
    QElapsedTimer total;
    total.start();
    int drawn = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        // PDF songs have no text to draw, so they are skipped and do not count toward drawn.
        const CSong song(files.at(i), options);
        if (song.isPdf())
            continue;
        SongPictureSettings settings;
        settings.width = 400;
        settings.height = 300;
        // Every fourth song is fitted to the 400 x 300 window.
        settings.autoZoom = i % 4 == 0;
        // The chorus setting cycles through 0, 1 and 2 from one song to the next.
        options.chorus = int(i % 3);
        QElapsedTimer one;
        one.start();
        const QImage picture = drawSongPicture(options, instruments, chords, song, settings);
        // Each song must draw in under three seconds.
        EXPECT_LT(one.elapsed(), 3000) << files.at(i).toStdString();
        // The width must stay 400 whether the song is zoomed or not.
        EXPECT_EQ(picture.width(), 400) << files.at(i).toStdString();
        ++drawn;
    }
    // More than 800 drawn songs shows that the corpus was really found and read.
    EXPECT_GT(drawn, 800);
    // The total time is printed for information only; no assertion rests on it.
    std::printf("%d songs drawn in %lld ms\n", drawn, static_cast<long long>(total.elapsed()));
}
