/*
 * Turns an upload ticket into URL-safe Base64 of compact JSON with one-letter keys, and back
 * again. Decoding accepts only an object carrying all five keys with the types encoding writes, so
 * any other text yields no ticket.
 */
#include "server/UploadTicket.h"

#include "server/CloudCrypto.h"
#include "server/JsonText.h"

#include <json/json.h>

std::string encodeUploadTicket(const CUploadTicket &ticket)
{
    Json::Value value(Json::objectValue);
    value["u"] = Json::Int64(ticket.user);
    value["f"] = ticket.folder;
    value["n"] = ticket.name;
    value["m"] = Json::Int64(ticket.modified);
    value["s"] = Json::Int64(ticket.size);
    return cloudcrypto::base64UrlEncode(jsontext::compact(value));
}

std::optional<CUploadTicket> decodeUploadTicket(std::string_view text)
{
    std::string json;
    Json::Value value;
    // A missing key reads as a null value, which fails its type test just like a value of the
    // wrong type.
    if (!cloudcrypto::base64UrlDecode(text, &json) || !jsontext::parseObject(json, &value) || !value["u"].isInt64()
        || !value["f"].isString() || !value["n"].isString() || !value["m"].isInt64() || !value["s"].isInt64())
        return std::nullopt;
    CUploadTicket ticket;
    ticket.user = value["u"].asInt64();
    ticket.folder = value["f"].asString();
    ticket.name = value["n"].asString();
    ticket.modified = value["m"].asInt64();
    ticket.size = value["s"].asInt64();
    return ticket;
}
