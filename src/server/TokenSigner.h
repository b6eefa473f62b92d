#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct CCloudUser;

// Signs and checks what the server hands out without keeping it: id tokens
// (JWT-shaped, HMAC-SHA256) and the signatures of pre-signed URLs. Each use
// signs with its own key derived from the storage's secret, so a signature
// made for one can never pass as the other.
class CTokenSigner
{
public:
    explicit CTokenSigner(const std::string &secret);

    // header.payload.signature in URL-safe Base64; the payload carries
    // "sub" (the user id), "name", "email", "iat" and "exp".
    std::string idToken(const CCloudUser &user, std::int64_t now, std::int64_t lifetime) const;
    // The user id of a well-formed, correctly signed token that has not expired.
    std::optional<std::int64_t> idTokenUser(const std::string &token, std::int64_t now) const;

    // Signature of one request a URL allows: the method, the path as the
    // server sees it (decoded) and the expiry time.
    std::string urlSignature(const std::string &method, const std::string &path, std::int64_t expires) const;
    bool isUrlSignatureValid(const std::string &method, const std::string &path, std::int64_t expires,
                             const std::string &signature, std::int64_t now) const;

private:
    std::string m_tokenKey;
    std::string m_urlKey;
};
