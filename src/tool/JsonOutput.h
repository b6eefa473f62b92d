#pragma once

#include <QString>
#include <QStringList>

#include <json/json.h>

// JSON Lines output of the tool: compact objects, UTF-8 text.
Json::Value jsonText(const QString &value);
Json::Value jsonTextArray(const QStringList &values);
// One compact line, without the line break.
QString jsonLine(const Json::Value &value);
