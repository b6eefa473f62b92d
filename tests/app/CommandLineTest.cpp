/*
 * Checks the command-line handling against a temporary home folder.
 * COptionParser::parseCommandLine picks out the file and directory arguments. openCommandLineFile
 * decides whether a given song is used where it is or copied into the song folder, and updates the
 * options to match.
 */
#include "app/CommandLineFile.h"
#include "app/OptionParser.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"
#include "support/TestHome.h"

#include <QDir>
#include <QUrl>

using CommandLineTest = HomeTest;

TEST_F(CommandLineTest, AnySwitchShowsHelpAndStops)
{
    // The help switches and an unknown one such as -x each give one information prompt and make
    // parsing fail, even with valid paths around them.
    for (const char *argument : {"-?", "-h", "--help", "-x"}) {
        RecordingUserPrompt prompt;
        COptionParser parser;
        EXPECT_FALSE(parser.parseCommandLine({home.path(), argument, home.path()})) << argument;
        ASSERT_EQ(prompt.texts.size(), 1);
        EXPECT_EQ(prompt.texts.first(), loadString(32881));
        EXPECT_EQ(prompt.icons.first(), UserPrompt::Icon::Information);
    }
}

TEST_F(CommandLineTest, LastExistingFileAndDirectoryWin)
{
    const QString a = home.writeFile("a.pro", "{title:A}");
    const QString b = home.writeFile("B.PRO", "{title:B}");
    QDir().mkpath(home.filePath("One"));
    QDir().mkpath(home.filePath("Two"));
    RecordingUserPrompt prompt;
    COptionParser parser;
    // Arguments are taken in order, and each existing one replaces the last of its kind. The
    // missing file and the nonexistent "nodir/" change nothing, which leaves B.PRO and Two, and no
    // prompt is shown.
    EXPECT_TRUE(parser.parseCommandLine(
        {home.filePath("One"), a, home.filePath("missing.pro"), b, home.filePath("Two"), home.filePath("nodir/")}));
    EXPECT_EQ(parser.fileArgument, b) << "spelling kept";
    EXPECT_EQ(parser.directoryArgument, home.filePath("Two"));
    EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(CommandLineTest, FileUrlFromTheDesktopOpensTheSong)
{
    // A song double-clicked in the file manager arrived as a URL that named no file.
    const QString song = home.writeFile("Two Words.pro", "{title:A}");
    COptionParser parser;
    // The argument is a file URL with the space in the name percent-encoded; it must still resolve
    // to the local path.
    EXPECT_TRUE(parser.parseCommandLine({QUrl::fromLocalFile(song).toString()}));
    EXPECT_EQ(parser.fileArgument, song);
}

TEST_F(CommandLineTest, NonExistentPathIsIgnored)
{
    COptionParser parser;
    // A path that does not exist is not an error: parsing succeeds and both arguments stay empty.
    EXPECT_TRUE(parser.parseCommandLine({home.filePath("nothing-here")}));
    EXPECT_TRUE(parser.fileArgument.isEmpty());
    EXPECT_TRUE(parser.directoryArgument.isEmpty());
}

TEST_F(CommandLineTest, FileInsideSongDirectoryIsShownAmongAllSongs)
{
    const QString song = home.writeFile("Songs/Rock/Song.pro", "x");
    COptions options;
    options.sourcedir = home.filePath("Songs");
    options.cursongcategory = "Folk";
    // A song already under the song folder, here in a subfolder, is used where it is. The category
    // is cleared so all songs show, and nothing is copied to the folder's top level.
    openCommandLineFile(options, song);
    EXPECT_EQ(options.cursongpath, song);
    EXPECT_EQ(options.cursongcategory, "");
    EXPECT_EQ(QDir(home.filePath("Songs")).entryList(QDir::Files), QStringList());
}

TEST_F(CommandLineTest, FileOutsideIsCopiedWithoutOverwriting)
{
    const QString outside = home.writeFile("Downloads/New.pro", "new text");
    const QString existing = home.writeFile("Songs/Old.pro", "kept text");
    const QString sameName = home.writeFile("Downloads/Old.pro", "other text");
    COptions options;
    options.sourcedir = home.filePath("Songs");
    options.cursongcategory = "Folk";

    // A file from outside is copied to the top of the song folder, and the current category is
    // kept.
    openCommandLineFile(options, outside);
    EXPECT_EQ(options.cursongpath, home.filePath("Songs/New.pro"));
    EXPECT_EQ(readAll(home.filePath("Songs/New.pro")), "new text");
    EXPECT_EQ(options.cursongcategory, "Folk");

    // A file of the same name already in the song folder wins: it is not overwritten, and the
    // current song points at it.
    openCommandLineFile(options, sameName);
    EXPECT_EQ(options.cursongpath, existing);
    EXPECT_EQ(readAll(existing), "kept text");
}

TEST_F(CommandLineTest, SiblingFolderWithLongerNameIsOutside)
{
    // "Songs-old" begins with "Songs" but is not inside it.
    const QString song = home.writeFile("Songs-old/Tune.pro", "tune");
    QDir().mkpath(home.filePath("Songs"));
    COptions options;
    options.sourcedir = home.filePath("Songs");
    // Whether a file is inside is judged by whole folder names, not by string prefixes, so this
    // song is copied in.
    openCommandLineFile(options, song);
    EXPECT_EQ(options.cursongpath, home.filePath("Songs/Tune.pro"));
    EXPECT_EQ(readAll(home.filePath("Songs/Tune.pro")), "tune");
}
