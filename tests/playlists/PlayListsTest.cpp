/*
 * Checks the playlist collection against a temporary home whose Songs folder serves as the source
 * folder. It covers scanning for playlist files, creating and removing playlists, and rewriting
 * entries when a song's title or subtitle changes. The fixture writes files below that folder, and
 * names() reads the collection back in index order, so each check sees both what was found and how
 * it was sorted. Counts, lookups and paths reflect only the latest scan, so each test scans before
 * it queries.
 */
#include "playlists/PlayLists.h"

#include "collection/Songs.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class PlayListsTest : public HomeTest
{
protected:
    // Set before any collection is built from these options, so every scan, create and remove
    // stays inside the temporary home.
    PlayListsTest() { options.sourcedir = home.filePath("Songs"); }

    QString write(const QString &relative, const QByteArray &content) const
    {
        return home.writeFile("Songs/" + relative, content);
    }

    static QStringList names(const CPlayLists &playlists)
    {
        QStringList result;
        for (int i = 0; i < playlists.count(); ++i)
            result << playlists.get(i).getName();
        return result;
    }

    COptions options;
    RecordingUserPrompt prompt;
};

} // namespace

TEST_F(PlayListsTest, ScanFindsTopLevelAndFirstFolderPlaylistsSortedByName)
{
    write("b.lst", "beta\r\n");
    write("Rock/a.LST", "Alpha\r\n");
    write("Rock/Live/deep.lst", "Deep\r\n");
    write("c.lst.bak", "Backup\r\n");
    write("song.pro", "Not a playlist\r\n");
    write(".hidden.lst", "Gamma\r\n");

    CPlayLists playlists(options);
    playlists.scan();
    // Names come from each file's first line and sort without regard to case: Alpha, beta, Gamma.
    // The file two folders deep, the .bak file and the .pro file are left out, while the dot-named
    // file is kept.
    EXPECT_EQ(names(playlists), (QStringList{"Alpha", "beta", "Gamma"}));
    ASSERT_NE(playlists.findByName("ALPHA"), nullptr);
    // The lookup ignores case, and the path keeps the file's own spelling, upper-case extension
    // included.
    EXPECT_EQ(playlists.findByName("ALPHA")->getPath(), options.sourcedir + "/Rock/a.LST");
    EXPECT_EQ(playlists.findByName("Deep"), nullptr);

    // A second scan forgets what the first found.
    QFile::remove(options.sourcedir + "/b.lst");
    playlists.scan();
    EXPECT_EQ(names(playlists), (QStringList{"Alpha", "Gamma"}));
}

TEST_F(PlayListsTest, CreateSavesAtOnceAndRemoveTakesTheFileAway)
{
    write("Gig.lst", "Gig\r\nOld Song\r\n");
    CPlayLists playlists(options);
    playlists.scan();

    CPlayList &created = playlists.create("Gig");
    EXPECT_EQ(QFileInfo(created.getPath()).fileName(), "Gig0.lst") << "the existing Gig.lst is kept";
    EXPECT_EQ(readAll(created.getPath()), "Gig\r\n");
    EXPECT_EQ(readAll(options.sourcedir + "/Gig.lst"), "Gig\r\nOld Song\r\n");
    playlists.create("band");
    // Playlists may share a name, and both Gig entries sort after band.
    EXPECT_EQ(names(playlists), (QStringList{"band", "Gig", "Gig"}));

    // Checked first so that removing index 2 takes the new Gig0.lst and not the older Gig.lst.
    ASSERT_EQ(playlists.get(2).getPath(), created.getPath());
    const QString removedPath = created.getPath();
    EXPECT_TRUE(playlists.remove(2));
    EXPECT_FALSE(QFileInfo::exists(removedPath));
    EXPECT_EQ(readAll(home.filePath(".local/share/Trash/files/Gig0.lst")), "Gig\r\n") << "in the trash";
    EXPECT_TRUE(QFileInfo::exists(options.sourcedir + "/Gig.lst"));
    EXPECT_EQ(names(playlists), (QStringList{"band", "Gig"}));
    // Only two playlists remain, so index 2 is out of range and the call reports failure.
    EXPECT_FALSE(playlists.remove(2));
    EXPECT_TRUE(prompt.texts.isEmpty());
}

// Editing a song's title in the editor renames it in every playlist naming it.
TEST_F(PlayListsTest, RenamedSongIsRenamedInEveryPlaylist)
{
    const QString songPath = write("song.pro", "{t: Old}\r\n{st: Band}\r\n[G]La\r\n");
    const QString first = write("first.lst", "First\r\nOld - Band [G]\r\nOther\r\nOld - Band\r\n");
    const QString second = write("Rock/second.lst", "Second\r\n#Old - Band\r\nOld - Band\r\n");
    const QByteArray untouched = "Third\nOld - Other band\nOld\nold - Band\n";
    const QString third = write("third.lst", untouched);

    CSongs songs(options);
    songs.refresh();
    ASSERT_EQ(songs.getCount(), 1);
    songs.getSong(0).setText("{t: New}\r\n{st: Group}\r\n[G]La\r\n", true);

    // Entries reading "Old - Band" are rewritten whether or not a bracketed key follows, and the
    // key is kept.
    EXPECT_EQ(readAll(first), "First\r\nNew - Group [G]\r\nOther\r\nNew - Group\r\n");
    // A line starting with # keeps its old text.
    EXPECT_EQ(readAll(second), "Second\r\n#Old - Band\r\nNew - Group\r\n");
    // Entries with another subtitle, with no subtitle or with a different title case do not match,
    // so the file's bytes stay as they were.
    EXPECT_EQ(readAll(third), untouched);
    ASSERT_NE(songs.playlists().findByName("first"), nullptr);
    EXPECT_EQ(songs.playlists().findByName("first")->getEntry(0).getTitle(), "New");
    // The bracketed key of the rewritten entry is read back as its playlist key.
    EXPECT_EQ(songs.playlists().findByName("first")->getEntry(0).playlistKey(), "G");
    EXPECT_EQ(readAll(songPath), "{t: Old}\r\n{st: Band}\r\n[G]La\r\n") << "the song itself is saved by its editor";

    // A text change that keeps title and subtitle writes no playlist.
    QFile::remove(first);
    songs.getSong(0).setText("{t: New}\r\n{st: Group}\r\n[C]La\r\n", true);
    // Had the playlist been rewritten, the removed file would exist again.
    EXPECT_FALSE(QFileInfo::exists(first));
}
