#pragma once

#include <QString>
#include <QStringList>

// The program's command line: at most a song file and a song directory.
// Any switch asks for help. Arguments keep their spelling; the last existing
// file and the last existing directory win; paths that do not exist are
// ignored.
class COptionParser
{
public:
    virtual ~COptionParser() = default;

    // One argument. `flag` says it was given as a switch ("-x"); `param` is
    // then the text after the leading hyphen. Returns false for a switch,
    // after showing the help text: the program must end with exit code -1.
    bool parseParam(const QString &param, bool flag, bool last);

    // Every argument after the program name; false as soon as one is a switch.
    bool parseCommandLine(const QStringList &arguments);

    QString fileArgument;
    QString directoryArgument;
};
