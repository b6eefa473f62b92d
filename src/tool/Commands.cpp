/*
 * Gathers every tool command into one list in a fixed order. The last three entries carry only a
 * name, a summary and the program that runs them, with no usage text and no run function.
 */
#include "tool/Tool.h"

#include "tool/ChordCommand.h"
#include "tool/ChorddbCommand.h"
#include "tool/ExportCommand.h"
#include "tool/HtmlCommand.h"
#include "tool/InfoCommand.h"
#include "tool/PdbCommand.h"
#include "tool/PlaylistCommand.h"
#include "tool/RenderCommand.h"
#include "tool/ScanCommand.h"
#include "tool/SyncCommand.h"
#include "tool/SyncStateCommand.h"
#include "tool/TransposeCommand.h"

QList<ToolCommand> toolCommands()
{
    return {infoCommand(),  scanCommand(),   transposeCommand(), nashvilleCommand(),
            chordCommand(), exportCommand(), tab2choCommand(), playlistCommand(), pdbCommand(), chorddbCommand(),
            syncStateCommand(),
            // The programs beside this one run these: their usage and work live there.
            {"render", renderSummary, nullptr, nullptr, drawingProgramName},
            {"html", htmlSummary, nullptr, nullptr, drawingProgramName},
            {"sync", syncSummary, nullptr, nullptr, syncProgramName}};
}
