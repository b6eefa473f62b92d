/*
 * Shows a sign-in page in a web view and ends the dialog with the authorization code from the
 * first navigation whose address carries one. Every navigation passes through CSignInPage to
 * navigationStarting, which cancels it and accepts the dialog when codeInAddress finds a code. A
 * stacked widget holds the view and a failure page, and showFailure switches to the failure page
 * when the engine cannot start as root or the render process ends abnormally. Web profiles are
 * shared per data folder for the whole run.
 */
#include "ui/cloud/OAuthLoginDlg.h"

#include "platform/Trace.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QScreen>
#include <QSslCertificate>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <functional>

#include <unistd.h>

namespace {

// Hands every navigation to the window before it happens.
class CSignInPage : public QWebEnginePage
{
public:
    CSignInPage(QWebEngineProfile *profile, std::function<bool(const QUrl &)> starting, QObject *parent)
        : QWebEnginePage(profile, parent)
        , m_starting(std::move(starting))
    {
    }

protected:
    // The navigation type and frame are ignored, so subframe navigations are checked for a code
    // too; returning false cancels the navigation.
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        Q_UNUSED(type);
        Q_UNUSED(isMainFrame);
        return m_starting(url);
    }

private:
    std::function<bool(const QUrl &)> m_starting;
};

QString defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

// One profile per data folder for the whole run: the engine allows a
// storage folder to be opened once, and the cookies of an earlier sign-in
// then still apply.
QWebEngineProfile *profileFor(const QString &dataFolder)
{
    // The map is static, and an entry is removed when its profile is destroyed, so a later call
    // creates a new profile.
    static QHash<QString, QWebEngineProfile *> profiles;
    // operator[] inserts a null entry for a new folder, which the check below then fills.
    QWebEngineProfile *&profile = profiles[dataFolder];
    if (!profile) {
        QDir().mkpath(dataFolder);
        // The profile is parented to the application object, so it outlives every dialog that uses
        // it.
        profile = new QWebEngineProfile(QStringLiteral("signin"), QCoreApplication::instance());
        profile->setPersistentStoragePath(dataFolder + QStringLiteral("/signin"));
        profile->setCachePath(dataFolder + QStringLiteral("/signin-cache"));
        QObject::connect(profile, &QObject::destroyed, [dataFolder] { profiles.remove(dataFolder); });
    }
    return profile;
}

// The window's fixed size of 400 x 500 dialog units, kept on the screen.
QSize signInWindowSize(const QWidget &window)
{
    const QFontMetrics metrics(window.font());
    // Gives the average letter width, for example 7 for an advance of 364 pixels over the 52
    // letters.
    const int charWidth = metrics.horizontalAdvance(
                              QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")) / 52;
    // A dialog unit is a quarter of that width across and an eighth of the line height down, so a
    // width of 7 and a height of 16 give 700 x 1000 before the screen limit.
    QSize size(400 * charWidth / 4, 500 * metrics.height() / 8);
    if (const QScreen *screen = window.screen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    return size;
}

} // namespace

COAuthLoginDlg::COAuthLoginDlg(const QString &url, QWidget *parent, const QString &dataFolder,
                               const QString &trustedCertificates)
    : QDialog(parent)
{
    setWindowTitle(tr("Melvane Cloud Login"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages);

    // The failure page is added first, so it stays last once the view is inserted at index 0;
    // showFailure relies on this by picking the last page.
    auto *failurePage = new QWidget(m_pages);
    auto *failureLayout = new QVBoxLayout(failurePage);
    m_failure = new QLabel(failurePage);
    m_failure->setWordWrap(true);
    m_failure->setAlignment(Qt::AlignCenter);
    failureLayout->addWidget(m_failure, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, failurePage);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    failureLayout->addWidget(buttons);
    m_pages->addWidget(failurePage);
    // The size is fixed before the root check, so the failure-only window gets the same size.
    setFixedSize(signInWindowSize(*this));

    // geteuid gives the effective user; when blocked, no view is created and view() stays null.
    const QString blocker = webEngineBlocker(geteuid() == 0);
    if (!blocker.isEmpty()) {
        showFailure(blocker);
        return;
    }
    m_view = new QWebEngineView(m_pages);
    // An empty dataFolder means the default folder; the page is owned by the view.
    auto *page = new CSignInPage(profileFor(dataFolder.isEmpty() ? defaultDataFolder() : dataFolder),
                                 [this](const QUrl &target) { return navigationStarting(target); }, m_view);
    m_view->setPage(page);
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                // A normal end of the render process leaves the page as it is; any other status
                // replaces it with the failure message.
                if (status == QWebEnginePage::NormalTerminationStatus)
                    return;
                MV_TRACE("Sign-in page stopped: status %d, exit code %d", int(status), exitCode);
                showFailure(tr("The web engine that shows the sign-in page stopped (exit code %1).\n"
                               "Close this window and try to log on again.")
                                .arg(exitCode));
            });
    connect(page, &QWebEnginePage::certificateError, this,
            [trusted = QSslCertificate::fromPath(trustedCertificates)](QWebEngineCertificateError error) {
                const QList<QSslCertificate> chain = error.certificateChain();
                // Only a certificate equal to the first one in the chain, the server's own, is
                // accepted; any other error is logged and refused.
                if (!chain.isEmpty() && trusted.contains(chain.first())) {
                    error.acceptCertificate();
                    return;
                }
                MV_TRACE("Sign-in page refused: %s", qUtf8Printable(error.description()));
                error.rejectCertificate();
            });
    // The view goes in front of the failure page, at index 0.
    m_pages->insertWidget(0, m_view);
    m_pages->setCurrentWidget(m_view);
    m_view->load(QUrl(url));
}

COAuthLoginDlg::~COAuthLoginDlg() = default;

std::optional<QString> COAuthLoginDlg::codeInAddress(const QString &address)
{
    static const QLatin1String key("code=");
    const qsizetype at = address.indexOf(key);
    if (at < 0)
        return std::nullopt;
    // For example, "state=x&code=a%2Fb&y=1" gives "a/b": the text from after "code=" up to the
    // first "&", percent-decoded.
    const qsizetype start = at + key.size();
    // A fragment is never part of a query value.
    qsizetype end = address.size();
    // The value ends at the nearer of "&" and "#", or at the end of the address.
    for (const QChar stop : {u'&', u'#'}) {
        const qsizetype found = address.indexOf(stop, start);
        if (found >= 0 && found < end)
            end = found;
    }
    // An empty value after "code=" gives an empty code, not nullopt.
    return QUrl::fromPercentEncoding(address.mid(start, end - start).toUtf8());
}

QString COAuthLoginDlg::webEngineBlocker(bool runningAsRoot)
{
    // A process that is not root, or one whose sandbox is already switched off by the variable or
    // the flag, has no blocker.
    if (!runningAsRoot || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")
        || qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox")))
        return {};
    return tr("The sign-in page cannot be shown while Melvane runs as the administrator (root): "
              "the web engine refuses to start without its sandbox.\n"
              "Start Melvane as your own user to log on.");
}

QString COAuthLoginDlg::failureText() const
{
    // Empty while the view is the current page; when no view exists, this returns the failure
    // label's text.
    return m_view && m_pages->currentWidget() == m_view ? QString() : m_failure->text();
}

bool COAuthLoginDlg::navigationStarting(const QUrl &target)
{
    // The code travels in the address the service sends the browser on to;
    // that address itself need not exist, so it is never loaded.
    const std::optional<QString> code = codeInAddress(target.toString(QUrl::FullyEncoded));
    // Addresses without a code load normally.
    if (!code)
        return true;
    m_code = *code;
    MV_TRACE("Sign-in ended with a code");
    // accept runs inside the navigation callback, and returning false then stops the target from
    // loading.
    accept();
    return false;
}

void COAuthLoginDlg::showFailure(const QString &text)
{
    m_failure->setText(text);
    // The failure page is always the last one in the stack.
    m_pages->setCurrentIndex(m_pages->count() - 1);
}
