/*
 * Starts the built tool as a child process, feeds it the given input, and gathers its exit code,
 * both output streams and standard output parsed as JSON Lines into one ToolOutput.
 */
#include "support/ToolProcess.h"

#include <QJsonDocument>
#include <QProcess>

QList<QByteArray> ToolOutput::lines() const
{
    QList<QByteArray> result = out.split('\n');
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

ToolOutput runTool(const QStringList &arguments, const QByteArray &input)
{
    QProcess tool;
    tool.start(QStringLiteral(MELVANE_TOOL), arguments);
    if (!input.isEmpty())
        tool.write(input);
    tool.closeWriteChannel();
    ToolOutput output;
    // Waits up to two minutes; a tool that runs longer leaves finished false and exitCode -1.
    output.finished = tool.waitForFinished(120000);
    output.exitCode = output.finished && tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    output.out = tool.readAllStandardOutput();
    output.err = tool.readAllStandardError();
    output.objects = jsonLines(output.out);
    return output;
}

QList<QJsonObject> jsonLines(const QByteArray &text)
{
    QList<QJsonObject> objects;
    for (const QByteArray &line : text.split('\n')) {
        // A non-empty line that is not valid JSON still adds an object, an empty one.
        if (!line.isEmpty())
            objects << QJsonDocument::fromJson(line).object();
    }
    return objects;
}
