#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

// The few primitives the server signs and hashes with, over OpenSSL. Byte
// strings travel as std::string.
namespace cloudcrypto {

// Bytes from the operating system's random source; empty when it failed.
std::string randomBytes(std::size_t count);
std::string toHex(std::string_view bytes);
std::string randomHex(std::size_t byteCount);

std::string base64UrlEncode(std::string_view bytes);
// False for text outside the URL-safe alphabet (padding is accepted).
bool base64UrlDecode(std::string_view text, std::string *bytes);

std::string hmacSha256(std::string_view key, std::string_view data);
std::string sha256(std::string_view data);
// How a sign-in grant is stored: a leaked table holds no usable token.
std::string grantHash(std::string_view token);

// Compares in time that depends only on the lengths, so a signature check
// tells an attacker nothing about how much of a guess was right.
bool constantTimeEquals(std::string_view a, std::string_view b);

// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" for a new random salt.
std::string hashPassword(std::string_view password);
bool verifyPassword(std::string_view password, std::string_view stored);

// MD5 of a stream of bytes, as the listing's etag gives it.
class CMd5
{
public:
    CMd5();
    ~CMd5();
    CMd5(const CMd5 &) = delete;
    CMd5 &operator=(const CMd5 &) = delete;

    void add(const char *data, std::size_t length);
    // 32 lower-case hexadecimal digits; the object is spent afterwards.
    std::string hexDigest();

private:
    ::evp_md_ctx_st *m_context;
};

} // namespace cloudcrypto
