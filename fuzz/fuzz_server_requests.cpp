#include "server/CloudCrypto.h"
#include "server/CloudNames.h"
#include "server/CloudStorage.h"
#include "server/JsonText.h"
#include "server/SignInPages.h"
#include "server/TokenSigner.h"
#include "server/UploadTicket.h"

#include <httplib.h>
#include <json/json.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// What the cloud server reads from a request before it touches storage: the
// input as a sign-in form, a JSON body, file and folder names, an id token
// (forged, and signed with the server's key), an upload ticket. The first
// byte picks which.

#define FUZZ_CHECK(condition)                                                                                         \
    do {                                                                                                              \
        if (!(condition)) {                                                                                           \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);                  \
            std::abort();                                                                                             \
        }                                                                                                             \
    } while (false)

namespace {

const std::string secret = "fuzz secret";
const std::string ownOrigin = "https://cloud.example.org";
const std::string winlogonPath = "/melvane/cloud/winlogon";
constexpr std::int64_t now = 1700000000;

// The sign-in form: whatever its fields hold, the page shows them as text.
void signInForm(const std::string &body)
{
    httplib::Params params;
    httplib::detail::parse_query_text(body, params);
    const auto field = [&params](const char *name) {
        const auto it = params.find(name);
        return it == params.end() ? std::string() : it->second;
    };
    const std::string redirect = field("redirect_uri");
    const std::string name = field("name");
    const std::string escaped = signinpages::htmlEscape(name);
    FUZZ_CHECK(escaped.find_first_of("<>\"'") == std::string::npos);
    const std::string page = signinpages::loginPage("/melvane/cloud/oauth/login", redirect, name, std::string());
    const std::string plain = signinpages::loginPage("/melvane/cloud/oauth/login", "x", "x", std::string());
    FUZZ_CHECK(std::count(page.begin(), page.end(), '<') == std::count(plain.begin(), plain.end(), '<'));
    if (signinpages::isAllowedRedirect(redirect, ownOrigin, winlogonPath)) {
        FUZZ_CHECK(redirect.find_first_of("<>\"' \r\n") == std::string::npos);
        (void)signinpages::redirectWithCode(redirect, "0123abcd");
    }
}

// The code exchange's and the refresh's bodies.
void jsonBody(const std::string &body)
{
    Json::Value value;
    if (jsontext::parseObject(body, &value)) {
        FUZZ_CHECK(value.isObject());
        if (value["code"].isString())
            (void)cloudcrypto::grantHash(value["code"].asString());
        (void)jsontext::compact(value);
    }
}

// A folder path splits into a safe parent and a safe last name.
void names(const std::string &text)
{
    if (cloudnames::isSafeName(text))
        FUZZ_CHECK(cloudnames::isSafeFolder(text) && text.find('/') == std::string::npos && text != "..");
    if (cloudnames::isSafeFolder(text) && !text.empty()) {
        const std::string parent = cloudnames::parentFolder(text);
        const std::string last = cloudnames::lastName(text);
        FUZZ_CHECK(cloudnames::isSafeFolder(parent) && cloudnames::isSafeName(last));
        FUZZ_CHECK((parent.empty() ? last : parent + '/' + last) == text);
    }
    // The same text as a query string's values.
    httplib::Params params;
    httplib::detail::parse_query_text(text, params);
    for (const auto &[key, value] : params)
        (void)cloudnames::isSafeFolder(value);
}

// A token from outside is refused unless the server signed it; one the
// server signed is read without throwing, whatever its payload says.
void idToken(const std::string &text)
{
    const CTokenSigner signer(secret);
    FUZZ_CHECK(!signer.idTokenUser(text, now));
    const std::string signedPart = cloudcrypto::base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})") + '.'
        + cloudcrypto::base64UrlEncode(text);
    const std::string key = cloudcrypto::hmacSha256(secret, "id token");
    (void)signer.idTokenUser(signedPart + '.' + cloudcrypto::base64UrlEncode(cloudcrypto::hmacSha256(key, signedPart)),
                             now);
}

// An upload ticket reads back as written, and any other text reads as none
// or as some ticket, without throwing.
void uploadTicket(const std::string &text)
{
    (void)cloudcrypto::base64UrlEncode(text);
    if (const std::optional<CUploadTicket> ticket = decodeUploadTicket(text))
        FUZZ_CHECK(decodeUploadTicket(encodeUploadTicket(*ticket)) == ticket);
    (void)decodeUploadTicket(cloudcrypto::base64UrlEncode(text));
    std::string bytes;
    if (cloudcrypto::base64UrlDecode(text, &bytes)) {
        std::string again;
        FUZZ_CHECK(cloudcrypto::base64UrlDecode(cloudcrypto::base64UrlEncode(bytes), &again) && again == bytes);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 64 * 1024)
        return 0;
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    switch (data[0] % 5) {
    case 0: signInForm(text); break;
    case 1: jsonBody(text); break;
    case 2: names(text); break;
    case 3: idToken(text); break;
    default: uploadTicket(text); break;
    }
    return 0;
}
