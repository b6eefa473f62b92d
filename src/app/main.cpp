#include "app/MelvaneApp.h"
#include "app/Options.h"
#include "platform/UserPrompt.h"
#include "ui/DesktopMetrics.h"
#include "ui/MessageBoxPrompt.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Ardentis"));
    QApplication::setApplicationName(QStringLiteral("Melvane"));

    // The desktop answers for the model from here on.
    MessageBoxPrompt prompt;
    UserPrompt::install(&prompt);
    DesktopMetrics metrics;
    SystemMetrics::install(&metrics);

    COptions options;
    CMelvaneApp melvane(options);
    // QApplication has taken its own options out of argv.
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const int exitCode = melvane.initInstance(arguments);

    UserPrompt::install(nullptr);
    SystemMetrics::install(nullptr);
    return exitCode;
}
