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
#include "tool/TransposeCommand.h"

QList<ToolCommand> toolCommands()
{
    return {infoCommand(),  scanCommand(),   transposeCommand(), nashvilleCommand(),
            chordCommand(), exportCommand(), tab2choCommand(), playlistCommand(), pdbCommand(), chorddbCommand(),
            // The drawing program runs these: their usage and work live there.
            {"render", renderSummary, nullptr, nullptr, true}, {"html", htmlSummary, nullptr, nullptr, true}};
}
