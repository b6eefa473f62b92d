/*
 * Wraps OpenSSL in the hashing, signing, encoding and random helpers the server uses, with every
 * byte string held in a std::string. Several helpers report an OpenSSL failure by returning an
 * empty string, so callers test for emptiness. Stored passwords are four '$'-separated fields:
 * hashPassword writes them, and verifyPassword parses them back, runs PBKDF2 again with the stored
 * salt and iteration count, and compares the results in constant time. A CMd5 keeps one digest
 * context from construction to destruction; add may run any number of times before the single
 * hexDigest.
 */
#include "server/CloudCrypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <charconv>
#include <vector>

namespace cloudcrypto {

namespace {

// Slow on purpose: a stolen user table should cost an attacker about a
// tenth of a second per guess and account.
constexpr int passwordIterations = 310000;
// 32 bytes is the SHA-256 output size, so PBKDF2 computes a single block per hash.
constexpr int passwordHashBytes = 32;
constexpr int passwordSaltBytes = 16;
// The first field of every stored hash; verifyPassword refuses a stored value that carries any
// other tag.
const char passwordScheme[] = "pbkdf2-sha256";

// Derives passwordHashBytes bytes from the password and salt with HMAC-SHA256. It returns an empty
// string when OpenSSL reports failure, and both callers treat that as no hash.
std::string pbkdf2(std::string_view password, std::string_view salt, int iterations)
{
    std::string out(passwordHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), int(password.size()),
                          reinterpret_cast<const unsigned char *>(salt.data()), int(salt.size()),
                          iterations, EVP_sha256(), int(out.size()),
                          reinterpret_cast<unsigned char *>(out.data())) != 1)
        return {};
    return out;
}

// Turns pairs of hex digits into bytes; from_chars with base 16 accepts both cases, so "0aFf"
// gives 0x0a, 0xff. An odd length fails. On failure `bytes` may already hold the pairs decoded
// before the bad one.
bool fromHex(std::string_view text, std::string *bytes)
{
    if (text.size() % 2 != 0)
        return false;
    bytes->clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        // from_chars stops at the first non-digit, so "0g" would parse as 0; requiring both
        // characters to be consumed refuses it.
        if (error != std::errc() || end != text.data() + i + 2)
            return false;
        bytes->push_back(char(value));
    }
    return true;
}

// Empty fields are kept: "a$$b" gives "a", "", "b", and an empty text gives one empty field. The
// views point into `text` and are valid only while it is.
std::vector<std::string_view> splitFields(std::string_view text, char separator)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        fields.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return fields;
        start = end + 1;
    }
}

} // namespace

std::string randomBytes(std::size_t count)
{
    std::string out(count, '\0');
    // RAND_bytes takes an int count, so `count` is narrowed here.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), int(count)) != 1)
        return {};
    return out;
}

// High nibble first, lower case: byte 0xa5 becomes "a5", and the output is always twice the input
// length.
std::string toHex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

std::string randomHex(std::size_t byteCount)
{
    const std::string bytes = randomBytes(byteCount);
    // 24 bytes give 48 characters; a failed random source gives "" instead of hex of nothing.
    return bytes.empty() ? std::string() : toHex(bytes);
}

// Unpadded base64 with '-' and '_' in place of '+' and '/', so the result can sit in a URL path.
std::string base64UrlEncode(std::string_view bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Each full group of three bytes gives four characters; the loop leaves zero, one or two bytes
    // over.
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned n = unsigned(uint8_t(bytes[i])) << 16 | unsigned(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        out += alphabet[n >> 18];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    // One leftover byte gives two characters and two bytes give three, with no '=' added: five
    // input bytes give 4 + 3 = 7 characters.
    if (i + 1 == bytes.size()) {
        const unsigned n = unsigned(uint8_t(bytes[i])) << 16;
        out += alphabet[n >> 18];
        out += alphabet[(n >> 12) & 63];
    } else if (i + 2 == bytes.size()) {
        const unsigned n = unsigned(uint8_t(bytes[i])) << 16 | unsigned(uint8_t(bytes[i + 1])) << 8;
        out += alphabet[n >> 18];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
    }
    return out;
}

bool base64UrlDecode(std::string_view text, std::string *bytes)
{
    // Trailing '=' padding is dropped first; an '=' anywhere else fails in the loop as a character
    // outside the alphabet.
    while (!text.empty() && text.back() == '=')
        text.remove_suffix(1);
    // A length of 4k+1 cannot be produced, since one lone character carries only 6 bits and so
    // cannot complete a byte.
    if (text.size() % 4 == 1)
        return false;
    bytes->clear();
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '-')
            value = 62;
        else if (c == '_')
            value = 63;
        else
            return false;
        // Bits shifted past the top of the unsigned buffer are discarded; only the lowest `bits`
        // are read. After two characters, 12 bits give one byte and 4 stay behind.
        buffer = (buffer << 6) | unsigned(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes->push_back(char((buffer >> bits) & 0xff));
        }
    }
    return true;
}

std::string hmacSha256(std::string_view key, std::string_view data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The returned string holds `length` bytes (32 for SHA-256), or is empty when OpenSSL fails.
    if (!HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char *>(data.data()),
              data.size(), out, &length))
        return {};
    return std::string(reinterpret_cast<const char *>(out), length);
}

std::string sha256(std::string_view data)
{
    unsigned char out[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char *>(data.data()), data.size(), out);
    return std::string(reinterpret_cast<const char *>(out), sizeof out);
}

std::string grantHash(std::string_view token)
{
    // 64 lower-case hex characters; only this form of a grant token is passed to storage.
    return toHex(sha256(token));
}

bool constantTimeEquals(std::string_view a, std::string_view b)
{
    // Unequal lengths return false at once; equal lengths are compared by CRYPTO_memcmp over every
    // byte.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string hashPassword(std::string_view password)
{
    const std::string salt = randomBytes(passwordSaltBytes);
    // A failed salt skips hashing, so either failure ends as an empty result.
    const std::string hash = salt.empty() ? std::string() : pbkdf2(password, salt, passwordIterations);
    if (hash.empty())
        return {};
    // The result is "pbkdf2-sha256$310000$" followed by 32 hex digits of salt, a '$', and 64 of
    // hash.
    return std::string(passwordScheme) + '$' + std::to_string(passwordIterations) + '$' + toHex(salt) + '$' + toHex(hash);
}

bool verifyPassword(std::string_view password, std::string_view stored)
{
    const std::vector<std::string_view> fields = splitFields(stored, '$');
    // Exactly four fields are required, so an extra '$' anywhere makes the stored value unusable.
    if (fields.size() != 4 || fields[0] != passwordScheme)
        return false;
    int iterations = 0;
    const auto [end, error] = std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), iterations);
    std::string salt, hash;
    // The hash must not be empty: pbkdf2 returns "" on failure, and without this check "" would
    // compare equal to an empty stored hash.
    if (error != std::errc() || end != fields[1].data() + fields[1].size() || iterations < 1
        || !fromHex(fields[2], &salt) || !fromHex(fields[3], &hash) || hash.empty())
        return false;
    // The stored iteration count is used, not the current constant, so hashes written with another
    // count still verify.
    const std::string computed = pbkdf2(password, salt, iterations);
    return constantTimeEquals(computed, hash);
}

CMd5::CMd5()
    : m_context(EVP_MD_CTX_new())
{
    EVP_DigestInit_ex(m_context, EVP_md5(), nullptr);
}

CMd5::~CMd5()
{
    EVP_MD_CTX_free(m_context);
}

void CMd5::add(const char *data, std::size_t length)
{
    EVP_DigestUpdate(m_context, data, length);
}

// Finalizes the context; calling it again or calling add afterwards works on a finished context.
std::string CMd5::hexDigest()
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_context, out, &length);
    return toHex(std::string_view(reinterpret_cast<const char *>(out), length));
}

} // namespace cloudcrypto
