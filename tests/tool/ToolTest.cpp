#include "support/TestHome.h"

#include <QProcess>

namespace {

struct ToolResult {
    int exitCode;
    QByteArray out;
    QByteArray err;
};

ToolResult runTool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(MELVANE_TOOL), arguments);
    process.waitForFinished(30000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace

using ToolTest = HomeTest;

TEST_F(ToolTest, HelpGoesToStdoutWithSuccess)
{
    const ToolResult result = runTool({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.startsWith("Usage: melvane-tool [GLOBAL OPTIONS] SUBCOMMAND"));
    EXPECT_TRUE(result.out.contains("--settings FILE"));
    EXPECT_TRUE(result.err.isEmpty());
}

TEST_F(ToolTest, UsageErrorsExitOneWithAMessage)
{
    const QList<QStringList> cases = {
        {},
        {"--songdir"},
        {"--bogus", "info"},
        {"no-such-command"},
        {"--notation", "klingon", "info", "x.pro"},
        {"--settings", home.filePath("missing.ini"), "info", "x.pro"},
    };
    for (const QStringList &arguments : cases) {
        const ToolResult result = runTool(arguments);
        EXPECT_EQ(result.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_TRUE(result.err.startsWith("melvane-tool: ")) << result.err.toStdString();
    }
}

TEST_F(ToolTest, WritesNoSettings)
{
    runTool({"--help"});
    runTool({"no-such-command"});
    EXPECT_FALSE(QFile::exists(home.settingsFile()));
}

TEST_F(ToolTest, TransposeAndNashvilleWriteWhereTheyAreTold)
{
    const QByteArray song = "{title: T}\r\n{key: Bb}\r\n[Bb]La [F/A]la\r\n";
    const QString a = home.writeFile("a.pro", song);
    const QString b = home.writeFile("b.pro", "[G] [C]");

    ToolResult result = runTool({"transpose", "--steps", "-1", a});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "{title: T}\r\n{key: A}\r\n[A]La [E/G#]la\r\n");
    EXPECT_EQ(readAll(a), song) << "standard output only";

    result = runTool({"nashville", "--to", a});
    EXPECT_EQ(result.out, "{title: T}\r\n{key: Bb}\r\n[1]La [5/7]la\r\n");

    result = runTool({"transpose", "--steps", "2", "--accidental", "b", "--out", home.filePath("out"), a, b,
                      home.filePath("missing.pro")});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains("missing.pro: No such file or directory"));
    EXPECT_EQ(readAll(home.filePath("out/a.pro")), "{title: T}\r\n{key: C}\r\n[C]La [G/B]la\r\n");
    EXPECT_EQ(readAll(home.filePath("out/b.pro")), "[A] [D]");
    EXPECT_EQ(readAll(a), song);

    result = runTool({"transpose", "--steps", "3", "--in-place", b});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_EQ(readAll(b), "[Bb] [Eb]") << "the key of Bb is written with flats";
}

TEST_F(ToolTest, RewritingSubcommandsRefuseUnclearRequests)
{
    const QString a = home.writeFile("a.pro", "[G]");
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
        const ToolResult result = runTool(arguments);
        EXPECT_EQ(result.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(result.out.isEmpty());
    }
    EXPECT_EQ(readAll(a), "[G]");
}
