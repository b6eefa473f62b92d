#include "app/MelvaneApp.h"
#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "cloud/MVCloud.h"
#include "cloud/RefreshTokenStore.h"
#include "collection/Songs.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"
#include "ui/DesktopMetrics.h"
#include "ui/MessageBoxPrompt.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The sign-in window's web engine shares its GL contexts with ours.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Ardentis"));
    QApplication::setApplicationName(QStringLiteral("Melvane"));

    // The desktop answers for the model from here on.
    MessageBoxPrompt prompt;
    UserPrompt::install(&prompt);
    DesktopMetrics metrics;
    SystemMetrics::install(&metrics);

    // Made in this order and destroyed in reverse at the end of the run.
    COptions options;
    CInstruments instruments(options);
    CChords chords(options, instruments);
    CSongs songs(options);
    CKeychainTokenStore keychain;
    CCachedTokenStore tokens(keychain);
    MVCloud cloud(tokens);
    cloud.loadSettings();
    CMelvaneApp melvane(options, instruments, chords, songs, &cloud);
    // QApplication has taken its own options out of argv.
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const int exitCode = melvane.initInstance(arguments);

    UserPrompt::install(nullptr);
    SystemMetrics::install(nullptr);
    return exitCode;
}
