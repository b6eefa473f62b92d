#include "support/TestHome.h"
#include "ui/cloud/OAuthLoginDlg.h"

#include <QPushButton>
#include <QDialogButtonBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <optional>

#include <csignal>

namespace {

struct AddressCase
{
    const char *address;
    std::optional<QString> code;
};

TEST(OAuthLoginCode, IsTheTextAfterCodeUpToTheNextParameter)
{
    const AddressCase cases[] = {
        {"https://cloud.example/melvane/cloud/winlogon?code=abc&state=windows", QStringLiteral("abc")},
        {"https://cloud.example/melvane/cloud/winlogon?state=windows&code=xyz", QStringLiteral("xyz")},
        {"mvcloudoauth:?code=abc&state=windows", QStringLiteral("abc")},
        // Percent escapes are the address's, not the code's.
        {"https://cloud.example/winlogon?code=a%2Bb%3D&state=1", QStringLiteral("a+b=")},
        // A fragment never belongs to the query's last value.
        {"https://cloud.example/winlogon?code=xyz#done", QStringLiteral("xyz")},
        {"https://cloud.example/winlogon?code=&state=1", QString()},
        {"https://cloud.example/melvane/cloud/oauth/login?lang=en&redirect_uri=x", std::nullopt},
        {"", std::nullopt},
    };
    for (const AddressCase &c : cases)
        EXPECT_EQ(COAuthLoginDlg::codeInAddress(QString::fromUtf8(c.address)), c.code) << c.address;
}

TEST(OAuthLoginEngine, IsRefusedForTheAdministratorUnlessTheSandboxIsOff)
{
    // Chromium ends the whole program when it starts for root with its
    // sandbox; the window must say so instead of taking Melvane down.
    const QByteArray disable = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");

    EXPECT_TRUE(COAuthLoginDlg::webEngineBlocker(false).isEmpty());
    EXPECT_TRUE(COAuthLoginDlg::webEngineBlocker(true).contains(QLatin1String("administrator")));
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    EXPECT_TRUE(COAuthLoginDlg::webEngineBlocker(true).isEmpty());
    qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    EXPECT_TRUE(COAuthLoginDlg::webEngineBlocker(true).isEmpty());

    if (disable.isNull())
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    else
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", disable);
    if (!flags.isNull())
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

// The web data of every window of this run: the engine keeps a profile's
// folder open until the program ends.
QString webDataFolder()
{
    static QTemporaryDir folder;
    return folder.path();
}

// The real window on a page of its own; the page then goes on where the
// test sends it, as the service's sign-in page sends the browser on.
class OAuthLoginDlgTest : public HomeTest
{
protected:
    OAuthLoginDlgTest()
        : dialog(page("login.html", "<p>Melvane Cloud sign-in</p>").toString(), nullptr, webDataFolder())
    {
        dialog.open();
        loaded.emplace(dialog.view()->page(), &QWebEnginePage::loadFinished);
        finished.emplace(&dialog, &QDialog::finished);
        EXPECT_TRUE(loaded->wait(20000)) << "the first page never loaded";
        loaded->clear();
    }

    QUrl page(const char *name, const char *body) const
    {
        return QUrl::fromLocalFile(home.writeFile(QString::fromUtf8(name), QByteArray("<html><body>") + body + "</body></html>"));
    }

    // Sends the page on to `address`, as a redirect or link would.
    void goTo(const QString &address)
    {
        dialog.view()->page()->runJavaScript(QStringLiteral("location.href = '%1';").arg(address));
    }

    COAuthLoginDlg dialog;
    std::optional<QSignalSpy> loaded;
    std::optional<QSignalSpy> finished;
};

TEST_F(OAuthLoginDlgTest, EndsWithTheCodeOfTheRedirectAndNeverLoadsIt)
{
    goTo(QStringLiteral("http://127.0.0.1:9/melvane/cloud/winlogon?code=abc&state=windows"));
    ASSERT_TRUE(finished->wait(20000));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.code(), QStringLiteral("abc"));
    // Cancelled before it happened: the redirect target was never asked for.
    EXPECT_EQ(loaded->size(), 0);
}

TEST_F(OAuthLoginDlgTest, TakesTheCodeAtTheEndOfTheAddress)
{
    goTo(QStringLiteral("http://127.0.0.1:9/melvane/cloud/winlogon?state=windows&code=xyz"));
    ASSERT_TRUE(finished->wait(20000));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.code(), QStringLiteral("xyz"));
}

TEST_F(OAuthLoginDlgTest, StaysOpenOnAPageWithoutCode)
{
    goTo(page("again.html", "<p>Wrong password, try again</p>").toString());
    ASSERT_TRUE(loaded->wait(20000));
    EXPECT_TRUE(loaded->first().first().toBool());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(finished->size(), 0);
    EXPECT_TRUE(dialog.code().isEmpty());
}

TEST_F(OAuthLoginDlgTest, KeepsItsWebDataInTheGivenFolder)
{
    EXPECT_TRUE(dialog.view()->page()->profile()->persistentStoragePath().startsWith(webDataFolder()));
    EXPECT_FALSE(dialog.view()->page()->profile()->isOffTheRecord());
}

TEST_F(OAuthLoginDlgTest, SaysWhenTheWebEngineStopsAndOffersCancel)
{
    // A web engine that dies left an empty window nobody could explain.
    QSignalSpy terminated(dialog.view()->page(), &QWebEnginePage::renderProcessTerminated);
    const qint64 pid = dialog.view()->page()->renderProcessPid();
    ASSERT_GT(pid, 0);
    ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(terminated.wait(20000));

    EXPECT_FALSE(dialog.failureText().isEmpty());
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    ASSERT_TRUE(buttons->isVisible());
    buttons->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(finished->size(), 1);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.code().isEmpty());
}

} // namespace
