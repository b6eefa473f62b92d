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
