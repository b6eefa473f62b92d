#include "FuzzInput.h"

#include "cloud/CloudAnswers.h"
#include "cloud/MVCloud.h"

// The input as the cloud service's answers: a folder listing, a token
// answer, a terms page answer and an id token whose claims the program shows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > largestFuzzInput)
        return 0;
    const QString answer = QString::fromUtf8(fuzzBytes(data, size));

    // Every name the listing hands on may become a path in the song folder.
    CloudListing listing;
    if (parseCloudListing(answer, &listing)) {
        for (const auto &[key, file] : listing.files)
            FUZZ_CHECK(isSafeCloudName(file.name) && key == syncKey(file.name) && !file.etag.startsWith(u'"'));
        for (const QStringList &names : {listing.folders, listing.trashedFolders}) {
            for (const QString &name : names)
                FUZZ_CHECK(isSafeCloudName(name));
        }
    }
    (void)answerText(answer, "refresh_token");

    // The terms page stays on the service's own host.
    const QUrl page = termsPageUrl(QStringLiteral("https://cloud.example.org:8443/melvane/cloud"), answer);
    FUZZ_CHECK(!page.isValid() || page.host() == QLatin1String("cloud.example.org"));

    // The input as a token, and as the claims of one.
    const QString token = QStringLiteral("e30.")
        + QString::fromLatin1(fuzzBytes(data, size).toByteArray().toBase64(QByteArray::Base64UrlEncoding
                                                                           | QByteArray::OmitTrailingEquals))
        + QStringLiteral(".c2ln");
    for (const char *claim : {"name", "email"}) {
        (void)MVCloud::tokenClaim(answer, QString::fromLatin1(claim));
        FUZZ_CHECK(MVCloud::tokenClaim(token, QString::fromLatin1(claim)) == answerText(answer, claim));
    }
    return 0;
}
