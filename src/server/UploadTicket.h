#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a pre-signed upload URL will store: the user, the folder and name,
// the modification time and the announced size. Carried in the URL's path
// as URL-safe Base64 of a small JSON object, so the upload needs no token;
// the URL's signature keeps it unchangeable.
struct CUploadTicket
{
    std::int64_t user = 0;
    std::string folder;
    std::string name;
    std::int64_t modified = 0;
    std::int64_t size = 0;

    bool operator==(const CUploadTicket &other) const = default;
};

std::string encodeUploadTicket(const CUploadTicket &ticket);
// The ticket of a path part; none when it is no such ticket (a field
// missing, of the wrong type or out of range).
std::optional<CUploadTicket> decodeUploadTicket(std::string_view text);
