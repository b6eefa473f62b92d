#include "tool/Tool.h"

#include "tool/ChordCommand.h"
#include "tool/InfoCommand.h"
#include "tool/TransposeCommand.h"

QList<ToolCommand> toolCommands()
{
    return {infoCommand(), transposeCommand(), nashvilleCommand(), chordCommand()};
}
