/*
 * Implements the transpose and nashville subcommands. Each takes its own options out of the
 * argument list, leaves the target options to takeRewriteTarget, and passes the remaining file
 * names and a song-editing lambda to rewriteSongs.
 */
#include "tool/TransposeCommand.h"

#include "song/Song.h"
#include "tool/SongRewrite.h"

namespace {

const char transposeUsage[] =
    "Usage: melvane-tool [GLOBAL OPTIONS] transpose --steps N [--accidental b|#]\n"
    "                    [--in-place | --out DIR] FILE...\n"
    "\n"
    "Transposes every chord (and the key directive) by N semitones. Without\n"
    "--accidental the target key's own spelling is used. One FILE goes to\n"
    "standard output; --in-place saves each song, --out DIR writes each into\n"
    "DIR under its own name.\n";

const char nashvilleUsage[] =
    "Usage: melvane-tool [GLOBAL OPTIONS] nashville --to|--from [--in-place | --out DIR] FILE...\n"
    "\n"
    "Converts the chords to Nashville numbers in the song's key (--to), or the\n"
    "numbers back to chords (--from). Output as for transpose.\n";

int runTranspose(ToolRun &run, const QStringList &arguments)
{
    QStringList rest = arguments;
    RewriteTarget target;
    if (!takeRewriteTarget(run, rest, &target))
        return ToolRun::UsageError;

    const qsizetype stepsAt = rest.indexOf(QStringLiteral("--steps"));
    bool ok = false;
    // A missing --steps, a missing value or a value that is not an integer all leave ok false, so
    // stepsAt is valid whenever the removal below runs. A value of "-3" parses to -3, and since
    // both items are removed, rewriteSongs never sees it as a file.
    const int steps = stepsAt >= 0 && stepsAt + 1 < rest.size() ? rest.at(stepsAt + 1).toInt(&ok) : 0;
    if (!ok)
        return run.usageError(QStringLiteral("transpose needs --steps N"));
    rest.remove(stepsAt, 2);

    // Stays a null QChar when --accidental is absent; transposeText receives that when the usage
    // promises the target key's own spelling.
    QChar accidental;
    const qsizetype accidentalAt = rest.indexOf(QStringLiteral("--accidental"));
    if (accidentalAt >= 0) {
        const QString value = accidentalAt + 1 < rest.size() ? rest.at(accidentalAt + 1) : QString();
        if (value != u'b' && value != u'#')
            return run.usageError(QStringLiteral("--accidental takes b or #"));
        accidental = value[0];
        rest.remove(accidentalAt, 2);
    }
    // The lambda captures steps and accidental by reference; both outlive rewriteSongs, which
    // calls it once for each song it reads.
    return rewriteSongs(run, rest, target, [&](CSong &song) { song.transposeText(steps, accidental); });
}

int runNashville(ToolRun &run, const QStringList &arguments)
{
    QStringList rest = arguments;
    RewriteTarget target;
    if (!takeRewriteTarget(run, rest, &target))
        return ToolRun::UsageError;
    const bool to = rest.removeAll(QStringLiteral("--to")) > 0;
    const bool from = rest.removeAll(QStringLiteral("--from")) > 0;
    // Giving both flags, or neither, is rejected, since exactly one conversion direction must be
    // chosen.
    if (to == from)
        return run.usageError(QStringLiteral("nashville needs one of --to and --from"));
    return rewriteSongs(run, rest, target, [to](CSong &song) {
        if (to)
            song.convertToNashville();
        else
            song.convertFromNashville();
    });
}

} // namespace

ToolCommand transposeCommand()
{
    return {"transpose", "transpose the chords of songs", transposeUsage, runTranspose};
}

ToolCommand nashvilleCommand()
{
    return {"nashville", "chords to Nashville numbers and back", nashvilleUsage, runNashville};
}
