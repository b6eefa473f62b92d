#pragma once

#include <json/value.h>

#include <string>

// JSON text in and out, the one way the server writes and reads it.
namespace jsontext {

// Compact, UTF-8 as it is.
std::string compact(const Json::Value &value);
// True when the whole text is one JSON object.
bool parseObject(const std::string &text, Json::Value *value);

} // namespace jsontext
