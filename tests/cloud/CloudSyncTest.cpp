/*
 * Runs full synchronisations against the real test server, using folders below the home such as
 * "songs", "other" and "laptop" as separate computers that share one account. Each test prepares
 * files with exact times through put, syncs one or more folders, and then checks the local files,
 * the cloud listing, the folder's ".sync" state file and the trace. The local helpers read a
 * file's time in whole seconds, load a state file, and list files in a fixed form so that two
 * folders can be compared.
 */
#include "cloud/CloudServerFixture.h"

#include "cloud/MVDirectorySync.h"
#include "formats/SyncState.h"
#include "platform/UserPrompt.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

qint32 modifiedOf(const QString &path)
{
    // Whole seconds match the whole-second times that put sets, so comparing against dayOne is
    // exact.
    return qint32(QFileInfo(path).lastModified().toSecsSinceEpoch());
}

SyncFileMap stateOf(const QString &folder)
{
    SyncFileMap state;
    // The return value is ignored, so a missing or unreadable state file gives whatever
    // readSyncState filled in, usually an empty map.
    readSyncState(folder + QStringLiteral("/.sync"), &state);
    return state;
}

QStringList relativeFilesBelow(const QString &folder)
{
    QStringList files;
    // Relative paths make the listings of two different song folders directly comparable.
    for (const QString &file : filesBelow(folder))
        files << QDir(folder).relativeFilePath(file);
    return files;
}

QStringList namesIn(const QString &folder)
{
    // Hidden is included so ".sync" shows up, and sorting by name makes the list comparable to a
    // literal; sub-folders are not listed.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST_F(RealCloudTest, ListingEntryKeepsDigitsWithoutQuotesUnderItsLowerCasedName)
{
    // 1234 bytes, so the listing's size can be checked as a plain number.
    put(QStringLiteral("songs/Song.pro"), QByteArray(1234, 'x'), dayOne);
    ASSERT_TRUE(syncFolder());
    const SyncFileMap files = cloudFiles();
    // The listing is keyed by the lower-cased name, "song.pro", while the entry itself keeps the
    // original spelling "Song.pro".
    ASSERT_EQ(files.count(QStringLiteral("song.pro")), 1u);
    const CSyncFile &entry = files.at(QStringLiteral("song.pro"));
    EXPECT_EQ(entry.name, "Song.pro");
    EXPECT_EQ(entry.size, 1234);
    EXPECT_EQ(entry.modified, dayOne);
    EXPECT_EQ(entry.etag, fileMd5(songs() + QStringLiteral("/Song.pro")));
    // The etag equals the 32-character MD5 hex of the file, with no quote characters around it.
    EXPECT_EQ(entry.etag.size(), 32);
}

TEST_F(RealCloudTest, MergeWithoutStateUploadsAndDownloadsAndDeletesNothing)
{
    // "other" acts as a second computer and puts cloud.pro into the cloud first.
    put(QStringLiteral("other/cloud.pro"), "from the cloud", dayOne);
    ASSERT_TRUE(syncFolder(QStringLiteral("other")));
    put(QStringLiteral("songs/local.pro"), "from here", dayOne);
    // Without a state file the next sync has no record of earlier syncs, which is the merge case
    // this test checks for.
    QFile::remove(home.filePath(QStringLiteral("songs/.sync")));

    ASSERT_TRUE(syncFolder());
    // Nothing is deleted on either side: both songs end up locally, next to the newly written
    // state file.
    EXPECT_EQ(namesIn(songs()), (QStringList{".sync", "cloud.pro", "local.pro"}));
    EXPECT_EQ(readAll(songs() + QStringLiteral("/cloud.pro")), "from the cloud");
    // The downloaded copy takes its time from the cloud entry, dayOne.
    EXPECT_EQ(modifiedOf(songs() + QStringLiteral("/cloud.pro")), dayOne);
    EXPECT_EQ(cloudFiles().size(), 2u);
    EXPECT_TRUE(trace().contains(QStringLiteral("mergeSync")));
    EXPECT_TRUE(trace().contains(QStringLiteral("local.pro was added locally, upload to remote")));
    EXPECT_TRUE(trace().contains(QStringLiteral("cloud.pro was added on remote, download from remote")));
}

TEST_F(RealCloudTest, MergeOfOneSecondNewerSameSizeCopyTransfersNothingAndRecordsTheLocalEntry)
{
    put(QStringLiteral("other/song.pro"), "abcd", dayOne);
    ASSERT_TRUE(syncFolder(QStringLiteral("other")));
    // This copy has the same size, four bytes, as the cloud copy but different content, and it is
    // one second newer.
    put(QStringLiteral("songs/song.pro"), "wxyz", dayOne + 1);
    ASSERT_TRUE(syncFolder());
    EXPECT_EQ(readAll(songs() + QStringLiteral("/song.pro")), "wxyz");
    EXPECT_TRUE(lastSummary.uploaded.isEmpty() && lastSummary.downloaded.isEmpty());
    const SyncFileMap state = stateOf(songs());
    ASSERT_EQ(state.count(QStringLiteral("song.pro")), 1u);
    // The state records the local entry's time, dayOne + 1, even though nothing was sent in either
    // direction.
    EXPECT_EQ(state.at(QStringLiteral("song.pro")).modified, dayOne + 1);
}

TEST_F(RealCloudTest, DeletionsTravelBothWaysWithState)
{
    put(QStringLiteral("songs/gone-here.pro"), "one", dayOne);
    put(QStringLiteral("songs/gone-there.pro"), "two", dayOne);
    put(QStringLiteral("songs/stays.pro"), "three", dayOne);
    ASSERT_TRUE(syncFolder());

    // One deletion happens locally and one through the API directly, so only the state from the
    // first sync can tell the second sync which side each deletion came from.
    QFile::remove(songs() + QStringLiteral("/gone-here.pro"));
    MVCloud &cloud = client();
    CSyncFile there;
    there.name = QStringLiteral("gone-there.pro");
    // Only the name is set; the empty folder argument means the root.
    ASSERT_TRUE(cloud.deleteRemoteFile(cloud.refreshIdToken(), QString(), there));

    ASSERT_TRUE(syncFolder());
    EXPECT_EQ(namesIn(songs()), (QStringList{".sync", "stays.pro"}));
    const SyncFileMap files = cloudFiles();
    EXPECT_EQ(files.size(), 1u);
    EXPECT_EQ(files.count(QStringLiteral("stays.pro")), 1u);
    // Both deleted entries have also left the state, leaving only stays.pro.
    EXPECT_EQ(stateOf(songs()).size(), 1u);
    EXPECT_TRUE(trace().contains(QStringLiteral("File gone-there.pro was deleted on remote, delete locally")));
    EXPECT_TRUE(trace().contains(QStringLiteral("File gone-here.pro was deleted locally, delete remote")));
}

TEST_F(RealCloudTest, EmptyCloudListingNeverDeletesLocalFiles)
{
    put(QStringLiteral("songs/a.pro"), "a", dayOne);
    ASSERT_TRUE(syncFolder());
    MVCloud &cloud = client();
    CSyncFile file;
    file.name = QStringLiteral("a.pro");
    // After this the cloud listing is empty, while the state still records a.pro as synced.
    ASSERT_TRUE(cloud.deleteRemoteFile(cloud.refreshIdToken(), QString(), file));

    ASSERT_TRUE(syncFolder());
    EXPECT_TRUE(QFile::exists(songs() + QStringLiteral("/a.pro")));
    // The empty listing is merged instead of being read as a remote deletion, so a.pro stays
    // locally and is uploaded again.
    EXPECT_EQ(cloudFiles().size(), 1u) << "merged again: uploaded";
}

TEST_F(RealCloudTest, ZeroByteFilesFollowTheirRules)
{
    // Three-way: a seed file keeps the cloud listing from being empty.
    put(QStringLiteral("songs/seed.pro"), "seed", dayOne);
    ASSERT_TRUE(syncFolder());
    // Zero bytes locally; the checks below expect it never to reach the cloud.
    put(QStringLiteral("songs/empty-here.pro"), "", dayOne + 10);
    put(QStringLiteral("other/empty-there.pro"), "", dayOne + 10);
    // filled.pro reaches the cloud with content at dayOne + 5.
    put(QStringLiteral("other/filled.pro"), "filled in the cloud", dayOne + 5);
    ASSERT_TRUE(syncFolder(QStringLiteral("other")));
    // The local filled.pro is empty but newer (dayOne + 20), and the cloud copy with content is
    // still expected to replace it.
    put(QStringLiteral("songs/filled.pro"), "", dayOne + 20);
    ASSERT_TRUE(syncFolder());

    EXPECT_EQ(cloudFiles().count(QStringLiteral("empty-here.pro")), 0u) << "a zero-byte local file is not uploaded";
    EXPECT_FALSE(QFile::exists(songs() + QStringLiteral("/empty-there.pro"))) << "nor a zero-byte cloud file downloaded";
    EXPECT_EQ(readAll(songs() + QStringLiteral("/filled.pro")), "filled in the cloud")
        << "an empty local file gives way to the cloud copy";
}

TEST_F(RealCloudTest, UnchangedContentWithNewerTimeOnlyTakesTheCloudTime)
{
    const QString path = put(QStringLiteral("songs/song.pro"), "same words", dayOne);
    ASSERT_TRUE(syncFolder());
    const QString cloudEtag = cloudFiles().at(QStringLiteral("song.pro")).etag;
    // Only the time changes; the content, and so the MD5, stay the same as in the cloud.
    setFileModified(path, dayOne + 500);

    ASSERT_TRUE(syncFolder());
    EXPECT_TRUE(lastSummary.uploaded.isEmpty());
    // Instead of uploading, the sync sets the local file back to the cloud's time.
    EXPECT_EQ(modifiedOf(path), dayOne);
    const CSyncFile recorded = stateOf(songs()).at(QStringLiteral("song.pro"));
    EXPECT_EQ(recorded.etag, cloudEtag);
    EXPECT_EQ(recorded.modified, dayOne);
    EXPECT_TRUE(trace().contains(QStringLiteral("File song.pro is identical, no upload necessary")));
}

TEST_F(RealCloudTest, EditSyncedTwiceUploadsOnceThenAlignsTheTime)
{
    const QString path = put(QStringLiteral("songs/song.pro"), "first words", dayOne);
    ASSERT_TRUE(syncFolder());
    // Different content and a later time (dayOne + 100), so the next sync has a real edit to
    // upload.
    put(QStringLiteral("songs/song.pro"), "second, longer words", dayOne + 100);

    ASSERT_TRUE(syncFolder());
    EXPECT_EQ(lastSummary.uploaded, QStringList{"song.pro"});
    const CSyncFile cloud = cloudFiles().at(QStringLiteral("song.pro"));
    // The upload keeps the cloud entry's earlier time, dayOne, rather than the local dayOne + 100.
    EXPECT_EQ(cloud.modified, dayOne) << "announced with the cloud entry's previous time";
    EXPECT_EQ(cloud.etag, fileMd5(path));

    // The second sync sends nothing and only moves the local time to dayOne to match the cloud
    // entry.
    ASSERT_TRUE(syncFolder());
    EXPECT_TRUE(lastSummary.uploaded.isEmpty() && lastSummary.downloaded.isEmpty());
    EXPECT_EQ(modifiedOf(path), dayOne);
    EXPECT_EQ(readAll(path), "second, longer words");
}

TEST_F(RealCloudTest, NamesDifferingInCaseAreOneFile)
{
    put(QStringLiteral("other/song.pro"), "cloud", dayOne);
    ASSERT_TRUE(syncFolder(QStringLiteral("other")));
    // "Song.pro" and the cloud's "song.pro" share the key "song.pro", so the sync treats them as
    // one file.
    put(QStringLiteral("songs/Song.pro"), "local", dayOne);
    ASSERT_TRUE(syncFolder());
    EXPECT_EQ(namesIn(songs()), (QStringList{".sync", "Song.pro"}));
    // Neither name is copied to the other side: there is one local file and one cloud entry.
    EXPECT_EQ(cloudFiles().size(), 1u);
}

TEST_F(RealCloudTest, DotFilesAndDeeperFoldersStayLocal)
{
    put(QStringLiteral("songs/.hidden.pro"), "mine", dayOne);
    put(QStringLiteral("songs/Rock/song.pro"), "rock", dayOne);
    put(QStringLiteral("songs/Rock/deeper/deep.pro"), "deep", dayOne);
    ASSERT_TRUE(syncFolder());

    // The root listing has no files: the dot file was skipped and song.pro sits in the Rock
    // folder.
    EXPECT_EQ(cloudFiles().size(), 0u);
    const SyncFileMap rock = cloudFiles(QStringLiteral("Rock"));
    EXPECT_EQ(rock.size(), 1u);
    EXPECT_EQ(rock.count(QStringLiteral("song.pro")), 1u);

    ASSERT_TRUE(syncFolder(QStringLiteral("other")));
    EXPECT_TRUE(QFile::exists(songs(QStringLiteral("other")) + QStringLiteral("/Rock/song.pro")));
    // Only the first level of sub-folders is synced; the deeper folder never reaches the cloud.
    EXPECT_FALSE(QFile::exists(songs(QStringLiteral("other")) + QStringLiteral("/Rock/deeper")));
    EXPECT_FALSE(QFile::exists(songs(QStringLiteral("other")) + QStringLiteral("/.hidden.pro")));
    EXPECT_TRUE(QFile::exists(songs() + QStringLiteral("/.hidden.pro")));
}

TEST_F(RealCloudTest, CancelDuringTheRootsFilesSavesWhatWasDecidedAndSkipsFolders)
{
    // Five files in the root and one in Rock, so cancelling during the root files leaves both some
    // root files and the sub-folder undone.
    for (int i = 0; i < 5; ++i)
        put(QStringLiteral("songs/song%1.pro").arg(i), "words", dayOne);
    put(QStringLiteral("songs/Rock/rock.pro"), "rock", dayOne);
    MVDirectorySync sync(client(), songs(), true);
    int reports = 0;
    QObject::connect(&sync, &MVDirectorySync::syncProgress, [&](int) {
        if (++reports == 3) // after the second file
            sync.cancel();
    });
    // Even when cancelled, sync() returns true.
    ASSERT_TRUE(sync.sync()) << "a cancelled synchronisation still ran";
    // The two files handled before the cancel are both uploaded and recorded in the state.
    EXPECT_EQ(stateOf(songs()).size(), 2u);
    EXPECT_EQ(cloudFiles().size(), 2u);
    SyncFileMap files;
    QStringList folders;
    // The status code is not checked here; an empty folder list shows that Rock was never created
    // remotely.
    client().listFiles(client().refreshIdToken(), QString(), &files, &folders);
    EXPECT_TRUE(folders.isEmpty()) << "no sub-folder was started";
    EXPECT_TRUE(trace().contains(QStringLiteral("Sync cancelled")));
}

TEST_F(RealCloudTest, UploadLimitIsOneHundredMillionBytes)
{
    MVCloud &cloud = client();
    const QString idToken = cloud.refreshIdToken();
    // The limit itself and one byte over it; the same file is resized and reused for both.
    for (const qint64 size : {qint64(100000000), qint64(100000001)}) {
        QFile file(songs() + QStringLiteral("/big.pdf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));
        file.close();
        CSyncFile entry;
        entry.name = QStringLiteral("big.pdf");
        // Both sizes fit in qint32, whose maximum is 2147483647.
        entry.size = qint32(size);
        entry.modified = dayOne;
        // uploadFile is expected to return true only for 100000000; the larger file is refused, as
        // the trace line below shows.
        EXPECT_EQ(cloud.uploadFile(idToken, QString(), entry), size == 100000000) << size;
    }
    EXPECT_TRUE(trace().contains(QStringLiteral("File size 100000001 too large, ignored")));
}

// A change on both sides since the last synchronisation lost one of the two
// edits: the newer time won and the other version was overwritten.
TEST_F(RealCloudTest, ConflictKeepsBothVersions)
{
    put(QStringLiteral("songs/song.pro"), "common", dayOne);
    ASSERT_TRUE(syncFolder());
    // After this both computers hold "common" and the same state.
    ASSERT_TRUE(syncFolder(QStringLiteral("other")));
    put(QStringLiteral("other/song.pro"), "edited over there", dayOne + 50);
    ASSERT_TRUE(syncFolder(QStringLiteral("other")));
    // This edit is made after the other computer's upload and is newer (dayOne + 100 against
    // dayOne + 50), but it is not synced yet.
    put(QStringLiteral("songs/song.pro"), "edited here", dayOne + 100);

    ASSERT_TRUE(syncFolder());
    ASSERT_EQ(lastSummary.conflictCopies.size(), 1);
    const QString copy = lastSummary.conflictCopies.first();
    // The conflict copy is named "song (conflict …).pro"; the text in between is not checked.
    EXPECT_TRUE(copy.startsWith(QStringLiteral("song (conflict "))) << copy.toStdString();
    EXPECT_TRUE(copy.endsWith(QStringLiteral(").pro")));
    // The copy holds the cloud version, and song.pro keeps the local edit.
    EXPECT_EQ(readAll(songs() + u'/' + copy), "edited over there");
    EXPECT_EQ(readAll(songs() + QStringLiteral("/song.pro")), "edited here");
    const SyncFileMap state = stateOf(songs());
    // The copy is looked up by syncKey, as the state stores it, so the next sync sees it as
    // already synced.
    EXPECT_EQ(state.count(syncKey(copy)), 1u);
    EXPECT_EQ(state.count(QStringLiteral("song.pro")), 1u);

    // The other computer then receives both the winning version and the copy.
    ASSERT_TRUE(syncFolder(QStringLiteral("other")));
    EXPECT_EQ(readAll(songs(QStringLiteral("other")) + QStringLiteral("/song.pro")), "edited here");
    EXPECT_EQ(readAll(songs(QStringLiteral("other")) + u'/' + copy), "edited over there");
}

TEST_F(RealCloudTest, TwoComputersEndEqualWithNothingLost)
{
    // Two folders act as two computers; a is "songs", b is "laptop".
    const QString a = QStringLiteral("songs"), b = QStringLiteral("laptop");
    put(a + QStringLiteral("/keep.pro"), "keep", dayOne);
    put(a + QStringLiteral("/edit-a.pro"), "edit a v1", dayOne);
    put(a + QStringLiteral("/edit-b.pro"), "edit b v1", dayOne);
    put(a + QStringLiteral("/delete-a.pro"), "delete a", dayOne);
    put(a + QStringLiteral("/delete-b.pro"), "delete b", dayOne);
    put(a + QStringLiteral("/rename.pro"), "renamed song", dayOne);
    put(a + QStringLiteral("/both.pro"), "both v1", dayOne);
    put(a + QStringLiteral("/Rock/rock.pro"), "rock v1", dayOne);
    ASSERT_TRUE(syncFolder(a));
    // After this both folders and the cloud hold the same eight files.
    ASSERT_TRUE(syncFolder(b));

    put(a + QStringLiteral("/edit-a.pro"), "edit a v2 from a", dayOne + 100);
    QFile::remove(home.filePath(a + QStringLiteral("/delete-a.pro")));
    // A rename looks to the sync like deleting rename.pro and adding renamed.pro.
    QFile::rename(home.filePath(a + QStringLiteral("/rename.pro")), home.filePath(a + QStringLiteral("/renamed.pro")));
    put(a + QStringLiteral("/both.pro"), "both from a", dayOne + 200);
    put(a + QStringLiteral("/Rock/new-a.pro"), "new rock a", dayOne + 100);
    put(b + QStringLiteral("/edit-b.pro"), "edit b v2 from b", dayOne + 100);
    QFile::remove(home.filePath(b + QStringLiteral("/delete-b.pro")));
    // both.pro is edited on both computers after the last sync, so one of the syncs has to make a
    // conflict copy.
    put(b + QStringLiteral("/both.pro"), "both from b", dayOne + 300);
    put(b + QStringLiteral("/Rock/rock.pro"), "rock v2 from b", dayOne + 100);
    // Jazz is a sub-folder that exists only on b.
    put(b + QStringLiteral("/Jazz/new-b.pro"), "new jazz b", dayOne + 100);

    // Two rounds let each side's changes pass through the cloud to the other; the final sync of a
    // picks up whatever b uploaded in its last round.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(syncFolder(a));
        ASSERT_TRUE(syncFolder(b));
    }
    ASSERT_TRUE(syncFolder(a));

    const QStringList filesA = relativeFilesBelow(songs(a)), filesB = relativeFilesBelow(songs(b));
    // This compares the lists in the order relativeFilesBelow gives them, so both folders must
    // list in the same order.
    EXPECT_EQ(filesA, filesB);
    for (const QString &file : filesA) {
        EXPECT_EQ(readAll(songs(a) + u'/' + file), readAll(songs(b) + u'/' + file)) << file.toStdString();
    }
    EXPECT_EQ(readAll(songs(b) + QStringLiteral("/edit-a.pro")), "edit a v2 from a");
    EXPECT_EQ(readAll(songs(a) + QStringLiteral("/edit-b.pro")), "edit b v2 from b");
    EXPECT_EQ(readAll(songs(a) + QStringLiteral("/Rock/rock.pro")), "rock v2 from b");
    EXPECT_EQ(readAll(songs(b) + QStringLiteral("/Rock/new-a.pro")), "new rock a");
    EXPECT_EQ(readAll(songs(a) + QStringLiteral("/Jazz/new-b.pro")), "new jazz b");
    EXPECT_EQ(readAll(songs(b) + QStringLiteral("/renamed.pro")), "renamed song");
    // rename.pro counts as deleted on both computers, and its content lives on under renamed.pro.
    for (const char *gone : {"/delete-a.pro", "/delete-b.pro", "/rename.pro"}) {
        EXPECT_FALSE(QFile::exists(songs(a) + QLatin1String(gone))) << gone;
        EXPECT_FALSE(QFile::exists(songs(b) + QLatin1String(gone))) << gone;
    }
    // The song edited on both computers: one version under its name, the
    // other beside it.
    QStringList bothTexts;
    for (const QString &file : filesA) {
        // The conflicting versions are both.pro and a copy whose name also starts with "both";
        // sorting makes the check independent of which one won.
        if (file.startsWith(QStringLiteral("both")))
            bothTexts << QString::fromUtf8(readAll(songs(a) + u'/' + file));
    }
    bothTexts.sort();
    EXPECT_EQ(bothTexts, (QStringList{"both from a", "both from b"}));
}

TEST_F(RealCloudTest, SingleFileOperationsMirrorSavesAndDeletions)
{
    put(QStringLiteral("songs/seed.pro"), "seed", dayOne);
    ASSERT_TRUE(syncFolder());
    MVCloud &cloud = client();
    const QString saved = put(QStringLiteral("songs/Rock/saved.pro"), "saved", dayOne + 5);
    // The remote Rock folder is created first so the single upload has a folder to go into.
    MVDirectorySync(cloud, songs(), true).createRemoteSubDir(QStringLiteral("Rock"));
    // songs() resolves folders relative to the home, so "songs/Rock" is the Rock folder inside the
    // default song folder.
    EXPECT_TRUE(MVDirectorySync(cloud, songs(QStringLiteral("songs/Rock")), false).uploadOne(saved));
    EXPECT_EQ(cloudFiles(QStringLiteral("Rock")).count(QStringLiteral("saved.pro")), 1u);
    // The upload is also recorded in the sub-folder's own state file.
    EXPECT_EQ(stateOf(songs(QStringLiteral("songs/Rock"))).count(QStringLiteral("saved.pro")), 1u);

    // The local file is removed before deleteOne, as after a deletion by the user, and deleteOne
    // then removes the cloud entry and the state entry.
    QFile::remove(songs() + QStringLiteral("/seed.pro"));
    EXPECT_TRUE(MVDirectorySync(cloud, songs(), true).deleteOne(songs() + QStringLiteral("/seed.pro")));
    EXPECT_EQ(cloudFiles().count(QStringLiteral("seed.pro")), 0u);
    EXPECT_EQ(stateOf(songs()).count(QStringLiteral("seed.pro")), 0u);
    EXPECT_TRUE(trace().contains(QStringLiteral("creating sub dir Rock on mvcloud")));

    MVDirectorySync(cloud, songs(), true).clearSyncState();
    EXPECT_FALSE(QFile::exists(songs() + QStringLiteral("/.sync")));
    // Clearing the root's state also removed the state file of its sub-folder Rock.
    EXPECT_FALSE(QFile::exists(songs() + QStringLiteral("/Rock/.sync")));
}

// A song saved while a full synchronisation ran rewrote the folder's state
// file under it; the save's upload now waits for the synchronisation.
TEST_F(RealCloudTest, SaveDuringAFullSyncIsUploadedWhenItEnds)
{
    for (int i = 0; i < 3; ++i)
        put(QStringLiteral("songs/song%1.pro").arg(i), "words", dayOne);
    MVDirectorySync sync(client(), songs(), true);
    bool ranAtOnce = true;
    QList<int> percents;
    // Only the first progress report triggers the save, and it runs while the full sync is still
    // going.
    QObject::connect(&sync, &MVDirectorySync::syncProgress, [&](int percent) {
        if (percents.isEmpty()) {
            const QString saved = put(QStringLiteral("songs/saved.pro"), "saved meanwhile", dayOne);
            // A second sync object for the same folder tries to upload the saved file at once.
            ranAtOnce = MVDirectorySync(client(), songs(), true).uploadOne(saved);
        }
        percents << percent;
    });
    ASSERT_TRUE(sync.sync());
    // That upload does not run at once; it is expected to happen after the full sync ends.
    EXPECT_FALSE(ranAtOnce);
    EXPECT_EQ(cloudFiles().size(), 4u);
    EXPECT_EQ(stateOf(songs()).size(), 4u) << "the deferred upload recorded itself after the full state was written";
    EXPECT_EQ(percents.value(0), 0);
    EXPECT_EQ(percents.last(), 100);
    // Progress starts at 0, ends at 100 and never goes backwards.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
}

// A damaged state file was used as far as it could be read.
TEST_F(RealCloudTest, DamagedStateFileMergesInsteadOfDeleting)
{
    put(QStringLiteral("songs/a.pro"), "a", dayOne);
    put(QStringLiteral("songs/b.pro"), "b", dayOne);
    ASSERT_TRUE(syncFolder());
    put(QStringLiteral("other/c.pro"), "c", dayOne);
    ASSERT_TRUE(syncFolder(QStringLiteral("other")));
    // Cut off inside the last entry. Read in part, the state would still
    // know a.pro, and its local deletion would delete the cloud copy; taken
    // as missing, the merge brings it back and deletes nothing.
    const QString stateFile = songs() + QStringLiteral("/.sync");
    const QByteArray bytes = readAll(stateFile);
    // Three bytes are cut from the end, which lands inside the last entry.
    home.writeFile(QStringLiteral("songs/.sync"), bytes.left(bytes.size() - 3));
    QFile::remove(songs() + QStringLiteral("/a.pro"));

    ASSERT_TRUE(syncFolder());
    EXPECT_TRUE(trace().contains(QStringLiteral("mergeSync")));
    EXPECT_TRUE(trace().contains(QStringLiteral("Damaged state file")));
    // c.pro was added by the other computer; a.pro is restored from the cloud instead of being
    // deleted there.
    EXPECT_EQ(namesIn(songs()), (QStringList{".sync", "a.pro", "b.pro", "c.pro"})) << "a.pro came back; nothing deleted";
    EXPECT_EQ(cloudFiles().size(), 3u);
}

// A state file that could not be written was only traced: the sync reported
// success, and the next one decided from the former state unannounced.
TEST_F(RealCloudTest, UnwritableStateFileIsReportedAsFailed)
{
    put(QStringLiteral("songs/a.pro"), "a", dayOne);
    // ".sync" is now a folder, so the state cannot be written in its place.
    QDir().mkpath(songs() + QStringLiteral("/.sync")); // a folder in its place cannot be replaced
    ASSERT_TRUE(syncFolder());
    EXPECT_EQ(lastSummary.uploaded, QStringList{"a.pro"});
    // a.pro is still uploaded, and only ".sync" is reported as failed.
    EXPECT_EQ(lastSummary.failed, QStringList{".sync"});
}

TEST_F(RealCloudTest, RedirectTextSignsInAndOffersToSync)
{
    client().logOff();
    EXPECT_FALSE(client().isSignedIn());
    // After logging off, refreshIdToken gives an empty string.
    EXPECT_EQ(client().refreshIdToken(), "");
    RecordingUserPrompt prompt;
    // The recorded prompt answers Ok to each question in turn; here that is the "Sync now?"
    // question.
    prompt.answers = {UserPrompt::Answer::Ok};
    int syncWishes = 0;
    QObject::connect(&client(), &MVCloud::syncRequested, [&syncWishes] { ++syncWishes; });
    // A code the server never issued fails without any prompt being shown.
    EXPECT_FALSE(client().completeSignIn(QStringLiteral("mvcloudoauth:/winlogon?code=not-issued&state=windows")));
    EXPECT_TRUE(prompt.texts.isEmpty());
    // The issued code works even when the redirect text is wrapped in quote characters.
    ASSERT_TRUE(client().completeSignIn(QStringLiteral("\"mvcloudoauth:/winlogon?code=%1&state=windows\"").arg(signInCode())));
    EXPECT_EQ(prompt.texts, QStringList{"Logged on to Melvane Cloud. Sync now?"});
    EXPECT_EQ(syncWishes, 1);
    EXPECT_FALSE(client().refreshIdToken().isEmpty());
    EXPECT_EQ(client().userEmail(), "ann@example.org");
    // The stored refresh token must appear nowhere in the trace.
    EXPECT_FALSE(trace().contains(tokens.read())) << "the refresh token never goes into the trace";
}

TEST_F(RealCloudTest, TermsMustBeAcceptedBeforeTheFirstSync)
{
    // A new account whose terms are not yet accepted; all clients now act as it.
    signInAs("bob", false);
    put(QStringLiteral("songs/song.pro"), "words", dayOne);
    QUrl termsPage;
    QObject::connect(&client(), &MVCloud::termsPageRequested, [&termsPage](const QUrl &page) { termsPage = page; });
    RecordingUserPrompt prompt;
    // The first terms prompt is declined and the second accepted.
    prompt.answers = {UserPrompt::Answer::Cancel, UserPrompt::Answer::Ok};
    EXPECT_FALSE(syncFolder()) << "declined";
    // Accepting still fails this sync, and the user has to sync again.
    EXPECT_FALSE(syncFolder()) << "accepted; the user syncs again";
    EXPECT_EQ(prompt.texts.size(), 2);
    EXPECT_EQ(termsPage.path(), "/melvane/cloud/terms");
    // A refused sync writes no state file.
    EXPECT_FALSE(QFile::exists(songs() + QStringLiteral("/.sync")));
    // The third sync succeeds without acceptTermsOnServer being called, so the accepted prompt is
    // what lets it through.
    ASSERT_TRUE(syncFolder());
    EXPECT_EQ(cloudFiles().size(), 1u);
}
