/*
 * Runs the built tool as a user would, each test in a fresh home, and checks exit codes, both
 * output streams and the files left behind. Across these tests 0 means success, and 1 a usage
 * error with empty standard output and a message starting "melvane-tool: ". 2 means a named file
 * could not be read or written while the other files were still handled. Text commands must run
 * without loading QtGui, and drawing commands fail with a message when the melvane-tool-draw
 * program is not beside the tool.
 */
#include "support/TestHome.h"
#include "support/ToolProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

using ToolTest = HomeTest;

TEST_F(ToolTest, HelpGoesToStdoutWithSuccess)
{
    // Help asked for is a success, so it goes to standard output and leaves standard error empty.
    const ToolOutput result = runTool({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.startsWith("Usage: melvane-tool [GLOBAL OPTIONS] SUBCOMMAND"));
    EXPECT_TRUE(result.out.contains("--settings FILE"));
    EXPECT_TRUE(result.err.isEmpty());
}

TEST_F(ToolTest, UsageErrorsExitOneWithAMessage)
{
    // No subcommand, an option without its value, an unknown option or subcommand, an unknown
    // notation, and a settings file that does not exist: all are refused before any song is read.
    const QList<QStringList> cases = {
        {},
        {"--songdir"},
        {"--bogus", "info"},
        {"no-such-command"},
        {"--notation", "klingon", "info", "x.pro"},
        {"--settings", home.filePath("missing.ini"), "info", "x.pro"},
    };
    for (const QStringList &arguments : cases) {
        const ToolOutput result = runTool(arguments);
        EXPECT_EQ(result.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_TRUE(result.err.startsWith("melvane-tool: ")) << result.err.toStdString();
    }
}

TEST_F(ToolTest, WritesNoSettings)
{
    // Neither a successful run nor a refused one may create the settings file that TestHome
    // pointed ProfileStore at.
    runTool({"--help"});
    runTool({"no-such-command"});
    EXPECT_FALSE(QFile::exists(home.settingsFile()));
}

TEST_F(ToolTest, TransposeAndNashvilleWriteWhereTheyAreTold)
{
    const QByteArray song = "{title: T}\r\n{key: Bb}\r\n[Bb]La [F/A]la\r\n";
    const QString a = home.writeFile("a.pro", song);
    const QString b = home.writeFile("b.pro", "[G] [C]");

    // One step down turns Bb into A and F/A into E/G#, with the key line changed too.
    ToolOutput result = runTool({"transpose", "--steps", "-1", a});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "{title: T}\r\n{key: A}\r\n[A]La [E/G#]la\r\n");
    // Without --out or --in-place the result goes to standard output only.
    EXPECT_EQ(readAll(a), song) << "standard output only";

    // In the key of Bb, Bb is 1, F is 5 and A is 7, so F/A becomes 5/7.
    result = runTool({"nashville", "--to", a});
    EXPECT_EQ(result.out, "{title: T}\r\n{key: Bb}\r\n[1]La [5/7]la\r\n");

    // Two steps up with flats into the out folder: Bb→C, F/A→G/B, G→A, C→D. missing.pro makes the
    // code 2 while a.pro and b.pro are still written.
    result = runTool({"transpose", "--steps", "2", "--accidental", "b", "--out", home.filePath("out"), a, b,
                      home.filePath("missing.pro")});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains("missing.pro: No such file or directory"));
    EXPECT_EQ(readAll(home.filePath("out/a.pro")), "{title: T}\r\n{key: C}\r\n[C]La [G/B]la\r\n");
    EXPECT_EQ(readAll(home.filePath("out/b.pro")), "[A] [D]");
    EXPECT_EQ(readAll(a), song);

    // --in-place rewrites b.pro and prints nothing; three steps up turn G into Bb and C into Eb.
    result = runTool({"transpose", "--steps", "3", "--in-place", b});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_EQ(readAll(b), "[Bb] [Eb]") << "the key of Bb is written with flats";
}

// A device named as a song (/dev/zero) made text commands read forever.
TEST_F(ToolTest, DevicesAreRefusedAsSongs)
{
    for (const char *command : {"info", "tab2cho"}) {
        // /dev/zero never ends, so a command that read it would run until runTool's two-minute
        // wait gave up.
        const ToolOutput result = runTool({command, "/dev/zero"});
        EXPECT_EQ(result.exitCode, 2) << command;
        EXPECT_TRUE(result.err.contains("/dev/zero: not a regular file")) << command << ": " << result.err.toStdString();
    }
}

// Rewritten songs used to come out with CR LF whatever the file had.
TEST_F(ToolTest, RewrittenSongsKeepTheirLineBreaks)
{
    const QString lf = home.writeFile("lf.pro", "{key: G}\n[G]La\n");
    const QString crlf = home.writeFile("crlf.pro", "{key: G}\r\n[G]La\r\n");
    // Each rewrite keeps the file's own break: LF stays LF, CR LF stays CR LF, and the txt export
    // of lf.pro uses LF too.
    EXPECT_EQ(runTool({"transpose", "--steps", "2", lf}).out, "{key: A}\n[A]La\n");
    EXPECT_EQ(runTool({"nashville", "--to", crlf}).out, "{key: G}\r\n[1]La\r\n");
    EXPECT_EQ(runTool({"export", "--format", "txt", lf}).out, "\nLa\n");
    ASSERT_EQ(runTool({"transpose", "--steps", "2", "--out", home.filePath("out"), lf, crlf}).exitCode, 0);
    EXPECT_EQ(readAll(home.filePath("out/lf.pro")), "{key: A}\n[A]La\n");
    EXPECT_EQ(readAll(home.filePath("out/crlf.pro")), "{key: A}\r\n[A]La\r\n");
    // The in-place rewrite keeps LF as well.
    ASSERT_EQ(runTool({"nashville", "--to", "--in-place", lf}).exitCode, 0);
    EXPECT_EQ(readAll(lf), "{key: G}\n[1]La\n");
}

TEST_F(ToolTest, RewritingSubcommandsRefuseUnclearRequests)
{
    const QString a = home.writeFile("a.pro", "[G]");
    // No steps, steps that are not a number, an unknown accidental, one file named twice,
    // --in-place with --out, an unknown option, nashville with no direction and with both.
    const QList<QStringList> cases = {
        {"transpose", a},
        {"transpose", "--steps", "x", a},
        {"transpose", "--steps", "1", "--accidental", "h", a},
        {"transpose", "--steps", "1", a, a},
        {"transpose", "--steps", "1", "--in-place", "--out", home.path(), a},
        {"transpose", "--steps", "1", "--bogus", a},
        {"nashville", a},
        {"nashville", "--to", "--from", a},
    };
    for (const QStringList &arguments : cases) {
        const ToolOutput result = runTool(arguments);
        EXPECT_EQ(result.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(result.out.isEmpty());
    }
    // None of the refused runs may touch a.pro.
    EXPECT_EQ(readAll(a), "[G]");
}

TEST_F(ToolTest, ExportAndTab2choPrintOrWriteTheConvertedSong)
{
    const QString song = home.writeFile("a.pro", "{title: T}\r\n[G]Hello [C]World\r\n");
    const QString tab = home.writeFile("b.txt", "[Chorus]\nG     C\nHello World\n");
    const struct {
        QStringList arguments;
        QByteArray out;
    } cases[] = {
        {{"export", "--format", "tab", song}, "T\r\nG     C\r\nHello World\r\n"},
        {{"export", song, "--format", "txt"}, "T\r\nHello World\r\n"},
        {{"export", "--format", "pro", song}, "{title: T}\r\n[G]Hello [C]World\r\n"},
        {{"tab2cho", tab}, "{c:Chorus}\n[G]Hello [C]World\n"},
    };
    for (const auto &c : cases) {
        const ToolOutput result = runTool(c.arguments);
        EXPECT_EQ(result.exitCode, 0) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(result.out, c.out);
        EXPECT_TRUE(result.err.isEmpty());
    }

    // --format decides, whatever the name of the output file says.
    const QString out = home.writeFile("out.pro", "older");
    // "older" in out.pro must be replaced by the tab text; standard output stays empty when --out
    // is given.
    const ToolOutput written = runTool({"export", "--format", "tab", song, "--out", out});
    EXPECT_EQ(written.exitCode, 0);
    EXPECT_TRUE(written.out.isEmpty());
    EXPECT_EQ(readAll(out), "T\r\nG     C\r\nHello World\r\n");
    EXPECT_EQ(readAll(song), "{title: T}\r\n[G]Hello [C]World\r\n");
}

TEST_F(ToolTest, ExportAndTab2choRefuseUnclearRequestsAndNameUnreadableFiles)
{
    const QString song = home.writeFile("a.pro", "[G]La");
    // A missing or unsupported --format, no file or two files, --out without a value, and unknown
    // options: each is a usage error.
    const QList<QStringList> usage = {
        {"export", song},
        {"export", "--format", "html", song},
        {"export", "--format", "tab"},
        {"export", "--format", "tab", song, song},
        {"export", "--format", "tab", song, "--out"},
        {"export", "--format", "tab", "--bogus", song},
        {"tab2cho"},
        {"tab2cho", song, song},
        {"tab2cho", "--bogus"},
    };
    for (const QStringList &arguments : usage) {
        const ToolOutput result = runTool(arguments);
        EXPECT_EQ(result.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(result.out.isEmpty());
    }

    const QString missing = home.filePath("missing.pro");
    const QString badOut = home.filePath("no/folder/out.tab");
    const struct {
        QStringList arguments;
        QString named;
    } unreadable[] = {
        {{"export", "--format", "tab", missing}, missing},
        {{"tab2cho", missing}, missing},
        {{"tab2cho", home.path()}, home.path()},
        {{"export", "--format", "tab", song, "--out", badOut}, badOut},
    };
    for (const auto &c : unreadable) {
        const ToolOutput result = runTool(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.arguments.join(' ').toStdString();
        // The message names the file right after the program's prefix, on a single line.
        EXPECT_TRUE(result.err.startsWith(("melvane-tool: " + c.named + ": ").toUtf8())) << result.err.toStdString();
        EXPECT_EQ(result.err.count('\n'), 1);
    }
    // The failed write leaves no output file behind.
    EXPECT_FALSE(QFile::exists(badOut));
}

// Text commands load no drawing libraries: loading QtGui and the font
// libraries made every text command about three times slower to start.
TEST_F(ToolTest, OnlyTheCommandsThatDrawLoadTheDrawingLibraries)
{
    const QString song = home.writeFile("a.pro", "{title: T}\n[G]La\n");
    // LD_DEBUG=libs makes the glibc dynamic loader report every library it loads on standard
    // error, which the child inherits. It is unset right after so later runs are not traced. The
    // input line is what chord --batch reads.
    const auto librariesLoaded = [](const QStringList &arguments) {
        qputenv("LD_DEBUG", "libs");
        const ToolOutput result = runTool(arguments, "noteIndex\tBb\n");
        qunsetenv("LD_DEBUG");
        EXPECT_EQ(result.exitCode, 0) << arguments.join(' ').toStdString();
        return result.err;
    };
    for (const QStringList &arguments : QList<QStringList>{{"info", song},
                                                           {"transpose", "--steps", "2", song},
                                                           {"nashville", "--to", song},
                                                           {"chord", "--batch"},
                                                           {"--help"}}) {
        const QByteArray loaded = librariesLoaded(arguments);
        // Shows the probe really sees the loader's reports, so a missing libQt6Gui below counts
        // for something.
        EXPECT_TRUE(loaded.contains("libQt6Core")) << "the probe sees the loader's work";
        EXPECT_FALSE(loaded.contains("libQt6Gui")) << arguments.join(' ').toStdString();
    }
    // render is the counter-case: it must load QtGui.
    EXPECT_TRUE(librariesLoaded({"render", song, "--out", home.filePath("a.png")}).contains("libQt6Gui"));
}

TEST_F(ToolTest, CommandsThatDrawKeepTheirHelpOptionsAndExitCodes)
{
    // --help before the subcommand gives the global help, which lists render among the rest.
    ToolOutput result = runTool({"--help", "render"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.contains("\n  info ")) << "the global help lists every subcommand";
    EXPECT_TRUE(result.out.contains("\n  render      draw a song"));

    // A global option before render --help still lets the render help through.
    result = runTool({"--instrument", "Ukulele_C", "render", "--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.startsWith("Usage: melvane-tool [GLOBAL OPTIONS] render FILE")) << result.out.toStdString();

    // Global options before the subcommand reach the program that draws.
    const QString song = home.writeFile("a.pro", "[G]La\n");
    // The unknown notation is refused with 1 before anything is drawn, so a.png is never created.
    result = runTool({"--notation", "klingon", "render", song, "--out", home.filePath("a.png")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("melvane-tool: unknown notation 'klingon'")) << result.err.toStdString();
    EXPECT_FALSE(QFile::exists(home.filePath("a.png")));
}

// A tool without its drawing program beside it must fail the command that
// draws with a message, not report success or crash.
TEST_F(ToolTest, DrawingWithoutTheDrawingProgramFailsWithItsName)
{
    // A lone copy in the home has no melvane-tool-draw beside it.
    const QString tool = home.filePath("melvane-tool");
    ASSERT_TRUE(QFile::copy(QStringLiteral(MELVANE_TOOL), tool));
    const QString song = home.writeFile("a.pro", "[G]La\n");
    QProcess process;
    process.start(tool, {"render", song, "--out", home.filePath("a.png")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 2);
    const QByteArray err = process.readAllStandardError();
    // The canonical path is used so a symbolic link in the temporary folder's path cannot break
    // the match.
    const QString expected = QFileInfo(home.path()).canonicalFilePath() + QStringLiteral("/melvane-tool-draw: ");
    EXPECT_TRUE(err.startsWith("melvane-tool: " + QFile::encodeName(expected)))
        << err.toStdString();
    EXPECT_FALSE(QFile::exists(home.filePath("a.png")));

    // The same lone copy still runs info, which draws nothing.
    process.start(tool, {"info", song});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << "text commands need no drawing program";
}
