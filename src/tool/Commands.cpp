#include "tool/Tool.h"

#include "tool/ChordCommand.h"
#include "tool/InfoCommand.h"

QList<ToolCommand> toolCommands()
{
    return {infoCommand(), chordCommand()};
}
