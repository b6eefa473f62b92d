#include "app/CommandLineFile.h"

#include "platform/Paths.h"
#include "settings/Options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void openCommandLineFile(COptions &options, const QString &fileArgument)
{
    const QFileInfo file(fileArgument);
    // Whole path components are compared: a sibling folder whose name merely
    // begins with the song directory's name is outside it.
    if (isPathInsideFolder(file.absolutePath(), QFileInfo(options.sourcedir).absoluteFilePath())) {
        options.cursongpath = fileArgument;
        options.cursongcategory.clear();
        return;
    }
    // On the first start the song folder may not exist yet.
    QDir().mkpath(options.sourcedir);
    const QString target = options.sourcedir + u'/' + file.fileName();
    // QFile::copy never replaces an existing file; a failed copy just means
    // the song will not be listed.
    QFile::copy(fileArgument, target);
    options.cursongpath = target;
}
