/*
 * Issues and checks HMAC-SHA256 id tokens and pre-signed URL signatures, using two keys the
 * constructor derives once from one secret. idToken and idTokenUser are a pair: the checker
 * recomputes the signature over the same header.payload text before trusting anything inside it.
 * urlSignature and isUrlSignatureValid pair the same way over method, path and expiry.
 */
#include "server/TokenSigner.h"

#include "server/CloudCrypto.h"
#include "server/CloudStorage.h"
#include "server/JsonText.h"

#include <json/json.h>

namespace {

// The exact bytes signed as the header. idTokenUser compares the decoded header to this text
// rather than to parsed JSON.
const char tokenHeader[] = R"({"alg":"HS256","typ":"JWT"})";

} // namespace

// Each key is the HMAC of the secret under a different label, so the two uses never share a key.
CTokenSigner::CTokenSigner(const std::string &secret)
    : m_tokenKey(cloudcrypto::hmacSha256(secret, "id token"))
    , m_urlKey(cloudcrypto::hmacSha256(secret, "signed url"))
{
}

std::string CTokenSigner::idToken(const CCloudUser &user, std::int64_t now, std::int64_t lifetime) const
{
    Json::Value payload(Json::objectValue);
    payload["sub"] = std::to_string(user.id);
    payload["name"] = user.name;
    payload["email"] = user.email;
    payload["iat"] = Json::Int64(now);
    payload["exp"] = Json::Int64(now + lifetime);
    const std::string signedPart =
        cloudcrypto::base64UrlEncode(tokenHeader) + '.' + cloudcrypto::base64UrlEncode(jsontext::compact(payload));
    return signedPart + '.' + cloudcrypto::base64UrlEncode(cloudcrypto::hmacSha256(m_tokenKey, signedPart));
}

std::optional<std::int64_t> CTokenSigner::idTokenUser(const std::string &token, std::int64_t now) const
{
    // The header ends at the first dot and the signature starts after the last one, so a token
    // with fewer than two dots is rejected.
    const std::size_t firstDot = token.find('.');
    const std::size_t lastDot = token.rfind('.');
    if (firstDot == std::string::npos || lastDot == firstDot)
        return std::nullopt;
    const std::string signedPart = token.substr(0, lastDot);
    std::string signature;
    // The signature is verified before any JSON is decoded, so text that was not signed never
    // reaches the parser.
    if (!cloudcrypto::base64UrlDecode(std::string_view(token).substr(lastDot + 1), &signature)
        || !cloudcrypto::constantTimeEquals(signature, cloudcrypto::hmacSha256(m_tokenKey, signedPart)))
        return std::nullopt;
    // Only our own header is ever signed; checking it keeps "alg" games out.
    std::string header, payloadText;
    Json::Value payload;
    if (!cloudcrypto::base64UrlDecode(std::string_view(token).substr(0, firstDot), &header) || header != tokenHeader
        || !cloudcrypto::base64UrlDecode(std::string_view(token).substr(firstDot + 1, lastDot - firstDot - 1), &payloadText)
        || !jsontext::parseObject(payloadText, &payload) || !payload["exp"].isInt64()
        || !payload["sub"].isString())
        return std::nullopt;
    // A token holds only while now is below exp: with exp 1000, now 999 passes and now 1000 fails.
    if (payload["exp"].asInt64() <= now)
        return std::nullopt;
    try {
        std::size_t used = 0;
        const std::string sub = payload["sub"].asString();
        // std::stoll throws when there is no number or it is out of range, and the used count
        // rejects trailing text, so "12x" yields nothing.
        const std::int64_t id = std::stoll(sub, &used);
        if (used != sub.size())
            return std::nullopt;
        return id;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::string CTokenSigner::urlSignature(const std::string &method, const std::string &path, std::int64_t expires) const
{
    // The fields are joined by newlines, as in "PUT\n/f/a\n100", so changing any one of method,
    // path or expiry changes the signature.
    const std::string data = method + '\n' + path + '\n' + std::to_string(expires);
    return cloudcrypto::base64UrlEncode(cloudcrypto::hmacSha256(m_urlKey, data));
}

bool CTokenSigner::isUrlSignatureValid(const std::string &method, const std::string &path, std::int64_t expires,
                                       const std::string &signature, std::int64_t now) const
{
    // Expiry is tested first, so an expired URL is refused without computing an HMAC. Otherwise
    // the signature is recomputed and compared in constant time.
    return expires > now && cloudcrypto::constantTimeEquals(signature, urlSignature(method, path, expires));
}
