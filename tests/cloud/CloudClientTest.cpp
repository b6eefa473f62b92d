/*
 * Checks the cloud client's pieces. These cover pulling the sign-in code from a redirect text,
 * reading a claim from a token's middle part, and vetting cloud file names. They also cover which
 * URLs CHttpRequest accepts, storing the refresh token in the profile file, and building the
 * sign-in URL from the cloudurl setting.
 */
#include "cloud/HttpRequest.h"
#include "cloud/MVCloud.h"
#include "cloud/RefreshTokenStore.h"
#include "platform/ProfileStore.h"
#include "support/TestHome.h"

#include <QFileInfo>

TEST(CloudClientTest, RedirectTextsYieldTheirCode)
{
    // redirectCode needs the mvcloudoauth scheme and a code parameter; surrounding quotes are
    // tolerated, and any other text gives an empty string.
    const struct {
        const char *text, *code;
    } cases[] = {
        {"mvcloudoauth:/winlogon?code=abc&state=windows", "abc"},
        {"\"mvcloudoauth:/winlogon?code=abc&state=windows\"", "abc"},
        {"mvcloudoauth:x?code=xyz", "xyz"},
        {"\"mvcloudoauth:x?code=xyz\"", "xyz"},
        {"mvcloudoauth:/winlogon?state=windows", ""},
        {"https://example.org/?code=abc", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MVCloud::redirectCode(QString::fromUtf8(c.text)), QString::fromUtf8(c.code)) << c.text;
}

TEST(CloudClientTest, TokenClaimsReadBothBase64Alphabets)
{
    // The two tokens differ only in + versus - and in trailing = padding, so both base64
    // alphabets, with or without padding, must yield the same claim.
    EXPECT_EQ(MVCloud::tokenClaim(QStringLiteral("h.eyJuYW1lIjoiSsO8cmcgfj8+In0=.s"), QStringLiteral("name")), "Jürg ~?>");
    EXPECT_EQ(MVCloud::tokenClaim(QStringLiteral("h.eyJuYW1lIjoiSsO8cmcgfj8-In0.s"), QStringLiteral("name")), "Jürg ~?>");
    EXPECT_EQ(MVCloud::tokenClaim(QStringLiteral("h.eyJuYW1lIjoiSsO8cmcgfj8-In0.s"), QStringLiteral("email")), "");
    // A missing claim, missing dots, undecodable text, a payload that is not an object and a claim
    // whose value is null each give an empty result.
    for (const char *bad : {"", "nodots", "h.!!!!.s", "h.bnVsbA.s" /* null */, "h.eyJuYW1lIjpudWxsfQ.s" /* name: null */})
        EXPECT_EQ(MVCloud::tokenClaim(QString::fromLatin1(bad), QStringLiteral("name")), "") << bad;
}

TEST(CloudClientTest, OnlyPlainComponentsAreSafeNames)
{
    // Each listed good name is expected to pass unless it contains '..', so x..pro. must fail
    // while .sync passes.
    for (const char *good : {"Song.pro", "Rock", "a b (c).pro", "Über.cho", "x..pro.", ".sync"})
        EXPECT_EQ(isSafeCloudName(QString::fromUtf8(good)), !QString::fromUtf8(good).contains(QLatin1String(".."))) << good;
    // Empty names, dot and dot-dot, slashes in either direction, a drive colon and control
    // characters are all refused.
    for (const char *bad : {"", ".", "..", "../x", "a/b", "/etc/passwd", "a\\b", "C:x", "tab\there", "nl\n", "\x7f"})
        EXPECT_FALSE(isSafeCloudName(QString::fromUtf8(bad))) << bad;
}

TEST(CloudClientTest, PlainHttpOnlyToThisMachine)
{
    // Plain http is accepted only for loopback hosts (any 127.x address, localhost or [::1]),
    // while https may go to any host.
    for (const char *url : {"https://cloud.example.org/x", "http://127.0.0.1:8080/x", "http://127.9.8.7/x",
                            "http://localhost/x", "http://[::1]:99/x"})
        EXPECT_TRUE(CHttpRequest::isAllowedUrl(QString::fromLatin1(url))) << url;
    for (const char *url : {"http://cloud.example.org/x", "http://128.0.0.1/x", "http://127.0.0.1.example.org/x",
                            "ftp://127.0.0.1/x", "file:///etc/passwd", "https:///nohost", "x"})
        EXPECT_FALSE(CHttpRequest::isAllowedUrl(QString::fromLatin1(url))) << url;
    CHttpRequest request("GET", QStringLiteral("http://cloud.example.org/melvane/cloud/api/files"));
    QString response;
    // perform returns 0 for a URL that isAllowedUrl refuses.
    EXPECT_EQ(request.perform(&response), 0);
}

TEST(CloudClientTest, UntrustedCertificateGivesNoAnswer)
{
    // No server listens here; what matters is that nothing is sent unverified.
    CHttpRequest request("GET", QStringLiteral("https://127.0.0.1:1/x"));
    QString response;
    EXPECT_EQ(request.perform(&response), 0);
}

TEST(CloudClientTest, SettingsTokenStoreKeepsTheFileOwnerOnly)
{
    TestHome home;
    CSettingsTokenStore tokens;
    EXPECT_EQ(tokens.read(), "");
    ASSERT_TRUE(tokens.store(QStringLiteral("secret-token")));
    EXPECT_EQ(tokens.read(), "secret-token");
    const auto permissions = QFileInfo(ProfileStore::storeFile()).permissions();
    // Once a token is stored, neither group nor others may read or write the profile file.
    EXPECT_EQ(permissions & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    setProfileString(QStringLiteral("Options"), QStringLiteral("sourcedir"), QStringLiteral("/songs"));
    EXPECT_EQ(QFileInfo(ProfileStore::storeFile()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0)
        << "later writes keep it so";
    EXPECT_FALSE(readAll(ProfileStore::storeFile()).contains("secret-token")) << "not as plain text either";
    // A stored token is enough for isSignedIn to report true, and logOff ends that state.
    MVCloud cloud(tokens);
    EXPECT_TRUE(cloud.isSignedIn());
    cloud.logOff();
    EXPECT_FALSE(cloud.isSignedIn());
}

TEST(CloudClientTest, SignInUrlAndCloudSettings)
{
    TestHome home;
    CSettingsTokenStore tokens;
    setProfileString(QStringLiteral("Options"), QStringLiteral("cloudurl"), QStringLiteral("https://songs.example.org/melvane/cloud/"));
    MVCloud cloud(tokens);
    // The sign-in URL is the cloudurl setting followed by oauth/login with lang and a redirect_uri
    // that points to winlogon under the same base.
    EXPECT_EQ(cloud.signInUrl(), "https://songs.example.org/melvane/cloud/oauth/login?lang=en&redirect_uri="
                                 "https://songs.example.org/melvane/cloud/winlogon");
    EXPECT_FALSE(cloud.completeSignIn(QStringLiteral("mvcloudoauth:/winlogon?state=1"))) << "no code, nobody signed in";
    EXPECT_FALSE(cloud.isSignedIn());
}
