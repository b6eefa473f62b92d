#include "collection/SongImport.h"

#include "collection/SongMail.h"
#include "collection/Songs.h"
#include "platform/MailHandOver.h"
#include "platform/UserPrompt.h"
#include "playlists/PlayList.h"
#include "settings/Options.h"
#include "song/Song.h"
#include "support/HostileNames.h"
#include "support/TestHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

class SongImportTest : public HomeTest
{
protected:
    SongImportTest()
    {
        options.sourcedir = home.filePath("Songs");
        QDir().mkpath(options.sourcedir);
    }

    // The files below the song folder, relative to it; a song without a
    // title is stored as a hidden ".pro".
    QStringList stored() const
    {
        QStringList files;
        for (QDirIterator it(options.sourcedir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();)
            files << QDir(options.sourcedir).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    COptions options;
    RecordingUserPrompt prompt;
};

} // namespace

TEST(SongImportNames, PalmDatabasesAreKnownByTheirExtensionInAnyCase)
{
    EXPECT_TRUE(isPalmDatabasePath("/in/BOOK.PDB"));
    EXPECT_TRUE(isPalmDatabasePath("/in/book.pdb"));
    EXPECT_FALSE(isPalmDatabasePath("/in/book.pdb.txt"));
    EXPECT_FALSE(isPalmDatabasePath("/in/pdb"));
}

TEST(SongImportNames, NewSongTextKeepsTitleAndSubtitleInsideTheirDirectives)
{
    EXPECT_EQ(newSongText("", ""), "{title: }\r\n{subtitle: }\r\n");
    EXPECT_EQ(newSongText("Hey Jude", "Beatles"), "{title: Hey Jude}\r\n{subtitle: Beatles}\r\n");
    // A closing brace or "%s" typed into the dialog stays text.
    EXPECT_EQ(newSongText("a}b %s", "c\nd"), "{title: ab %s}\r\n{subtitle: c d}\r\n");
}

TEST(SongImportNames, AFolderThatOnlyStartsLikeTheSongFolderCountsAsInside)
{
    EXPECT_TRUE(liesInSongFolder("/home/u/Songs/a.pro", "/home/u/Songs"));
    EXPECT_TRUE(liesInSongFolder("/home/u/Songs/Rock/a.pro", "/home/u/Songs/"));
    EXPECT_TRUE(liesInSongFolder("/home/u/songs2/a.pro", "/home/u/Songs"));
    EXPECT_FALSE(liesInSongFolder("/home/u/a.pro", "/home/u/Songs"));
    EXPECT_FALSE(liesInSongFolder("/home/u/Music/a.pro", "/home/u/Songs"));
}

// A drop that reaches a file of the song folder ends there: the files before
// it are stored, the ones after it are not, and no rescan is asked for.
TEST_F(SongImportTest, ADropStopsAtAFileFromTheSongFolder)
{
    const QString first = home.writeFile("In/First.pro", "{title: First}\nLa\n");
    const QString skipped = home.writeFile("In/notes.doc", "not a song");
    const QString inside = home.writeFile("Songs2/Inside.pro", "{title: Inside}\n");
    const QString after = home.writeFile("In/After.pro", "{title: After}\n");

    const DropResult result = importDroppedFiles({first, skipped, inside, after}, options);
    EXPECT_TRUE(result.stoppedInside);
    EXPECT_EQ(result.stored, 1);
    EXPECT_EQ(stored(), QStringList{"First.pro"});
    EXPECT_EQ(options.cursongpath, options.sourcedir + "/First.pro");
    EXPECT_TRUE(prompt.texts.isEmpty());
}

// A file that cannot be read is reported; OK goes on with the next file,
// Cancel ends the drop.
TEST_F(SongImportTest, AnUnreadableDroppedFileAsksWhetherToGoOn)
{
    const QString missing = home.filePath("In/Missing.pro");
    const QString next = home.writeFile("In/Next.pro", "{title: Next}\n{st: Band}\nLa\n");
    options.cursongcategory = "Rock";
    QDir().mkpath(options.sourcedir + "/Rock");

    prompt.answers = {UserPrompt::Answer::Ok};
    DropResult result = importDroppedFiles({missing, next}, options);
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(stored(), QStringList{"Rock/Next - Band.pro"});
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_TRUE(prompt.texts[0].startsWith("Error reading file\n" + missing + "\n")) << prompt.texts[0].toStdString();
    EXPECT_GT(prompt.texts[0].size(), ("Error reading file\n" + missing + "\n").size()) << "the reason is missing";

    prompt.answers = {UserPrompt::Answer::Cancel};
    const QString later = home.writeFile("In/Later.pro", "{title: Later}\n");
    result = importDroppedFiles({missing, later}, options);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.stored, 0);
    EXPECT_EQ(stored(), QStringList{"Rock/Next - Band.pro"});
}

// A title read from a dropped file never names a place outside the song
// folder, and a stored category that is no folder of it files the song at
// the top.
TEST_F(SongImportTest, DroppedSongsStayInTheSongFolder)
{
    const QString climber = home.writeFile("In/a.pro", "{title: ../../Escaped}\n{st: ../x}\n");
    options.cursongcategory = "../Outside";
    const DropResult result = importDroppedFiles({climber}, options);
    EXPECT_EQ(result.stored, 1);
    EXPECT_EQ(stored(), QStringList{"....Escaped - ..x.pro"});
    EXPECT_FALSE(QFileInfo::exists(home.filePath("Outside")));
}

// A dropped song of any title is stored under a name of the song folder's
// top level, and none is lost: a title of 300 bytes was refused by the file
// system and the song not stored.
TEST_F(SongImportTest, DroppedSongsOfAnyTitleAreAllStored)
{
    QStringList dropped;
    for (const HostileName &hostile : hostileNames())
        dropped << home.writeFile(QStringLiteral("In/%1.pro").arg(dropped.size()), "{title: " + hostile.bytes + "}\n");
    EXPECT_EQ(importDroppedFiles(dropped, options).stored, dropped.size());
    const QStringList files = stored();
    EXPECT_EQ(files.size(), dropped.size());
    for (const QString &file : files)
        EXPECT_TRUE(liesDirectlyIn(options.sourcedir + u'/' + file, options.sourcedir)) << qPrintable(file);
    EXPECT_TRUE(prompt.texts.isEmpty()) << qPrintable(prompt.texts.join(u'\n'));
}

// Every value, whatever it holds, reaches the mail program as text: never as
// an option of its own, never split in two.
TEST(MailHandOverTest, HostileValuesStayValues)
{
    for (const HostileName &hostile : hostileNames()) {
        MailMessage message;
        message.subject = hostile.text();
        message.body = hostile.text();
        message.attachments = {"/songs/" + hostile.text()};
        const QStringList arguments = mailHandOverArguments(message);
        ASSERT_EQ(arguments.size(), 7) << hostile.label;
        EXPECT_EQ(arguments.mid(1).value(0), "--subject");
        EXPECT_EQ(arguments.value(3), "--body");
        EXPECT_EQ(arguments.value(5), "--attach");
        for (const int value : {2, 4})
            EXPECT_FALSE(QStringList({"--help", "--manual", "--version"}).contains(arguments.value(value))) << hostile.label;
        EXPECT_TRUE(arguments.value(6).startsWith(u'/')) << hostile.label;
    }
}

// What the mail program is started with: each value an argument of its own
// after its option, attachments as absolute paths.
TEST(MailHandOverTest, ArgumentsCannotTurnIntoOptions)
{
    MailMessage message;
    message.subject = "--help";
    message.body = "-x \"quoted\" $HOME `id`\r\n";
    message.attachments = {"/songs/-rf.pro", "/songs/a b;c.pro"};
    EXPECT_EQ(mailHandOverArguments(message),
              (QStringList{"--utf8", "--subject", "--help ", "--body", "-x \"quoted\" $HOME `id`\r\n", "--attach",
                           "/songs/-rf.pro", "--attach", "/songs/a b;c.pro"}));

    // An empty subject or body is left out (the mail program refuses it), a
    // relative path becomes absolute, and at most 100 files are attached.
    MailMessage many;
    for (int i = 0; i < 120; ++i)
        many.attachments.append(QString("-%1.pro").arg(i));
    const QStringList arguments = mailHandOverArguments(many);
    EXPECT_EQ(arguments.size(), 1 + 2 * 100);
    EXPECT_EQ(arguments.value(2), QDir::current().absoluteFilePath("-0.pro"));
}

TEST_F(SongImportTest, APlaylistMailAttachesTheFoundSongsAndListsEveryEntry)
{
    home.writeFile("Songs/Found.pro", "{title: Found}\n{st: Band}\nLa\n");
    home.writeFile("Songs/Other.pro", "{title: Other}\nLi\n");
    home.writeFile("Lists/set.lst", "My Set\nFound - Band\nGone - Nobody\nOther\n");
    CSongs songs(options);
    songs.refresh();
    CPlayList playlist(options);
    ASSERT_TRUE(playlist.load(home.filePath("Lists/set.lst")));
    ASSERT_EQ(playlist.entryCount(), 3);

    const MailMessage message = playlistMail(playlist, songs);
    EXPECT_EQ(message.subject, "My Set");
    EXPECT_EQ(message.body, "Found - Band\r\nGone - Nobody\r\nOther\r\n");
    EXPECT_EQ(message.attachments,
              (QStringList{options.sourcedir + "/Found.pro", options.sourcedir + "/Other.pro"}));
}
