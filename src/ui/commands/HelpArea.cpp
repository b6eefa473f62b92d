#include "ui/commands/HelpArea.h"

#include "CommandIds.h"
#include "platform/Version.h"
#include "ui/CommandRouter.h"
#include "ui/commands/CommandContext.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace {

// Where the help pages live; the page names are fixed, the site is ours.
constexpr char helpSiteBase[] = "https://help.ardentis.example/";

} // namespace

CHelpArea::CHelpArea(CCommandContext &context, CCommandRouter &router, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    const auto manual = [this](int) { openHelpPage(QStringLiteral("melvane/windows.html")); };
    router.add(ID_HELP, {.run = manual});
    router.add(ID_USER_MANUAL, {.run = manual});
    router.add(ID_CHORDPRO_FORMAT,
               {.run = [this](int) { openHelpPage(QStringLiteral("melvane/chordproformat.html")); }});
    router.add(ID_ABOUT, {.run = [this](int) { showAbout(); }});
}

void CHelpArea::openHelpPage(const QString &page)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(helpSiteBase) + page));
    QApplication::restoreOverrideCursor();
}

void CHelpArea::showAbout()
{
    QMessageBox::about(m_context.mainWindow(), tr("About Melvane"),
                       tr("<b>Melvane</b> %1<br>A song book for musicians.").arg(getVersionString()));
}
