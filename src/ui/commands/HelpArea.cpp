/*
 * Registers the Help menu commands. Help and User Manual share one handler that opens the manual's
 * index page, Chordpro Format opens its own page, and About shows a message box with the version
 * string.
 */
#include "ui/commands/HelpArea.h"

#include "CommandIds.h"
#include "platform/Paths.h"
#include "platform/Version.h"
#include "ui/CommandRouter.h"
#include "ui/commands/CommandContext.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

CHelpArea::CHelpArea(CCommandContext &context, CCommandRouter &router, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    const auto manual = [this](int) { openHelpPage(QStringLiteral("index.html")); };
    router.add(ID_HELP, {.run = manual});
    router.add(ID_USER_MANUAL, {.run = manual});
    router.add(ID_CHORDPRO_FORMAT,
               {.run = [this](int) { openHelpPage(QStringLiteral("chordpro.html")); }});
    router.add(ID_ABOUT, {.run = [this](int) { showAbout(); }});
}

void CHelpArea::openHelpPage(const QString &page, const QString &section)
{
    // The wait cursor covers the hand-over to the desktop browser and is restored whatever openUrl
    // returns.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The pages ship with the program, so help works without a network.
    const QString folder = programDataFolder(QCoreApplication::applicationDirPath()) + QStringLiteral("/help/");
    QUrl url = QUrl::fromLocalFile(folder + page);
    // The default null section clears the fragment, so the page opens at its top.
    url.setFragment(section);
    QDesktopServices::openUrl(url);
    QApplication::restoreOverrideCursor();
}

void CHelpArea::showAbout()
{
    QMessageBox::about(m_context.mainWindow(), tr("About Melvane"),
                       tr("<b>Melvane</b> %1<br>A song book for musicians.").arg(getVersionString()));
}
