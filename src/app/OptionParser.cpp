#include "app/OptionParser.h"

#include "platform/StringTable.h"
#include "platform/UserPrompt.h"

#include <QFileInfo>
#include <QUrl>

bool COptionParser::parseParam(const QString &param, bool flag, bool last)
{
    Q_UNUSED(last);
    if (flag) {
        showMessage(loadString(32881), UserPrompt::Icon::Information);
        return false;
    }
    const QFileInfo info(param);
    if (!info.exists())
        return true;
    if (info.isDir())
        directoryArgument = param;
    else
        fileArgument = param;
    return true;
}

bool COptionParser::parseCommandLine(const QStringList &arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // On this platform a leading slash starts an absolute path, so only
        // a hyphen makes a switch.
        // The desktop hands a double-clicked song over as a file URL.
        const QString argument = arguments.at(i).startsWith(QLatin1String("file:"))
            ? QUrl(arguments.at(i)).toLocalFile()
            : arguments.at(i);
        const bool flag = argument.startsWith(u'-');
        const bool last = i + 1 == arguments.size();
        if (!parseParam(flag ? argument.mid(1) : argument, flag, last))
            return false;
    }
    return true;
}
