/*
 * Tests the song collection against real files written under a test home. Each test writes song
 * files into the Songs folder that the options name, then rescans. It checks which files become
 * songs, in what order and category, and how the category and tag walks, article stripping,
 * playlist lookup and date sorting behave. Each walk is a cursor pair: a first call starts it, the
 * next call continues, and an empty string or a null pointer ends it, so the first call must come
 * before any next call.
 */
#include "collection/Songs.h"

#include "settings/Options.h"
#include "support/TestHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace {

class SongsTest : public HomeTest
{
protected:
    // The folder is only named here; it exists once addSong writes the first file, which is what
    // lets the missing-folder test run with no songs added.
    SongsTest() { options.sourcedir = home.filePath("Songs"); }

    void addSong(const QString &relative, const QByteArray &text = "[G]La") { home.writeFile("Songs/" + relative, text); }

    // The scanned songs as paths below the song directory, in collection order.
    QStringList scannedPaths()
    {
        // Rescanning on every call means the paths always reflect the files written so far, not an
        // earlier scan.
        songs.refresh();
        QStringList paths;
        for (int i = 0; i < songs.getCount(); ++i)
            paths << QDir(options.sourcedir).relativeFilePath(songs.getSong(i).getPath());
        return paths;
    }

    COptions options;
    // Declared after options so that options is built before the collection that is given it.
    CSongs songs{options};
};

} // namespace

TEST_F(SongsTest, ScansTheTopLevelAndOneFolderLevelInNameOrder)
{
    // Besides the six kept files, the list holds a file two folder levels down, two chord files
    // and two files with other extensions; the kept ones show that extensions match in any letter
    // case and that hidden files count.
    for (const char *name : {"b.pro", "a.TXT", "Rock/x.Pro", "Rock/Live/deep.pro", "Folk/score.PDF", "c.chords.txt",
                             "Guitar.chords.txt", "README", "notes.doc", "z.chopro", "Rock/.hidden.cho"})
        addSong(name);
    // The expected order puts the Folk and Rock songs ahead of the top-level ones, and
    // ".hidden.cho" ahead of "x.Pro".
    EXPECT_EQ(scannedPaths(), (QStringList{"Folk/score.PDF", "Rock/.hidden.cho", "Rock/x.Pro", "a.TXT", "b.pro",
                                           "z.chopro"}));
    // Index 2 is Rock/x.Pro, filed under its folder; index 3 is a.TXT, which lies at the top level
    // and has the empty category.
    EXPECT_EQ(songs.getSong(2).getCategory(), "Rock");
    EXPECT_EQ(songs.getSong(3).getCategory(), "");
    EXPECT_TRUE(songs.getSong(0).isPdf());

    // No category counts all six songs; "rock" finds the two Rock songs, so category names compare
    // without letter case, and the empty name counts the three top-level songs.
    EXPECT_EQ(songs.countInCategory(std::nullopt), 6);
    EXPECT_EQ(songs.countInCategory(QString("rock")), 2);
    EXPECT_EQ(songs.countInCategory(QString("")), 3);

    EXPECT_EQ(songs.firstCategory(), "Folk");
    EXPECT_EQ(songs.nextCategory(), "Rock");
    // The walk gives Folk, then Rock, and ends on the empty string, which is also the category
    // name of the top-level songs.
    EXPECT_EQ(songs.nextCategory(), "");
}

TEST_F(SongsTest, TopLevelOnlyMeansEverySongUnfiled)
{
    addSong("one.pro");
    addSong("two.pro");
    EXPECT_EQ(scannedPaths().size(), 2);
    EXPECT_EQ(songs.firstCategory(), "");
    // With no folders every song is unfiled, so the empty category holds the whole count and the
    // category walk ends at once.
    EXPECT_EQ(songs.countInCategory(QString("")), songs.getCount());
}

TEST_F(SongsTest, MissingSongDirectoryGivesAnEmptyCollection)
{
    EXPECT_TRUE(scannedPaths().isEmpty());
    options.sourcedir.clear();
    // Both a folder that does not exist and an empty folder setting leave the collection empty
    // rather than failing.
    EXPECT_TRUE(scannedPaths().isEmpty());
}

TEST_F(SongsTest, TagsAreCountedCaseSensitivelyAndListedTogether)
{
    addSong("a.pro", "{tag: Rock}{tag: Slow}");
    addSong("b.pro", "{tag: rock}{tag: Rock}{tag: Rock}");
    addSong("c.pro", "{tag: ballad}");
    songs.refresh();
    QStringList tags;
    // The tag walk ends on an empty string; the expected list holds each spelling once, with
    // ballad before Rock and rock before Slow.
    for (QString tag = songs.firstTag(); !tag.isEmpty(); tag = songs.nextTag())
        tags << tag;
    EXPECT_EQ(tags, (QStringList{"ballad", "Rock", "rock", "Slow"}));
    // Song b carries "Rock" twice and song a once, yet the count is 2: it counts songs, not
    // occurrences, while "rock" is counted apart because tags keep their letter case.
    EXPECT_EQ(songs.getTagCount("Rock"), 2);
    EXPECT_EQ(songs.getTagCount("rock"), 1);
    EXPECT_EQ(songs.getTagCount("Jazz"), 0);

    int index = -1;
    QStringList found;
    // The index starts at -1, and each find stores the found song's position there, so the next
    // search resumes after it.
    for (CSong *song = songs.findFirstWithTag("Rock", &index); song; song = songs.findNextWithTag("Rock", &index))
        found << QString::number(index);
    EXPECT_EQ(found, (QStringList{"0", "1"}));
}

TEST_F(SongsTest, CategorySearchWalksTheSongsOfOneFolder)
{
    addSong("Rock/a.pro");
    addSong("top.pro");
    addSong("rock2/b.pro");
    addSong("Rock/c.pro");
    songs.refresh();
    QList<int> indices;
    int index = -1;
    // "ROCK" matches the Rock folder without regard to case but not rock2, whose name only begins
    // the same way; the two Rock songs sit at positions 0 and 1.
    for (CSong *song = songs.findFirstInCategory("ROCK", &index); song; song = songs.findNextInCategory("ROCK", &index))
        indices << index;
    EXPECT_EQ(indices, (QList<int>{0, 1}));
    // Called without an index, a category with no songs gives a null pointer.
    EXPECT_EQ(songs.findFirstInCategory("Jazz"), nullptr);
}

TEST_F(SongsTest, StripsOnlyALeadingCapitalArticle)
{
    const std::pair<const char *, const char *> cases[] = {
        {"A Song", "Song"}, {"The Song", "Song"}, {"Abba", "Abba"}, {"the song", "the song"},
        {"a song", "a song"}, {"Theme", "Theme"}, {"A", "A"}, {"", ""},
    };
    // Only "A " and "The " with a capital are removed; lower-case articles, words that merely
    // start the same, a lone "A" and the empty string come back unchanged.
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(CSongs::stripArticle(text), expected) << text;
}

TEST_F(SongsTest, PlaylistLinesFindTheirSongByThreeRulesInOrder)
{
    addSong("1.pro", "{title: Blue Moon}{subtitle: Live}");
    addSong("2.pro", "{title: Blue Moon}{subtitle: Studio}");
    addSong("3.pro", "{title: Blue-Moon Two}{subtitle: Band}");
    addSong("4.pro", "{title: Lonely}{subtitle: A}");
    addSong("5.pro", "{title: Lonely}{subtitle: B}");
    songs.refresh();
    struct Case {
        const char *title;
        const char *subtitle;
        int index;
    };
    // The rules run in order: title and subtitle equal, then the first song with an equal title,
    // then title and subtitle compared with blanks and hyphens dropped. "Blue Moon Two" with
    // "Other" gets -1 because its title equals no title exactly and the loose rule still needs the
    // subtitle; "lonely" gets -1 because titles compare with letter case.
    const Case cases[] = {
        {"Blue Moon", "Studio", 1}, // exact
        {"Blue Moon", "Other", 0},  // title only: the first
        {"Blue Moon Two", "Band", 2}, // blanks and hyphens do not count
        {"BlueMoonTwo", "B-a-n-d", 2},
        {"Blue Moon Two", "Other", -1},
        {"Lonely", "B", 4},
        {"lonely", "B", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(songs.indexOfTitleSubtitle(c.title, c.subtitle), c.index) << c.title << " / " << c.subtitle;

    // A changed title is found at once.
    songs.getSong(4).setText("{title: Renamed}{subtitle: B}");
    // After the rename, song 4 is found by its new title without a refresh, and "Lonely" with "B"
    // now falls to the title-only rule, which gives song 3, the one with subtitle A.
    EXPECT_EQ(songs.indexOfTitleSubtitle("Renamed", "B"), 4);
    EXPECT_EQ(songs.indexOfTitleSubtitle("Lonely", "B"), 3);
    // A title that no song has gives a null song rather than an index.
    EXPECT_EQ(songs.findByTitleSubtitle("Nothing", ""), nullptr);
}

TEST_F(SongsTest, SortsByDateNewestFirst)
{
    const QDateTime base = QDateTime::currentDateTime().addDays(-10);
    const char *names[] = {"a.pro", "b.pro", "c.pro"};
    const int ageDays[] = {5, 1, 9};
    for (int i = 0; i < 3; ++i) {
        addSong(names[i]);
        QFile file(home.filePath(QString("Songs/") + names[i]));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The file must be open for setFileTime; the times are 15, 11 and 19 days before now, so b
        // is the newest and c the oldest.
        ASSERT_TRUE(file.setFileTime(base.addDays(-ageDays[i]), QFileDevice::FileModificationTime));
    }
    songs.refresh();
    // True sorts newest first and false oldest first, as the checks after each call show.
    songs.sortByDate(true);
    EXPECT_TRUE(songs.getSong(0).getPath().endsWith("b.pro"));
    EXPECT_TRUE(songs.getSong(2).getPath().endsWith("c.pro"));
    songs.sortByDate(false);
    EXPECT_TRUE(songs.getSong(0).getPath().endsWith("c.pro"));
}
