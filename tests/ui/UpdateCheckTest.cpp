/*
 * Tests the update check and the HTTP getter it uses, against a loopback HTTP server that serves a
 * version XML document. VersionSite runs an httplib server on its own thread and answers one path
 * with whatever `document` holds when the request arrives, so a test can change the announcement
 * between checks. UrlRecorder takes over the desktop's http handler and keeps each URL that would
 * have opened a browser. The tests see checkForUpdate's outcome through a RecordingUserPrompt,
 * whose texts and icons they read and whose answers they script.
 */
#include "platform/UserPrompt.h"
#include "ui/player/HttpGet.h"
#include "ui/player/UpdateCheck.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// A web site on this machine's loopback address announcing `version`
// (a 404 answer while it is empty).
class VersionSite
{
public:
    // The server binds to a port it picks before the listening thread starts, so address() is
    // already valid when construction returns.
    VersionSite()
    {
        m_server.Get("/melvane/melvanesetup.exe.version.xml", [this](const httplib::Request &, httplib::Response &response) {
            // An empty document makes the server answer 404 with an HTML body, which the check
            // must treat as "no new version".
            if (document.empty()) {
                response.status = 404;
                response.set_content("<html><body>Not Found</body></html>", "text/html");
                return;
            }
            response.set_content(document, "text/xml");
        });
        // The returned port is the one the server actually bound, since no fixed port is asked
        // for.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // A stop before the server runs would be lost and the join would hang.
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~VersionSite()
    {
        // stop() ends listen_after_bind on the server thread and the join waits for it, so the
        // handler, which captures `this`, never runs after destruction.
        m_server.stop();
        m_thread.join();
    }

    // The address ends in a slash, so paths such as "melvane/download.html" are appended without
    // one.
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_port); }
    void announce(const char *version)
    {
        // For "3.1" the document carries <version>3.1</version> verbatim; any padding to four
        // parts is the check's own work.
        document = std::string("<?xml version=\"1.0\"?>\n<versioninfo>\n  <version>") + version
                   + "</version>\n</versioninfo>\n";
    }

    std::string document;

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Registers the slot `open` by name as the handler QDesktopServices calls for every http URL,
    // so opening the download page records it instead of starting a browser. The destructor
    // removes the handler so later tests open nothing.
    UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open"); }
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};

} // namespace

TEST(UpdateCheck, ANewerVersionIsAnnouncedWithItsDownloadPage)
{
    VersionSite site;
    UrlRecorder browser;
    const struct { const char *announced; const char *current; const char *shown; } cases[] = {
        {"2.5.0.0", "2.4.9.9", "2.5.0.0"},
        {"3.1", "3.0.9.9", "3.1.0.0"},
    };
    for (const auto &c : cases) {
        site.announce(c.announced);
        RecordingUserPrompt prompt;
        // Each case's single prompt is answered Cancel, so neither case opens the download page.
        prompt.answers = {UserPrompt::Answer::Cancel};
        checkForUpdate(site.address(), QString::fromLatin1(c.current));
        ASSERT_EQ(prompt.texts.size(), 1);
        EXPECT_EQ(prompt.texts[0], QStringLiteral("A new version %1 of Melvane is availble.\n(You're currently using "
                                                  "version %2)\n\nYou can now download the new version at \n%3")
                                       .arg(QString::fromLatin1(c.shown), QString::fromLatin1(c.current),
                                            downloadPageLocation(site.address())));
        EXPECT_EQ(prompt.icons[0], UserPrompt::Icon::Warning);
    }
    EXPECT_TRUE(browser.urls.isEmpty());   // Cancel

    RecordingUserPrompt prompt;
    // Answering Ok opens the download page, which lies under the same base address as the version
    // file.
    prompt.answers = {UserPrompt::Answer::Ok};
    checkForUpdate(site.address(), QStringLiteral("1.0.0.0"));
    ASSERT_EQ(browser.urls.size(), 1);
    EXPECT_EQ(browser.urls[0].toString(), site.address() + QStringLiteral("melvane/download.html"));
}

TEST(UpdateCheck, NoNewerVersionAndUnusableAnswersSayNoNewVersionFound)
{
    VersionSite site;
    // A 404, an older version, an equal version, a cut-off document and a document without a
    // version element must all end in the same message.
    const struct { const char *document; const char *current; } cases[] = {
        {"", "1.0.0.0"},   // the site answers 404
        {"<?xml version=\"1.0\"?><versioninfo><version>2.4.9.9</version></versioninfo>", "2.5.0.0"},
        {"<?xml version=\"1.0\"?><versioninfo><version>2.5.0.0</version></versioninfo>", "2.5.0.0"},
        {"<versioninfo><version>9.0", "1.0.0.0"},                 // cut off
        {"<versioninfo><release>9.0</release></versioninfo>", "1.0.0.0"},
    };
    for (const auto &c : cases) {
        site.document = c.document;
        RecordingUserPrompt prompt;
        checkForUpdate(site.address(), QString::fromLatin1(c.current));
        EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("No new version found.")}) << c.document;
    }
}

TEST(UpdateCheck, NoAnswerShowsTheReasonAndNoSiteNamesThePackageManager)
{
    // A site that was bound and then destroyed leaves a port nobody listens on, so the request
    // fails while connecting rather than with an HTTP status.
    int closedPort = 0;
    {
        VersionSite gone;
        closedPort = QUrl(gone.address()).port();
    }
    RecordingUserPrompt prompt;
    checkForUpdate(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort), QStringLiteral("1.0.0.0"));
    ASSERT_EQ(prompt.texts.size(), 1);
    // A failed connection reports its reason with an error icon rather than claiming there is no
    // new version.
    EXPECT_EQ(prompt.icons[0], UserPrompt::Icon::Error);
    EXPECT_FALSE(prompt.texts[0].isEmpty());
    EXPECT_NE(prompt.texts[0], QStringLiteral("No new version found."));

    // An empty site address means there is no update site, and the message then points to the
    // package manager with an information icon.
    checkForUpdate(QString(), QStringLiteral("1.0.0.0"));
    ASSERT_EQ(prompt.texts.size(), 2);
    EXPECT_TRUE(prompt.texts[1].contains(QStringLiteral("package manager"))) << qPrintable(prompt.texts[1]);
    EXPECT_EQ(prompt.icons[1], UserPrompt::Icon::Information);
}

TEST(HttpGet, PlainHttpIsRefusedExceptToThisMachine)
{
    // Each of these is refused before any request is made: plain http to a remote host, other
    // schemes, a scheme without a host, and text that is no URL. Status 0 with an error text marks
    // the refusal.
    for (const char *url : {"http://example.org/melvane/", "ftp://127.0.0.1/x", "file:///etc/passwd", "https://", "nonsense"}) {
        const HttpAnswer answer = httpGet(QString::fromLatin1(url));
        EXPECT_EQ(answer.status, 0) << url;
        EXPECT_FALSE(answer.error.isEmpty()) << url;
    }
    VersionSite site;
    site.announce("2.0");
    // Both loopback names are allowed over plain http.
    for (const QString &host : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
        const QString url = QStringLiteral("http://%1:%2/melvane/melvanesetup.exe.version.xml")
                                .arg(host).arg(QUrl(site.address()).port());
        EXPECT_EQ(httpGet(url).status, 200) << qPrintable(url);
    }
    // An answer larger than asked for is no answer.
    EXPECT_EQ(httpGet(site.address() + QStringLiteral("melvane/melvanesetup.exe.version.xml"), 10).status, 0);
}

#include "UpdateCheckTest.moc"
