#pragma once

#include <QString>
#include <QStringList>

#include <json/json.h>

#include <memory>

// JSON Lines output of the tool: compact objects, UTF-8 text.
Json::Value jsonText(const QString &value);
Json::Value jsonTextArray(const QStringList &values);
// One compact line, without the line break.
QString jsonLine(const Json::Value &value);
// A writer of the same compact form, for a caller that writes the parts of
// one long line in turn.
std::unique_ptr<Json::StreamWriter> jsonLineWriter();
