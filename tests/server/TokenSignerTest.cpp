#include "server/TokenSigner.h"

#include "server/CloudCrypto.h"
#include "server/CloudStorage.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t now = 1700000000;

// A token with `payload` signed as the signer signs id tokens, so that the
// check of the payload itself is reached.
std::string signedToken(const std::string &secret, const std::string &payload)
{
    const std::string signedPart = cloudcrypto::base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})") + '.'
        + cloudcrypto::base64UrlEncode(payload);
    const std::string key = cloudcrypto::hmacSha256(secret, "id token");
    return signedPart + '.' + cloudcrypto::base64UrlEncode(cloudcrypto::hmacSha256(key, signedPart));
}

TEST(TokenSignerTest, OwnTokensNameTheirUserUntilTheyExpire)
{
    const CTokenSigner signer("secret");
    CCloudUser user;
    user.id = 42;
    const std::string token = signer.idToken(user, now, 3600);
    EXPECT_EQ(signer.idTokenUser(token, now + 3599), 42);
    EXPECT_FALSE(signer.idTokenUser(token, now + 3600)) << "expired";
    EXPECT_FALSE(CTokenSigner("other secret").idTokenUser(token, now)) << "signed with another key";
    EXPECT_EQ(signer.idTokenUser(signedToken("secret", R"({"sub":"7","exp":1800000000})"), now), 7);
}

// A signed token whose expiry lies beyond a 64-bit time made the check throw
// out of the request instead of refusing the token.
TEST(TokenSignerTest, AnExpiryBeyondSixtyFourBitsIsRefused)
{
    const CTokenSigner signer("secret");
    for (const char *payload : {R"({"sub":"1","exp":18000000002147483648})", R"({"sub":"1","exp":1.5e300})",
                                R"({"sub":"1","exp":"1800000000"})", R"({"sub":1,"exp":1800000000})",
                                R"({"sub":"1x","exp":1800000000})", R"({"sub":"99999999999999999999","exp":1800000000})"}) {
        EXPECT_FALSE(signer.idTokenUser(signedToken("secret", payload), now)) << payload;
    }
}

} // namespace
