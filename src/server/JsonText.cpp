/*
 * Writes JSON values as compact UTF-8 text, and reads text back only when it parses as one JSON
 * object, turning reader exceptions into a plain false.
 */
#include "server/JsonText.h"

#include <json/json.h>

#include <memory>

namespace jsontext {

std::string compact(const Json::Value &value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

bool parseObject(const std::string &text, Json::Value *value)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    // Nesting deeper than the reader's limit throws rather than fails.
    try {
        // Well-formed text whose top level is an array or scalar still returns false.
        return reader->parse(text.data(), text.data() + text.size(), value, &errors) && value->isObject();
    } catch (const Json::Exception &) {
        return false;
    }
}

} // namespace jsontext
