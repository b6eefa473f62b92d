/*
 * Checks the upkeep operations of CSong against real files in a test home: marks, tag removal,
 * moves between categories, renames in both directions between file name and title, deletion to
 * the trash and export. The fixture points options.sourcedir at a Songs folder in the home, and
 * each test builds its songs from those options. RecordingObserver collects the writes, deletions
 * and folder creations that CSong reports, so a test can check the order and the count of these
 * events as well as the disk. Files are written through home.writeFile and read back with readAll,
 * so each expectation is on exact bytes.
 */
#include "song/Song.h"

#include "platform/SongFileObserver.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Registers itself through install when built and passes nullptr when destroyed, so the reports of
// one test end up in that test's lists.
struct RecordingObserver : SongFileObserver {
    RecordingObserver() { install(this); }
    ~RecordingObserver() override { install(nullptr); }
    void fileWritten(const QString &path) override { written << path; }
    void fileDeleted(const QString &path) override { deleted << path; }
    void folderCreated(const QString &category) override { created << category; }
    // Empties all three lists, so a later step of a test checks only the events that step caused.
    void clear()
    {
        written.clear();
        deleted.clear();
        created.clear();
    }
    QStringList written;
    QStringList deleted;
    QStringList created;
};

class SongMaintenanceTest : public HomeTest
{
protected:
    // Set in the constructor, before any test body runs, so every song a test builds takes Songs
    // in the home as its song directory.
    SongMaintenanceTest() { options.sourcedir = home.filePath(QStringLiteral("Songs")); }

    // A file below the song directory.
    QString songFile(const QString &name, const QByteArray &text) const
    {
        // The name is relative to Songs and may hold a category folder, as in "Rock/Hello -
        // World.pro"; the returned path is what the tests open songs with.
        return home.writeFile(QStringLiteral("Songs/") + name, text);
    }
    // Joins the path as a string without touching the disk, so it can name files that should not
    // exist and be compared exactly with getPath.
    QString songPath(const QString &name) const { return options.sourcedir + u'/' + name; }

    COptions options;
    // A member, so it is registered before the test body builds any song and stays registered
    // until the test ends.
    RecordingObserver observer;
    RecordingUserPrompt prompt;
};

// The title and subtitle make the name "Hello - World.pro" that the move and rename tests expect;
// the CR LF breaks are kept byte for byte through the moves.
const QByteArray helloWorld = "{title: Hello}\r\n{subtitle: World}\r\n[G]La";

} // namespace

TEST_F(SongMaintenanceTest, MarksInTheFileAreAddedOnceThenSwitched)
{
    // With marks stored in files, setMarked edits a {marked:} directive in the song's text.
    options.markpersisted = 1;
    const struct {
        QByteArray text;
        QByteArray marked;
        QByteArray unmarked;
    } cases[] = {
        {"{title: A}\r\n[G]La", "{marked: true}\r\n{title: A}\r\n[G]La", "{marked: false}\r\n{title: A}\r\n[G]La"},
        {"{title: A}\r\n{Marked: FALSE}", "{title: A}\r\n{Marked: true}", "{title: A}\r\n{Marked: false}"},
        // Titled by its first line: the mark goes last, or it would become the title.
        {"Amazing Grace\r\n[G]La", "Amazing Grace\r\n[G]La\r\n{marked: true}", "Amazing Grace\r\n[G]La\r\n{marked: false}"},
    };
    // The cases show three rules: an existing directive is rewritten in place and keeps its own
    // spelling ("Marked"), a missing one is inserted as the first line, and a song titled by its
    // first line gets it appended last instead.
    for (const auto &c : cases) {
        const QString path = songFile(QStringLiteral("Mark.pro"), c.text);
        CSong song(path, options);
        // Taken before any marking, so the check at the end shows that neither mark changed the
        // title.
        const QString title = song.getTitle();
        EXPECT_FALSE(song.isMarked());
        ASSERT_TRUE(song.setMarked(true));
        EXPECT_EQ(readAll(path), c.marked);
        // A second CSong reads the file anew, so this checks that the mark survives on disk and
        // not only in this object.
        EXPECT_TRUE(CSong(path, options).isMarked());
        ASSERT_TRUE(song.setMarked(false));
        EXPECT_EQ(readAll(path), c.unmarked);
        EXPECT_FALSE(CSong(path, options).isMarked());
        EXPECT_EQ(song.getTitle(), title);
    }
    // "True" counts as marked, so the value is matched without regard to case.
    EXPECT_TRUE(CSong(songFile(QStringLiteral("True.pro"), "{marked: True}"), options).isMarked());
}

TEST_F(SongMaintenanceTest, MarksInMemoryLeaveTheFileAlone)
{
    const QString path = songFile(QStringLiteral("Mark.pro"), "{title: A}");
    const QString pdf = songFile(QStringLiteral("Sheet.pdf"), "%PDF");
    for (const QString &file : {path, pdf}) {
        CSong song(file, options);
        ASSERT_TRUE(song.setMarked(true));
        EXPECT_TRUE(song.isMarked());
        EXPECT_FALSE(CSong(file, options).isMarked()) << "lost on the next scan";
    }
    EXPECT_EQ(readAll(path), "{title: A}");

    // A song without a file keeps its mark in memory even with marks in files.
    options.markpersisted = 1;
    // Built without a path, so there is no file to write and the mark stays in memory.
    CSong unsaved(options);
    ASSERT_TRUE(unsaved.setMarked(true));
    EXPECT_TRUE(unsaved.isMarked());
    CSong sheet(pdf, options);
    // With marks in files, a PDF song refuses the mark and stays unmarked instead of falling back
    // to memory.
    EXPECT_FALSE(sheet.setMarked(true)) << "a PDF cannot store its mark";
    EXPECT_FALSE(sheet.isMarked());
    EXPECT_EQ(readAll(pdf), "%PDF");
}

TEST_F(SongMaintenanceTest, RemoveTagCutsOnlyThatTag)
{
    const struct {
        QString text;
        QString tag;
        QString after;
    } cases[] = {
        {"{title: A}\r\n{tag: Rock}\r\n[G]La", "Rock", "{title: A}\r\n\r\n[G]La"},
        {"{tag: Rock}{tag:Rock }{tag: rock}", "Rock", "{tag: rock}"},
        {"La {tag: Rocky} {tag: Pop}", "Rock", "La {tag: Rocky} {tag: Pop}"},
        {"{TAG: Rock}", "Rock", "{TAG: Rock}"},
        {"{tag: Pop}\r\n{tag: Rock", "Rock", "{tag: Pop}\r\n{tag: Rock"},
        // A tag written as a meta directive would stay on the song.
        {"{meta: tag Rock}\r\n{tag: Rock}{meta: tag Pop}{Meta: Tag: Rock}", "Rock", "\r\n{meta: tag Pop}"},
    };
    for (const auto &c : cases) {
        CSong song(options);
        song.setText(c.text);
        // Read before removing, so the return value of removeTag can be compared with whether the
        // tag was there at all.
        const bool had = song.hasTag(c.tag);
        EXPECT_EQ(song.removeTag(c.tag), had) << c.text.toStdString();
        EXPECT_EQ(song.getText(), c.after);
        EXPECT_FALSE(song.hasTag(c.tag)) << "the tag cache is cleared";
    }
}

TEST_F(SongMaintenanceTest, MovesBetweenCategoriesUnderTheTitleName)
{
    const QString old = songFile(QStringLiteral("old name.pro"), helloWorld);
    CSong song(old, options);

    ASSERT_TRUE(song.changeCategory(QStringLiteral("Rock")));
    const QString inRock = songPath(QStringLiteral("Rock/Hello - World.pro"));
    EXPECT_EQ(song.getPath(), inRock);
    EXPECT_EQ(song.getCategory(), "Rock");
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_EQ(readAll(inRock), helloWorld);
    EXPECT_EQ(observer.created, QStringList{"Rock"});
    EXPECT_EQ(observer.deleted, QStringList{old});
    EXPECT_EQ(observer.written, QStringList{inRock});

    // Both pseudo categories of the song list mean the top level.
    for (const int pseudo : {32873, 10}) {
        observer.clear();
        ASSERT_TRUE(song.changeCategory(QStringLiteral("Rock")));
        ASSERT_TRUE(song.changeCategory(loadString(pseudo)));
        EXPECT_EQ(song.getPath(), songPath(QStringLiteral("Hello - World.pro")));
        EXPECT_EQ(song.getCategory(), "");
        // Only the first move created Rock, so a second folderCreated would mean the folder was
        // announced twice.
        EXPECT_TRUE(observer.created.isEmpty()) << "Rock exists by now";
        EXPECT_EQ(observer.written.last(), song.getPath());
    }

    observer.clear();
    // An empty category is where the song already is, so the call succeeds without writing
    // anything.
    EXPECT_TRUE(song.changeCategory(QString()));
    EXPECT_TRUE(observer.written.isEmpty()) << "the same category moves nothing";
}

TEST_F(SongMaintenanceTest, AMoveNeverReplacesAnotherSong)
{
    const QByteArray other = "{title: Hello}\r\n{subtitle: World}\r\nthe other song";
    songFile(QStringLiteral("Rock/Hello - World.pro"), other);
    songFile(QStringLiteral("Rock/Hello - World0.pro"), other);
    CSong song(songFile(QStringLiteral("x.pro"), helloWorld), options);
    ASSERT_TRUE(song.changeCategory(QStringLiteral("Rock")));
    EXPECT_EQ(song.getPath(), songPath(QStringLiteral("Rock/Hello - World1.pro")));
    EXPECT_EQ(readAll(songPath(QStringLiteral("Rock/Hello - World.pro"))), other);
    EXPECT_EQ(readAll(songPath(QStringLiteral("Rock/Hello - World0.pro"))), other);
    EXPECT_EQ(readAll(song.getPath()), helloWorld);
}

// A failed move used to leave the new path in memory, so the next save
// wrote a second copy of the song.
TEST_F(SongMaintenanceTest, AFailedMoveKeepsPathAndCategory)
{
    // A file named Blocked sits where a category folder would go, so a move into that category
    // cannot create its folder.
    songFile(QStringLiteral("Blocked"), "a file, not a folder");
    const QString path = songFile(QStringLiteral("Pop/Hello.pro"), helloWorld);
    // Categories that leave Songs, nest a folder, name a dot entry or hit a file are all refused,
    // and path and category stay as they were.
    for (const QString category : {"../Outside", "Rock/Deeper", "..", ".", "Blocked"}) {
        CSong song(path, options);
        EXPECT_FALSE(song.changeCategory(category)) << category.toStdString();
        EXPECT_EQ(song.getPath(), path);
        EXPECT_EQ(song.getCategory(), "Pop");
    }
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("Outside"))));
    EXPECT_FALSE(QFileInfo::exists(songPath(QStringLiteral("Rock"))));

    // The file went away behind the song's back.
    CSong gone(path, options);
    // Reads the text before the file disappears; the move still fails, so having the text in
    // memory is not enough to move.
    gone.getText();
    QFile::remove(path);
    observer.clear();
    EXPECT_FALSE(gone.changeCategory(QStringLiteral("Rock")));
    EXPECT_EQ(gone.getPath(), path);
    EXPECT_EQ(gone.getCategory(), "Pop");
    EXPECT_TRUE(observer.deleted.isEmpty());
    EXPECT_TRUE(observer.written.isEmpty());
    EXPECT_TRUE(QDir(songPath(QStringLiteral("Rock"))).isEmpty());

    // A song without a file only takes the category; its save places it.
    CSong fresh(options);
    fresh.setText(QString::fromUtf8(helloWorld));
    ASSERT_TRUE(fresh.changeCategory(QStringLiteral("Jazz")));
    EXPECT_TRUE(fresh.getPath().isEmpty());
    ASSERT_TRUE(fresh.save());
    EXPECT_EQ(fresh.getPath(), songPath(QStringLiteral("Jazz/Hello - World.pro")));
}

TEST_F(SongMaintenanceTest, RenamesFilesAfterTheirTitles)
{
    const struct {
        QStringList others; // files of other songs
        QString file;
        QString renamed; // "" when the file keeps its name
    } cases[] = {
        {{}, "x.pro", "Hello - World.pro"},
        {{}, "Hello - World.pro", ""},
        {{"Hello - World.pro"}, "x.pro", "Hello - World0.pro"},
        {{"Hello - World.pro"}, "Hello - World0.pro", ""},
        {{"Hello - World.pro", "Hello - World0.pro"}, "Hello - World1.pro", ""},
        {{"Hello - World.pro"}, "Hello - World5.pro", "Hello - World0.pro"},
    };
    for (const auto &c : cases) {
        // Wipes Songs so each case starts with nothing but its own files.
        QDir(options.sourcedir).removeRecursively();
        for (const QString &other : c.others)
            songFile(other, "{title: Other}");
        CSong song(songFile(c.file, helloWorld), options);
        QString proposed;
        // Only the return value of proposedFileName is checked; it must agree with whether
        // renameFileToTitle renames.
        EXPECT_EQ(song.proposedFileName(&proposed), !c.renamed.isEmpty()) << c.file.toStdString();
        EXPECT_EQ(song.renameFileToTitle(), !c.renamed.isEmpty());
        const QString expected = songPath(c.renamed.isEmpty() ? c.file : c.renamed);
        EXPECT_EQ(song.getPath(), expected);
        EXPECT_EQ(readAll(expected), helloWorld);
        for (const QString &other : c.others)
            EXPECT_EQ(readAll(songPath(other)), "{title: Other}");
    }
}

TEST_F(SongMaintenanceTest, TitlesFromFileNames)
{
    const struct {
        QByteArray text;
        QString file;
        bool differs;
        QString title;
        QString subtitle;
        QByteArray saved;
    } cases[] = {
        {"{title: Amazing}\r\n[G]La", "Amazing Grace - Traditional.pro", true, "Amazing Grace", "Traditional",
         "{subtitle: Traditional}\r\n{title: Amazing Grace}\r\n[G]La"},
        // A file without a line break is written with LF, as a new file.
        {"[G]La", "Amazing Grace - Traditional.pro", true, "Amazing Grace - Traditional", "",
         "Amazing Grace - Traditional\n[G]La"},
        {"{t: What?}", "what.pro", false, "what", "", ""},
        {"{title: x}", " - Lead.pro", true, " - Lead", "", "{title:  - Lead}"},
    };
    for (const auto &c : cases) {
        const QString path = songFile(c.file, c.text);
        CSong song(path, options);
        QString title, subtitle;
        EXPECT_EQ(song.titleFromFileName(&title, &subtitle), c.differs) << c.file.toStdString();
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(subtitle, c.subtitle);
        EXPECT_EQ(song.renameTitleToFile(), c.differs);
        // When no difference is reported the file must keep its bytes exactly.
        EXPECT_EQ(readAll(path), c.differs ? c.saved : c.text);
        QFile::remove(path);
    }
}

TEST_F(SongMaintenanceTest, DeletingMovesToTheTrash)
{
    const QString path = songFile(QStringLiteral("Gone.pro"), helloWorld);
    CSong song(path, options);
    // The test home has no data folder yet, as a fresh home may not.
    ASSERT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral(".local/share"))));
    ASSERT_TRUE(song.deleteFile());
    EXPECT_TRUE(song.isDeleted());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(readAll(home.filePath(QStringLiteral(".local/share/Trash/files/Gone.pro"))), helloWorld);
    EXPECT_EQ(observer.deleted, QStringList{path});

    observer.clear();
    CSong missing(songPath(QStringLiteral("Missing.pro")), options);
    // A song whose file does not exist fails, stays not deleted and reports no deletion.
    EXPECT_FALSE(missing.deleteFile());
    EXPECT_FALSE(missing.isDeleted());
    EXPECT_TRUE(observer.deleted.isEmpty());
}

TEST_F(SongMaintenanceTest, ExportsByExtension)
{
    const QString text = QStringLiteral("{title: T}\r\n{soc}\r\n[G]Hello [C]World\r\n# note\r\nCaf\u00e9");
    const struct {
        QString name;
        int writeNonUnicode;
        QByteArray exported;
    } cases[] = {
        // A song without a file: LF, as for a new file.
        {"out.tab", 0, "T\nChorus\nG     C\nHello World\n\nCaf\xC3\xA9\n"},
        {"out.TXT", 0, "T\n\nHello World\n\nCaf\xC3\xA9"},
        {"out.cho", 1, "{title: T}\n{soc}\n[G]Hello [C]World\n# note\nCaf\xE9"},
    };
    for (const auto &c : cases) {
        options.writeNonUnicode = c.writeNonUnicode;
        CSong song(options);
        song.setText(text);
        // The target holds a longer old export, so an exact match shows that the file is
        // truncated, not overwritten only at the start.
        const QString path = home.writeFile(c.name, "an older export that is longer than the new one ....");
        ASSERT_TRUE(song.exportTo(path)) << c.name.toStdString();
        EXPECT_EQ(readAll(path), c.exported) << c.name.toStdString();
    }
}

TEST_F(SongMaintenanceTest, FailedExportsSayWhyAndWriteNothing)
{
    CSong song(options);
    song.setText(QStringLiteral("[G]La"));
    QString error;
    EXPECT_FALSE(song.exportTo(home.filePath(QStringLiteral("no/such/folder/out.tab")), &error));
    EXPECT_FALSE(error.isEmpty());

    const QString pdf = songFile(QStringLiteral("Sheet.pdf"), "%PDF");
    error.clear();
    // A PDF song has no text to export; the call fails and no target file is created.
    EXPECT_FALSE(CSong(pdf, options).exportTo(home.filePath(QStringLiteral("sheet.txt")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("sheet.txt"))));
}
