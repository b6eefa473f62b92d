#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class QStackedWidget;
class QUrl;
class QWebEngineProfile;
class QWebEngineView;

// The cloud service's sign-in page in a web view. The window ends with
// Accepted as soon as the page sends the browser on to an address that
// carries "code=" (that navigation is cancelled, its target never loads),
// and with Rejected when the user closes it. When the web engine cannot run,
// the window says so and offers only Cancel.
class COAuthLoginDlg : public QDialog
{
    Q_OBJECT
public:
    // `url` is the sign-in page. The web data (cookies, cache) is kept in
    // `dataFolder`, by default the user's local data folder. A server
    // certificate the system does not trust is accepted only when it is one
    // of `trustedCertificates` (a PEM file; the setting the cloud client
    // trusts as well), as a server's own self-signed certificate is.
    explicit COAuthLoginDlg(const QString &url, QWidget *parent = nullptr, const QString &dataFolder = {},
                            const QString &trustedCertificates = {});
    ~COAuthLoginDlg() override;

    // The authorization code found; empty until then.
    QString code() const { return m_code; }

    // The code an address carries: the text after its first "code=" up to
    // the next "&" (or the end), percent-decoded. None without "code=".
    static std::optional<QString> codeInAddress(const QString &address);

    // Why the web engine cannot run in this process, or "" when it can.
    // Chromium refuses to start for the administrator unless its sandbox is
    // switched off, and then ends the whole program.
    static QString webEngineBlocker(bool runningAsRoot);

    // The web view, or null when the engine could not be started.
    QWebEngineView *view() const { return m_view; }
    // The failure text shown instead of the page; "" while the page shows.
    QString failureText() const;

    // Called for every navigation before it happens; false cancels it.
    bool navigationStarting(const QUrl &target);

private:
    void showFailure(const QString &text);

    QString m_code;
    QStackedWidget *m_pages = nullptr;
    QWebEngineView *m_view = nullptr;
    QLabel *m_failure = nullptr;
};
