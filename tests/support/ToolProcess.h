#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>

// One run of the built melvane-tool, as a user runs it.
struct ToolOutput {
    bool finished = false;
    int exitCode = -1; // -1 when the tool crashed or did not finish
    QByteArray out;
    QByteArray err;
    QList<QJsonObject> objects; // standard output read as JSON Lines

    // Standard output by lines, without the empty one after the last break.
    QList<QByteArray> lines() const;
};

ToolOutput runTool(const QStringList &arguments, const QByteArray &input = {});

// The objects of a JSON Lines text (empty lines skipped).
QList<QJsonObject> jsonLines(const QByteArray &text);
