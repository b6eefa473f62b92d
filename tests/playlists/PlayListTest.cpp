/*
 * Checks CPlayList, a list of song entries and notes stored as a .lst file in the song folder. The
 * tests cover reading and writing that file, choosing a name for a new file, and refusing names,
 * subtitles or folders the format cannot hold. They also cover reordering and keying entries, and
 * sorting or timing a list against a CSongs collection. The fixture points options.sourcedir at a
 * scratch Songs folder, builds entries from title and subtitle directives or as notes, and records
 * in prompt every message shown to the user.
 */
#include "playlists/PlayList.h"

#include "collection/Songs.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"
#include "support/HostileNames.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The first line is the playlist's name and each further line is one entry. An entry is "Title -
// Subtitle" with an optional key in brackets at the end, a line starting with # is a note with
// percent-encoded text, and a name ending in .pdf is a PDF entry.
const QByteArray gigFile = "Gig\r\nAmazing Grace - Traditional\r\n#Break%2C 5 min\r\nSong.pdf\r\nA - B - C [Em]\r\n";

// Keeps only what a playlist line stores of an entry, so whole lists of entries can be compared
// with == and printed by PrintTo when a check fails.
struct EntryView {
    QString title;
    QString subtitle;
    QString key;
    bool note = false;

    bool operator==(const EntryView &) const = default;
};

// gtest finds this through argument-dependent lookup, so a failed comparison shows each entry as
// readable text, with notes marked.
void PrintTo(const EntryView &entry, std::ostream *out)
{
    *out << (entry.note ? "note " : "") << entry.title.toStdString() << " | " << entry.subtitle.toStdString() << " ["
         << entry.key.toStdString() << "]";
}

class PlayListTest : public HomeTest
{
protected:
    // Every playlist in these tests is saved under this folder, unless a test changes sourcedir.
    PlayListTest() { options.sourcedir = home.filePath("Songs"); }

    QString writeSongFile(const QString &relative, const QByteArray &content) const
    {
        return home.writeFile("Songs/" + relative, content);
    }

    static std::vector<EntryView> entries(const CPlayList &playlist)
    {
        std::vector<EntryView> views;
        for (int i = 0; i < playlist.entryCount(); ++i) {
            const CSong entry = playlist.getEntry(i);
            views.push_back({entry.getTitle(), entry.getSubtitle(), entry.playlistKey(), entry.isNote()});
        }
        return views;
    }

    static QStringList titles(const CPlayList &playlist)
    {
        QStringList result;
        for (int i = 0; i < playlist.entryCount(); ++i)
            result << playlist.getEntry(i).getTitle();
        return result;
    }

    // The song holds only title and subtitle directives, the same two fields a playlist line
    // keeps; an empty subtitle still writes the directive, with no text.
    CSong song(const QString &title, const QString &subtitle = QString()) const
    {
        CSong song(options);
        song.setText("{t: " + title + "}\r\n{st: " + subtitle + "}\r\n");
        return song;
    }

    CSong note(const QString &text) const
    {
        CSong note(options);
        note.setNote(true);
        note.setText(text);
        return note;
    }

    COptions options;
    // Stands in for asking the user: each message text and icon is appended to prompt.texts and
    // prompt.icons, so tests can count and read them.
    RecordingUserPrompt prompt;
};

} // namespace

// The example set of five lines, with either kind of line end.
TEST_F(PlayListTest, ReadsTheGigFileAndWritesItBack)
{
    const std::vector<EntryView> expected = {{"Amazing Grace", "Traditional", "", false},
                                             {"Break, 5 min", "", "", true},
                                             {"Song", "PDF", "", false},
                                             {"A - B", "C", "Em", false}};
    // Both kinds of line end must give the same entries, and the save writes CRLF in both cases,
    // as the expected bytes show.
    for (const QByteArray &content : {gigFile, QByteArray(gigFile).replace("\r\n", "\n")}) {
        const QString path = writeSongFile("Gig.lst", content);
        CPlayList playlist(options);
        ASSERT_TRUE(playlist.load(path));
        EXPECT_EQ(playlist.getName(), "Gig");
        EXPECT_EQ(entries(playlist), expected);
        // The note holds the decoded text: %2C in the file has become a comma.
        EXPECT_EQ(playlist.getEntry(1).getText(), "Break, 5 min");
        // songCount leaves out notes, so it is one less than entryCount here.
        EXPECT_EQ(playlist.songCount(), 3);
        EXPECT_EQ(playlist.entryCount(), 4);

        ASSERT_TRUE(playlist.save());
        EXPECT_EQ(playlist.getPath(), path) << "a loaded playlist is saved to its own file";
        // The save writes lines in its own form: the note's comma is written as a plain comma, and
        // Song.pdf becomes "Song - PDF".
        EXPECT_EQ(readAll(path), "Gig\r\nAmazing Grace - Traditional\r\n#Break, 5 min\r\nSong - PDF\r\nA - B - C [Em]\r\n");
    }
    EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(PlayListTest, ReadsSongLines)
{
    // Blanks around the line are dropped and a trailing bracket becomes the key; an uppercase .PDF
    // counts, and a line of only blanks gives no entry. A # counts as a note only as the very
    // first character.
    const struct {
        QByteArray line;
        std::vector<EntryView> expected;
    } cases[] = {
        {"  Title - Sub  [G]  ", {{"Title", "Sub", "G"}}},
        {"Title", {{"Title", "", ""}}},
        {"SCORE.PDF [D]", {{"SCORE", "PDF", "D"}}},
        {".pdf", {{".pdf", "", ""}}},                   // too short to be a PDF name
        {"[Em] Intro", {{"[Em] Intro", "", ""}}},       // a bracket at the start is no key
        {"Song [live] - Sub", {{"Song [live]", "Sub", ""}}}, // brackets inside the line are the title's
        {"C - [Em]", {{"C -", "", "Em"}}},
        {"   ", {}},
        {"", {}},
        {" - ", {{"-", "", ""}}},
        {"#Caf%C3%A9 %0D%0Anext%", {{"Café \r\nnext%", "", "", true}}},
        {" #1 Crush", {{"#1 Crush", "", ""}}}, // "#" after a blank: a song
    };
    for (const auto &c : cases) {
        // Each file holds a name line and one entry line, so the entries read all come from that
        // one line.
        const QString path = writeSongFile("one.lst", "Name\r\n" + c.line + "\r\n");
        CPlayList playlist(options);
        ASSERT_TRUE(playlist.load(path));
        EXPECT_EQ(entries(playlist), c.expected) << c.line.constData();
    }
}

TEST_F(PlayListTest, ReadsTheNameFromTheFirstLine)
{
    // Blanks around the name are trimmed and every leading byte order mark is dropped. An empty
    // file or an empty first line gives an empty name, but the load still succeeds.
    const struct {
        QByteArray content;
        QString name;
    } cases[] = {
        {"  Gig \t\r\nSong\r\n", "Gig"},
        {"\xEF\xBB\xBF\xEF\xBB\xBFGig\r\n", "Gig"}, // a second mark would turn into the file's own on saving
        {"", ""},
        {"\r\nSong", ""},
    };
    for (const auto &c : cases) {
        CPlayList playlist(options);
        ASSERT_TRUE(playlist.load(writeSongFile("name.lst", c.content)));
        EXPECT_EQ(playlist.getName(), c.name) << c.content.constData();
    }
}

// What the playlist writes must read back as the same entries.
TEST_F(PlayListTest, EntriesSurviveSaveAndLoad)
{
    CPlayList playlist(options);
    // The blanks stay in the file name but are trimmed when the file is read, so the loaded name
    // is "Set".
    playlist.setName("  Set  ");
    // Each entry is a hard case for the line format: a title starting with #, brackets in a title,
    // a trailing hyphen, a hyphen inside the title, a note holding CRLF, a percent sign, a tab and
    // non-ASCII text, and an empty note.
    for (const CSong &entry : {song("#1 Crush", "Live"), song("Song [live]"), song("Dash -"), song("A - B", "C"),
                               note("Line one\r\n100% sure, naïve\tend"), note("")})
        ASSERT_TRUE(playlist.addSong(entry));
    // The keys go on "Dash -" and "A - B", where the hyphen next to the key or inside the title
    // could be read as part of the key or the subtitle.
    playlist.setEntryKey(2, "Em");
    playlist.setEntryKey(3, "Bb");
    ASSERT_TRUE(playlist.save());
    EXPECT_EQ(QFileInfo(playlist.getPath()).fileName(), "  Set  .lst");

    // A song whose title directive is never closed: its entry stays on one line.
    CSong unclosed(options);
    // The file on disk keeps the unclosed song while the list in memory drops it, so the reloaded
    // file has one more entry than the list.
    unclosed.setText("{t: Open\r\n[G]La la\r\n");
    ASSERT_TRUE(playlist.addSong(unclosed));
    ASSERT_TRUE(playlist.save());
    playlist.removeAt(playlist.entryCount() - 1);
    CPlayList withUnclosed(options);
    ASSERT_TRUE(withUnclosed.load(playlist.getPath()));
    EXPECT_EQ(withUnclosed.entryCount(), playlist.entryCount() + 1);
    EXPECT_EQ(withUnclosed.getEntry(playlist.entryCount()).getTitle(), "Open");
    // The file is saved again without the unclosed song, so the next load can be compared with the
    // list entry by entry.
    ASSERT_TRUE(playlist.save());

    CPlayList loaded(options);
    ASSERT_TRUE(loaded.load(playlist.getPath()));
    EXPECT_EQ(loaded.getName(), "Set");
    EXPECT_EQ(entries(loaded), entries(playlist));
    EXPECT_EQ(loaded.getEntry(4).getText(), "Line one\r\n100% sure, naïve\tend");
    const QByteArray written = readAll(playlist.getPath());
    // Seven CRLFs are the name line plus six entries, which shows the note's own line break is not
    // written raw.
    EXPECT_EQ(written.count("\r\n"), 7) << "a note stays on its line: " << written.constData();
}

// Files the fuzzer found: the first save may tidy a file, but opening and
// saving it again must not change it any further.
TEST_F(PlayListTest, ASavedPlaylistSavesUnchanged)
{
    // Each input is loaded and then saved twice, and the two saved files must match byte for byte;
    // only the first save may differ from the input. The load result is left unchecked, and only
    // the saves must succeed.
    const QByteArray cases[] = {
        "Gig\r\n  C -[Em]\r\n",                   // title ending in " -" before a key
        "Set\n}k o\n",                              // a brace in a title
        "Se\n #=]k no\x92" "e\n",                  // a title starting with "#"
        "N\n- C B g.pd}f\n",                         // a brace hiding a PDF name
        "N\n#\xEF\xBB\xBF\xEF\xBB\xBF\n",            // a note starting with U+FEFF
        "\xFF\xFE\xFF\xFE\x61\x21\x61\x21",            // UTF-16 with a second mark in the name
        "N\r\nSong [live]\r\nA - B - \r\n[x] y [z]\r\n", // brackets that are no key
        "N\nx{title:\vName\n",                       // a title directive inside a title
        "N\nA{st: B - C {subtitle:D{T:E\n",          // and inside a subtitle
    };
    for (const QByteArray &content : cases) {
        const QString path = writeSongFile("fuzzed.lst", content);
        QByteArray saved[2];
        for (QByteArray &bytes : saved) {
            CPlayList playlist(options);
            playlist.load(path);
            ASSERT_TRUE(playlist.save());
            bytes = readAll(path);
        }
        // The input is printed as hex because several cases are binary.
        EXPECT_EQ(saved[1], saved[0]) << content.toHex().constData();
    }
}

TEST_F(PlayListTest, NewPlaylistsNeverReplaceAnExistingFile)
{
    // Files present before the save -> the name the new playlist takes.
    const struct {
        QStringList existing;
        QString expected;
    } cases[] = {
        {{}, "Gig.lst"},
        {{"Gig.lst"}, "Gig0.lst"},
        {{"Gig.lst", "Gig0.lst"}, "Gig1.lst"},
        {{"Gig.lst", "Gig0.lst", "Gig1.lst", "Gig2.lst", "Gig3.lst", "Gig4.lst", "Gig5.lst", "Gig6.lst", "Gig7.lst",
          "Gig8.lst", "Gig9.lst"},
         "Gig10.lst"},
    };
    // The folder is emptied before each case so only the listed files exist. The new file takes
    // the first free name among Gig, Gig0, Gig1 and so on, so it is Gig10 after Gig9, and no
    // existing file is overwritten.
    for (const auto &c : cases) {
        QDir(options.sourcedir).removeRecursively();
        for (const QString &name : c.existing)
            writeSongFile(name, "Other\r\n");
        CPlayList playlist(options);
        playlist.setName("Gig");
        ASSERT_TRUE(playlist.save());
        EXPECT_EQ(QFileInfo(playlist.getPath()).fileName(), c.expected);
        for (const QString &name : c.existing)
            EXPECT_EQ(readAll(options.sourcedir + "/" + name), "Other\r\n") << qPrintable(name);
    }
}

TEST_F(PlayListTest, FileNamesDropCharactersFileNamesCannotHold)
{
    const struct {
        QString name;
        QString fileName;
    } cases[] = {
        {"A/B: C?", "AB C.lst"},
        {"..\\..\\x", "....x.lst"},
        {"~<a>*", "a.lst"},
        {"Say \"hi\" | bye", "Say \"hi\" | bye.lst"},
    };
    for (const auto &c : cases) {
        CPlayList playlist(options);
        playlist.setName(c.name);
        EXPECT_EQ(playlist.fileNameFor(), c.fileName) << qPrintable(c.name);
    }
}

// A playlist name with a line break wrote a file whose first line held only
// part of the name and whose next line read back as an entry; a name of 300
// bytes made a file name the file system refused.
TEST_F(PlayListTest, PlaylistsOfAnyNameAreSavedInTheSongFolderAndReadBack)
{
    // Each hostile text serves as both the playlist name and the song title. The file must land
    // directly in the song folder and read back, and no message may be shown.
    for (const HostileName &hostile : hostileNames()) {
        CPlayList playlist(options);
        playlist.setName(hostile.text());
        ASSERT_TRUE(playlist.addSong(song(hostile.text())));
        ASSERT_TRUE(playlist.save()) << hostile.label;
        EXPECT_TRUE(liesDirectlyIn(playlist.getPath(), options.sourcedir)) << hostile.label << qPrintable(playlist.getPath());
        CPlayList loaded(options);
        ASSERT_TRUE(loaded.load(playlist.getPath())) << hostile.label;
        // Zero characters are never written: a reader would end the file there.
        EXPECT_EQ(loaded.getName(), QString(playlist.getName()).remove(QChar(0)).trimmed()) << hostile.label;
        // Exactly one entry: a line break in the title must not turn into a second entry line.
        ASSERT_EQ(loaded.entryCount(), 1) << hostile.label;
        EXPECT_EQ(loaded.getEntry(0).getTitle(), QString(playlist.getEntry(0).getTitle()).remove(QChar(0))) << hostile.label;
    }
    EXPECT_TRUE(prompt.texts.isEmpty()) << qPrintable(prompt.texts.join(u'\n'));
}

TEST_F(PlayListTest, SaveIntoASubFolderAndSaveFailure)
{
    CPlayList playlist(options);
    playlist.setName("Sub");
    QDir().mkpath(options.sourcedir + "/Rock");
    // The sub folder is taken relative to sourcedir.
    ASSERT_TRUE(playlist.save("Rock"));
    EXPECT_EQ(playlist.getPath(), options.sourcedir + "/Rock/Sub.lst");

    // A folder that cannot be made: nothing written, and the user is told.
    writeSongFile("Blocked", "a file, not a folder");
    CPlayList blocked(options);
    blocked.setName("Sub");
    // Blocked is a file, so no folder of that name can be made. save returns false, the file is
    // left as it was, and one error message names the full path.
    EXPECT_FALSE(blocked.save("Blocked"));
    EXPECT_EQ(readAll(options.sourcedir + "/Blocked"), "a file, not a folder");
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_TRUE(prompt.texts[0].startsWith("Can't write file " + options.sourcedir + "/Blocked/Sub.lst.\n"))
        << qPrintable(prompt.texts[0]);
    EXPECT_EQ(prompt.icons[0], UserPrompt::Icon::Error);
}

TEST_F(PlayListTest, NewPlaylistsStayInsideTheSongDirectory)
{
    const struct {
        QString songDirectory;
        QString subFolder;
    } cases[] = {{"", ""}, {home.filePath("Songs"), "../Outside"}};
    for (const auto &c : cases) {
        options.sourcedir = c.songDirectory;
        prompt.texts.clear();
        CPlayList playlist(options);
        playlist.setName("Stray");
        EXPECT_FALSE(playlist.save(c.subFolder));
        EXPECT_EQ(prompt.texts.size(), 1);
        EXPECT_FALSE(QFileInfo::exists(playlist.getPath())) << qPrintable(playlist.getPath());
    }
}

TEST_F(PlayListTest, UnreadableFileGivesAnEmptyPlaylist)
{
    CPlayList playlist(options);
    // A failed load still records the path it was given, with an empty name and no entries.
    EXPECT_FALSE(playlist.load(home.filePath("missing.lst")));
    EXPECT_EQ(playlist.getName(), "");
    EXPECT_EQ(playlist.entryCount(), 0);
    EXPECT_EQ(playlist.getPath(), home.filePath("missing.lst"));
}

TEST_F(PlayListTest, SubtitlesWithASpacedHyphenAreRefused)
{
    const struct {
        QString subtitle;
        bool accepted;
    } cases[] = {{"Live - 1999", false}, {"Rock-n-Roll", true}, {"", true}, {" -x", true}};
    for (const auto &c : cases) {
        prompt.texts.clear();
        CPlayList playlist(options);
        EXPECT_EQ(playlist.addSong(song("Title", c.subtitle)), c.accepted) << qPrintable(c.subtitle);
        EXPECT_EQ(playlist.entryCount(), c.accepted ? 1 : 0);
        EXPECT_EQ(prompt.texts.size(), c.accepted ? 0 : 1);
    }
    CPlayList playlist(options);
    prompt.texts.clear();
    playlist.addSong(song("Title", "Live - 1999"));
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_EQ(prompt.texts[0],
              "The song\nTitle Live - 1999 \ncontains a hyphen ( - ) in it's sub title. \nSuch a song cannot be added "
              "to a playlist (because the playlist uses the hyphen to separate title/subtitle).\n\nRemove the hyphen "
              "from the subtitle if you want to add the song to a playlist.");
    // Refusing a song shows a warning, while a failed save shows an error.
    EXPECT_EQ(prompt.icons[0], UserPrompt::Icon::Warning);
}

TEST_F(PlayListTest, MoveRemoveContainsAndKeys)
{
    // index, delta -> order of A B C D
    const struct {
        int index;
        int delta;
        QStringList expected;
    } cases[] = {
        {2, -1, {"A", "C", "B", "D"}}, {1, 1, {"A", "C", "B", "D"}},  {3, -3, {"D", "A", "B", "C"}},
        {0, 4, {"B", "C", "D", "A"}},  {0, -1, {"A", "B", "C", "D"}}, {3, 1, {"A", "B", "C", "D"}},
        {9, 1, {"A", "B", "C", "D"}},
    };
    for (const auto &c : cases) {
        CPlayList playlist(options);
        for (const char *title : {"A", "B", "C", "D"})
            playlist.addSong(song(title));
        // The entry moves by delta places, held to the ends of the list: index 3 by -3 goes to the
        // front and index 0 by 4 to the back. A move past an end from that end, or an index past
        // the last entry, changes nothing.
        playlist.moveEntry(c.index, c.delta);
        EXPECT_EQ(titles(playlist), c.expected) << c.index << " by " << c.delta;
    }

    CPlayList playlist(options);
    playlist.addSong(song("A", "x"));
    playlist.addSong(song("B"));
    // contains matches title and subtitle exactly, with case: a missing subtitle or a lowercase
    // title does not match.
    EXPECT_TRUE(playlist.contains(song("A", "x")));
    EXPECT_FALSE(playlist.contains(song("A")));
    EXPECT_FALSE(playlist.contains(song("a", "x")));
    playlist.setEntryKey(1, "F#");
    EXPECT_EQ(playlist.getEntry(1).playlistKey(), "F#");
    playlist.removeAt(0);
    // Removing at an index past the end is ignored.
    playlist.removeAt(5);
    EXPECT_EQ(titles(playlist), QStringList{"B"});
}

class PlayListCollectionTest : public PlayListTest
{
protected:
    void addSongFile(const QString &name, const QByteArray &text) { writeSongFile(name, text); }

    // CSongs reads the song folder, so tests write song files and call refresh before using it to
    // sort or time a list.
    CSongs songs{options};
};

TEST_F(PlayListCollectionTest, SortByKeyThenUndo)
{
    addSongFile("alpha.pro", "{t: Alpha}\r\n{key: G}\r\n");
    addSongFile("beta.pro", "{t: Beta}\r\n{key: C}\r\n");
    addSongFile("gamma.pro", "{t: Gamma}\r\n{key: Em}\r\n");
    songs.refresh();

    CPlayList playlist(options);
    for (const char *title : {"Alpha", "Beta", "Gamma", "Unknown"})
        playlist.addSong(song(title));
    playlist.setEntryKey(0, "A"); // the entry's own key does not count
    // Each entry is sorted by the key of the song with its title in the collection. Unknown has no
    // song and comes first, then C, Em and G; the A set on the entry plays no part.
    playlist.sortBy(CPlayList::ByKey, songs);
    EXPECT_EQ(titles(playlist), (QStringList{"Unknown", "Beta", "Gamma", "Alpha"}));
    // One undo restores the order from before the sort and is then used up.
    EXPECT_TRUE(playlist.undoSort());
    EXPECT_EQ(titles(playlist), (QStringList{"Alpha", "Beta", "Gamma", "Unknown"}));
    EXPECT_FALSE(playlist.undoSort()) << "one undo only";

    playlist.sortBy(CPlayList::ByTitle, songs);
    playlist.addSong(song("Delta"));
    EXPECT_FALSE(playlist.undoSort()) << "an add forgets the undo";
    // Removing or moving an entry after a sort also forgets the undo.
    for (const auto &change : {std::function<void()>([&] { playlist.removeAt(0); }),
                               std::function<void()>([&] { playlist.moveEntry(0, 1); })}) {
        playlist.sortBy(CPlayList::BySubtitle, songs);
        change();
        EXPECT_FALSE(playlist.undoSort());
    }
}

TEST_F(PlayListCollectionTest, SortByTitleIgnoresCaseAndArticlesWhenAsked)
{
    CPlayList playlist(options);
    for (const char *title : {"The Zoo", "apple", "A Boat", "Cello"})
        playlist.addSong(song(title));
    playlist.sortBy(CPlayList::ByTitle, songs);
    EXPECT_EQ(titles(playlist), (QStringList{"A Boat", "apple", "Cello", "The Zoo"}));
    // Case is already ignored, since "A Boat" came before "apple". With ignoreAThe set, "A Boat"
    // and "The Zoo" sort as "Boat" and "Zoo", so apple comes first.
    options.ignoreAThe = 1;
    playlist.sortBy(CPlayList::ByTitle, songs);
    EXPECT_EQ(titles(playlist), (QStringList{"apple", "A Boat", "Cello", "The Zoo"}));
    playlist.sortBy(7, songs); // unknown types sort by title
    EXPECT_EQ(titles(playlist).first(), "apple");
}

TEST_F(PlayListCollectionTest, TotalTimeIsUnknownWhenASongIsMissingOrUntimed)
{
    addSongFile("one.pro", "{t: One}\r\n{time: 3:00}\r\n");
    addSongFile("two.pro", "{t: Two}\r\n{time: 1:30}\r\n");
    addSongFile("untimed.pro", "{t: Untimed}\r\n");
    songs.refresh();

    // The total adds up the time directive of each entry's song in the collection: 3:00 + 1:30
    // gives 270 seconds. A note's own time counts, so 180 + 30 gives 210. A song missing from the
    // collection, a song without a time, or an empty list makes the total 0.
    const struct {
        QList<CSong> entries;
        int seconds;
    } cases[] = {
        {{song("One"), song("Two")}, 270},
        {{song("One"), note("{time: 0:30}")}, 210},
        {{song("One"), song("Nowhere")}, 0},
        {{song("One"), song("Untimed")}, 0},
        {{}, 0},
    };
    for (const auto &c : cases) {
        CPlayList playlist(options);
        for (const CSong &entry : c.entries)
            playlist.addSong(entry);
        EXPECT_EQ(playlist.totalSeconds(songs), c.seconds);
    }
}
