#include "tool/Tool.h"

QList<ToolCommand> toolCommands()
{
    return {};
}
