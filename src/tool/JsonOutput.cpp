/*
 * Converts Qt text to JSON values and writes them as compact, single-line UTF-8 text through one
 * shared builder.
 */
#include "tool/JsonOutput.h"

Json::Value jsonText(const QString &value)
{
    return Json::Value(value.toStdString());
}

Json::Value jsonTextArray(const QStringList &values)
{
    Json::Value array(Json::arrayValue);
    for (const QString &value : values)
        array.append(jsonText(value));
    return array;
}

namespace {

const Json::StreamWriterBuilder &lineBuilder()
{
    // The builder is configured once, on first use. An empty indentation keeps each value on one
    // line, and emitUTF8 writes non-ASCII text as UTF-8 rather than as escapes.
    static const Json::StreamWriterBuilder builder = [] {
        Json::StreamWriterBuilder b;
        b["indentation"] = "";
        b["emitUTF8"] = true;
        return b;
    }();
    return builder;
}

} // namespace

QString jsonLine(const Json::Value &value)
{
    return QString::fromStdString(Json::writeString(lineBuilder(), value));
}

std::unique_ptr<Json::StreamWriter> jsonLineWriter()
{
    return std::unique_ptr<Json::StreamWriter>(lineBuilder().newStreamWriter());
}
