/*
 * Checks the sync decision functions against tables of cases. Each Row holds one file's local,
 * remote and state copies, and the step and trace text the decision must give. mergeLocal and
 * mergeRemote decide without a state copy. threeWayLocal and threeWayRemote also take the state
 * copy and a callable that yields the local etag. Each loop turns absent copies into null
 * pointers, and check compares both step and trace, tagging any failure with the row's
 * description.
 */
#include "cloud/SyncDecision.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Every copy is named song.pro, which is why every expected trace names that file. Rows pass an
// etag only where checksums decide the outcome.
std::optional<CSyncFile> file(qint32 size, qint32 modified, const char *etag = "")
{
    CSyncFile f;
    f.name = QStringLiteral("song.pro");
    f.size = size;
    f.modified = modified;
    f.etag = QString::fromLatin1(etag);
    return f;
}

// A short name, so a missing copy fills its column as plainly as file(...) fills another.
const std::nullopt_t none = std::nullopt;

// One table case. An empty trace means the decision must carry no text at all.
struct Row {
    const char *what;
    // The merge tables leave state absent, since mergeLocal and mergeRemote take no state
    // argument.
    std::optional<CSyncFile> local, remote, state;
    SyncStep step;
    const char *trace;
    // Handed to the three-way functions through etagOf. Only checksum rows set it, e.g. "b" to
    // match the remote etag or "a" to match the state's.
    const char *localEtag = "";
};

const CSyncFile *ptr(const std::optional<CSyncFile> &f)
{
    // The pointer aims into the row's optional, so it stays valid only while the row does. An
    // absent copy becomes null, which is how the decision functions receive a missing copy.
    return f ? &*f : nullptr;
}

void check(const Row &row, const SyncDecision &decision)
{
    EXPECT_EQ(decision.step, row.step) << row.what;
    // The trace is compared as a whole string, times included.
    EXPECT_EQ(decision.trace, QString::fromUtf8(row.trace)) << row.what;
}

LocalEtag etagOf(const Row &row)
{
    // The lambda captures the row by reference, so it must not outlive the row. The loops pass it
    // straight into the decision call.
    return [&row] { return QString::fromLatin1(row.localEtag); };
}

} // namespace

TEST(SyncDecisionTest, MergeRows)
{
    // In these rows mergeLocal uploads when there is no cloud copy, or when the local copy is
    // newer and differs in size: 200 against 100 with sizes 5 and 4 gives Upload and the trace
    // "100 < 200". The same size, an empty local copy or an older local copy gives Record with no
    // trace.
    const Row localRows[] = {
        {"no cloud copy", file(5, 100), none, none, SyncStep::Upload, "song.pro was added locally, upload to remote"},
        {"newer and another size", file(5, 200), file(4, 100), none, SyncStep::Upload,
         "song.pro was updated locally, upload to remote 100 < 200"},
        {"newer, same size", file(5, 200), file(5, 100), none, SyncStep::Record, ""},
        {"newer but empty", file(0, 200), file(5, 100), none, SyncStep::Record, ""},
        {"older", file(5, 100), file(4, 200), none, SyncStep::Record, ""},
    };
    // Every local row has a local copy, so dereferencing row.local is sound here.
    for (const Row &row : localRows)
        check(row, mergeLocal(*row.local, ptr(row.remote)));
    // mergeRemote downloads when there is no local copy, even an empty one, or when the cloud copy
    // is newer. It also downloads over an empty local copy even though its time 300 is later, and
    // the trace still prints the local time first, "300 < 200". A newer but empty cloud copy, or a
    // newer local copy, gives None.
    const Row remoteRows[] = {
        {"no local copy", none, file(5, 100), none, SyncStep::Download, "song.pro was added on remote, download from remote"},
        {"no local copy, empty", none, file(0, 100), none, SyncStep::Download, "song.pro was added on remote, download from remote"},
        {"cloud newer", file(5, 100), file(5, 200), none, SyncStep::Download,
         "song.pro was updated on remote, download from remote 100 < 200"},
        {"local empty", file(0, 300), file(5, 200), none, SyncStep::Download,
         "song.pro was updated on remote, download from remote 300 < 200"},
        {"cloud newer but empty", file(5, 100), file(0, 200), none, SyncStep::None, ""},
        {"local newer", file(5, 300), file(5, 200), none, SyncStep::None, ""},
    };
    // Every remote row has a remote copy, so *row.remote is sound.
    for (const Row &row : remoteRows)
        check(row, mergeRemote(ptr(row.local), *row.remote));
}

TEST(SyncDecisionTest, ThreeWayLocalRows)
{
    // The rows pin the edge around a local time of 0: a state time of 1 still uploads as added
    // locally, a state time of 2 deletes locally, and a state time of 0 uploads. In the checksum
    // rows both sides differ from the state. With an empty local etag that gives KeepBoth. A local
    // etag equal to the remote's ("b"), or equal to the state's ("a"), gives UpdateRemote instead.
    const Row rows[] = {
        {"deleted in the cloud", file(5, 100), none, file(5, 100), SyncStep::DeleteLocal,
         "File song.pro was deleted on remote, delete locally"},
        {"state time 1 with local time 0", file(5, 0), none, file(5, 1), SyncStep::Upload,
         "File song.pro was added locally, upload to remote"},
        {"state time 2 with local time 0", file(5, 0), none, file(5, 2), SyncStep::DeleteLocal,
         "File song.pro was deleted on remote, delete locally"},
        {"state time 0", file(5, 100), none, file(5, 0), SyncStep::Upload, "File song.pro was added locally, upload to remote"},
        {"added locally", file(5, 100), none, none, SyncStep::Upload, "File song.pro was added locally, upload to remote"},
        {"added locally, empty", file(0, 100), none, none, SyncStep::None, ""},
        {"updated locally", file(6, 200), file(5, 100), file(5, 100), SyncStep::UpdateRemote,
         "song.pro was updated locally, upload to remote 100 < 200"},
        {"cloud copy empty", file(6, 50), file(0, 100), file(0, 100), SyncStep::UpdateRemote,
         "song.pro was updated locally, upload to remote 100 < 50"},
        {"local newer but empty", file(0, 200), file(5, 100), file(5, 100), SyncStep::None, ""},
        {"both present, no state", file(5, 100), file(5, 200), none, SyncStep::Record, ""},
        {"both present, unchanged", file(5, 100), file(5, 100), file(5, 100), SyncStep::None, ""},
        {"changed on both sides", file(6, 200), file(7, 150, "b"), file(5, 100, "a"), SyncStep::KeepBoth,
         "song.pro was changed on both sides, keep both"},
        {"the same edit on both sides", file(6, 200), file(6, 150, "b"), file(5, 100, "a"), SyncStep::UpdateRemote,
         "song.pro was updated locally, upload to remote 150 < 200", "b"},
        {"only the time moved here", file(5, 200), file(7, 150, "b"), file(5, 100, "a"), SyncStep::UpdateRemote,
         "song.pro was updated locally, upload to remote 150 < 200", "a"},
    };
    // Every row here has a local copy; remote and state may be null.
    for (const Row &row : rows)
        check(row, threeWayLocal(*row.local, ptr(row.remote), ptr(row.state), etagOf(row)));
}

TEST(SyncDecisionTest, ThreeWayRemoteRows)
{
    // A remote copy newer than the state (200 against 100) downloads as added, while any state
    // with the local copy gone deletes the remote, even when the state time is the later one. The
    // two checksum rows give Download, with a trace that carries no times, when the local etag
    // matches the state's "a". They give None when the local time has moved to 120 and its etag
    // "c" matches neither.
    const Row rows[] = {
        {"added in the cloud", none, file(5, 100), none, SyncStep::Download,
         "File song.pro was added on remote, download from remote"},
        {"re-added after the state", none, file(5, 200), file(5, 100), SyncStep::Download,
         "File song.pro was added on remote, download from remote"},
        {"added in the cloud, empty", none, file(0, 100), none, SyncStep::None, ""},
        {"deleted locally", none, file(5, 100), file(5, 100), SyncStep::DeleteRemote,
         "File song.pro was deleted locally, delete remote"},
        {"deleted locally, state newer", none, file(5, 100), file(5, 150), SyncStep::DeleteRemote,
         "File song.pro was deleted locally, delete remote"},
        {"updated in the cloud", file(5, 100), file(6, 200), file(5, 100), SyncStep::Download,
         "song.pro was updated on remote, download from remote 100 < 200"},
        {"local empty", file(0, 300), file(6, 200), file(6, 200), SyncStep::Download,
         "song.pro was updated on remote, download from remote 300 < 200"},
        {"local newer", file(5, 300), file(6, 200), file(5, 100), SyncStep::None, ""},
        // Another computer uploaded new content announcing the old time.
        {"new checksum, same time", file(5, 100, ""), file(6, 100, "b"), file(5, 100, "a"), SyncStep::Download,
         "song.pro was changed on remote, download from remote", "a"},
        {"new checksum but local edited too", file(5, 120), file(6, 100, "b"), file(5, 100, "a"), SyncStep::None, "", "c"},
    };
    // Every row here has a remote copy; local and state may be null.
    for (const Row &row : rows)
        check(row, threeWayRemote(ptr(row.local), *row.remote, ptr(row.state), etagOf(row)));
}
