#include "song/MusicLink.h"

#include "platform/Paths.h"
#include "settings/Options.h"
#include "song/Song.h"
#include "support/FileSizeLimit.h"
#include "support/HostileNames.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A song folder with one song in "Rock", and music files inside and outside it.
class MusicLinkTest : public HomeTest
{
protected:
    MusicLinkTest()
    {
        options.sourcedir = home.filePath(QStringLiteral("Songs"));
        songPath = home.writeFile(QStringLiteral("Songs/Rock/Road.pro"), "{title: Road}\n[G]Walking\n");
    }

    QString songs(const QString &name) const { return options.sourcedir + u'/' + name; }

    COptions options;
    QString songPath;
};

} // namespace

TEST_F(MusicLinkTest, ASongLinksMusicInItsFolderWhereItLiesAndCopiesMusicFromElsewhere)
{
    const QString inside = home.writeFile(QStringLiteral("Songs/Rock/take.mp3"), "inside");
    const QString outside = home.writeFile(QStringLiteral("Downloads/live.mp3"), "outside");
    CSong song(songPath, options);

    std::optional<MusicPlacement> placed = placeMusicFile(song, inside, options.sourcedir, nullptr);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->link, QStringLiteral("Rock/take.mp3"));
    EXPECT_EQ(filesBelow(options.sourcedir).size(), 2);   // nothing copied

    placed = placeMusicFile(song, outside, options.sourcedir, nullptr);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->link, QStringLiteral("live.mp3"));
    EXPECT_EQ(readAll(songs(QStringLiteral("live.mp3"))), "outside");
    EXPECT_EQ(readAll(outside), "outside");
}

TEST_F(MusicLinkTest, AnotherFileOfTheSameNameInTheSongFolderIsNeverReplaced)
{
    // Guards against linking a song overwriting the user's own file of that name.
    home.writeFile(QStringLiteral("Songs/live.mp3"), "the user's own recording");
    const QString outside = home.writeFile(QStringLiteral("Downloads/live.mp3"), "outside");
    CSong song(songPath, options);

    std::optional<MusicPlacement> placed = placeMusicFile(song, outside, options.sourcedir, nullptr);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->link, QStringLiteral("live0.mp3"));
    EXPECT_EQ(readAll(songs(QStringLiteral("live.mp3"))), "the user's own recording");
    EXPECT_EQ(readAll(songs(QStringLiteral("live0.mp3"))), "outside");

    // The same music again is linked where its copy lies, not copied once more.
    placed = placeMusicFile(song, outside, options.sourcedir, nullptr);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->link, QStringLiteral("live0.mp3"));
    EXPECT_FALSE(QFileInfo::exists(songs(QStringLiteral("live1.mp3"))));
}

// Music files of any name a disk can hold are copied into the top of the song
// folder under a plain name, and a user's file of that name is never
// replaced: when no numbered name fits, the link is refused with the reason.
TEST_F(MusicLinkTest, MusicOfAnyFileNameStaysInTheSongFolder)
{
    CSong song(songPath, options);
    for (const HostileName &hostile : hostileNames()) {
        const QString name = fileNameFromText(hostile.text(), u"/\\", 4) + QStringLiteral(".mp3");
        QDir().mkpath(home.filePath(QStringLiteral("Downloads")));
        const QString outside = home.filePath(QStringLiteral("Downloads/")) + name;
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(hostile.bytes) >= 0) << hostile.label;
        file.close();
        for (int time = 0; time < 2; ++time) {
            if (time == 1)
                home.writeFile(QStringLiteral("Songs/") + name, "the user's own recording");
            QString error;
            const std::optional<MusicPlacement> placed = placeMusicFile(song, outside, options.sourcedir, &error);
            if (!placed) {
                EXPECT_FALSE(error.isEmpty()) << hostile.label;
                continue;
            }
            EXPECT_TRUE(liesDirectlyIn(placed->file, options.sourcedir)) << hostile.label << qPrintable(placed->file);
            EXPECT_EQ(placed->link, QFileInfo(placed->file).fileName()) << hostile.label;
            EXPECT_EQ(readAll(placed->file), hostile.bytes) << hostile.label;
        }
        EXPECT_EQ(readAll(songs(name)), "the user's own recording") << hostile.label;
        for (const QString &copy : filesBelow(options.sourcedir)) {
            if (copy != songPath)
                QFile::remove(copy);
        }
    }
}

TEST_F(MusicLinkTest, APdfGetsItsMusicBesideItUnderItsOwnName)
{
    const QByteArray pdfBytes = "%PDF-1.4\n%%EOF\n";
    const QString pdfPath = home.writeFile(QStringLiteral("Songs/Rock/Road Map.pdf"), pdfBytes);
    const QString first = home.writeFile(QStringLiteral("Downloads/Take One.MP3"), "first take");
    const QString second = home.writeFile(QStringLiteral("Downloads/take2.mp3"), "second take");
    CSong pdf(pdfPath, options);
    ASSERT_TRUE(pdf.isPdf());
    const QString beside = songs(QStringLiteral("Rock/Road Map.mp3"));

    std::optional<MusicPlacement> placed = placeMusicFile(pdf, first, options.sourcedir, nullptr);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->file, beside);
    EXPECT_EQ(readAll(beside), "first take");
    ASSERT_TRUE(linkSongWithMusic(pdf, *placed, 205));
    EXPECT_EQ(pdf.getMusicPath(), QStringLiteral("Rock/Road Map.mp3"));

    // A new recording replaces the old one.
    ASSERT_TRUE(placeMusicFile(pdf, second, options.sourcedir, nullptr));
    EXPECT_EQ(readAll(beside), "second take");

    // Guards against choosing the PDF's music itself deleting it.
    ASSERT_TRUE(placeMusicFile(pdf, beside, options.sourcedir, nullptr));
    EXPECT_EQ(readAll(beside), "second take");
    // Guards against the PDF itself being written as a song text.
    EXPECT_EQ(readAll(pdfPath), pdfBytes);
}

// A recording copied onto a disk that ran out of room replaced the old one
// with a cut-off file (an empty one when it was small) and counted as placed.
TEST_F(MusicLinkTest, ACopyThatRunsOutOfRoomKeepsTheOldRecording)
{
    const QString pdfPath = home.writeFile(QStringLiteral("Songs/Rock/Road Map.pdf"), "%PDF-1.4\n");
    CSong pdf(pdfPath, options);
    const QString beside = songs(QStringLiteral("Rock/Road Map.mp3"));
    home.writeFile(QStringLiteral("Songs/Rock/Road Map.mp3"), "old take");
    for (const int size : {3000, 200000}) { // within the write buffer and beyond it
        const QString take = home.writeFile(QStringLiteral("Downloads/take.mp3"), QByteArray(size, 't'));
        QString error;
        {
            const FileSizeLimit limit(1000);
            EXPECT_FALSE(placeMusicFile(pdf, take, options.sourcedir, &error)) << size;
        }
        EXPECT_EQ(readAll(beside), "old take") << size;
        EXPECT_FALSE(error.isEmpty()) << size;
    }
}

TEST_F(MusicLinkTest, LinkingStoresThePathAndAPlayingTimeOnlyWhereNoneWasStated)
{
    const struct { const char *text; const char *saved; } cases[] = {
        {"{title: Road}\n[G]Walking\n", "{title: Road}\n[G]Walking\n\n{musicpath: Rock/take.mp3}\n{time: 3:25}"},
        {"{title: Road}\n{time: 4:00}\n[G]Walking\n", "{title: Road}\n{time: 4:00}\n[G]Walking\n\n{musicpath: Rock/take.mp3}"},
        {"{title: Road}\n{musicpath: old.wav}\n", "{title: Road}\n{musicpath: Rock/take.mp3}\n\n{time: 3:25}"},
    };
    const QString music = home.writeFile(QStringLiteral("Songs/Rock/take.mp3"), "music");
    for (const auto &c : cases) {
        home.writeFile(QStringLiteral("Songs/Rock/Road.pro"), c.text);
        CSong song(songPath, options);
        const std::optional<MusicPlacement> placed = placeMusicFile(song, music, options.sourcedir, nullptr);
        ASSERT_TRUE(placed);
        ASSERT_TRUE(linkSongWithMusic(song, *placed, 205));
        EXPECT_EQ(readAll(songPath), QByteArray(c.saved)) << c.text;
        EXPECT_EQ(CSong(songPath, options).getMusicPath(), QStringLiteral("Rock/take.mp3"));
    }
    // No length known: no playing time is written.
    home.writeFile(QStringLiteral("Songs/Rock/Road.pro"), "{title: Road}\n");
    CSong song(songPath, options);
    ASSERT_TRUE(linkSongWithMusic(song, {music, QStringLiteral("Rock/take.mp3")}, 0));
    EXPECT_EQ(readAll(songPath), QByteArray("{title: Road}\n\n{musicpath: Rock/take.mp3}"));
}

TEST_F(MusicLinkTest, AMissingMusicFileIsRefusedWithItsReason)
{
    CSong song(songPath, options);
    QString error;
    EXPECT_FALSE(placeMusicFile(song, home.filePath(QStringLiteral("gone.mp3")), options.sourcedir, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(filesBelow(options.sourcedir).size(), 1);
}
