/*
 * Imports Palm song databases built by PalmFixture into a collection kept in a temporary home. The
 * tests check where songs land, what their text becomes, which files are refused and with what
 * message, and how options.cursongpath follows the import. The fixture points the song directory
 * at Songs under the home. import() calls importPalmDatabase and then refresh, so counts and
 * lookups see the new files. filesInHome lists every file, hidden ones included, to show nothing
 * was written elsewhere, and RecordingUserPrompt collects the messages so tests can require none
 * or an exact text and icon.
 */
#include "collection/Songs.h"

#include "formats/PalmFixture.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"
#include "support/HostileNames.h"
#include "support/TestHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

// Bytes of a literal, zero bytes included.
template <qsizetype N>
QByteArray bytesOf(const char (&literal)[N])
{
    // N counts the terminating zero, so N - 1 drops only that one. A zero inside, as in
    // "[E]Yeah\0ignored", stays in the bytes together with its tail.
    return QByteArray(literal, N - 1);
}

class PalmImportTest : public HomeTest
{
protected:
    PalmImportTest() { options.sourcedir = home.filePath("Songs"); }

    // Creator "SoNG" and type "SONM" make a database the import accepts. Without categories no
    // application-info block is written, and songs then land at the top level.
    static PalmFixture songDatabase(const QList<PalmFixture::Record> &records, const QStringList &categories = {})
    {
        PalmFixture fixture;
        fixture.creator = "SoNG";
        fixture.type = "SONM";
        if (!categories.isEmpty())
            fixture.appInfo = PalmFixture::categories(categories);
        fixture.records = records;
        return fixture;
    }

    // Always the same file name, so each call replaces the previous database.
    QString write(const QByteArray &bytes) const { return home.writeFile(QStringLiteral("import.pdb"), bytes); }

    bool import(const QString &path)
    {
        // The import gets the address of cursongpath so it can point it at the song of the last
        // record.
        const bool imported = songs.importPalmDatabase(path, &options.cursongpath);
        songs.refresh();
        return imported;
    }

    // Every file below the home, relative to it.
    QStringList filesInHome() const
    {
        QStringList files;
        // QDir::Hidden makes dot files count too, and sorting lets two listings be compared with
        // ==.
        QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(home.path()).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    COptions options;
    CSongs songs{options};
    RecordingUserPrompt prompt;
};

} // namespace

TEST_F(PalmImportTest, SongsGoToTheFoldersOfTheirCategories)
{
    // The second field of a record is its category index: 1 files Rocker under "Rock", 0 files
    // Loose under "Unfiled".
    const QString path = write(
        songDatabase({{bytesOf("{t: Rocker}\r\n[E]Yeah\0ignored"), 1, 1}, {"{t: Loose}\r\nLa", 0, 2}}, {"Unfiled", "Rock"})
            .bytes());
    ASSERT_TRUE(import(path));
    ASSERT_EQ(songs.getCount(), 2);
    CSong *rocker = songs.findByTitleSubtitle("Rocker", "");
    CSong *loose = songs.findByTitleSubtitle("Loose", "");
    ASSERT_TRUE(rocker && loose);
    EXPECT_EQ(rocker->getCategory(), "Rock");
    EXPECT_EQ(rocker->getPath(), options.sourcedir + "/Rock/Rocker.pro");
    EXPECT_EQ(rocker->getText(), "{t: Rocker}\r\n[E]Yeah") << "the text ends at the first zero byte";
    EXPECT_EQ(loose->getCategory(), "Unfiled");
    const QString loosePath = loose->getPath();
    EXPECT_EQ(options.cursongpath, loosePath);

    // The second import finds every song and adds nothing.
    options.cursongpath.clear();
    const QStringList before = filesInHome();
    ASSERT_TRUE(import(path));
    EXPECT_EQ(songs.getCount(), 2);
    // Identical listings show the repeat import wrote no file at all.
    EXPECT_EQ(filesInHome(), before);
    EXPECT_EQ(options.cursongpath, loosePath) << "the song of the last record";
    EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(PalmImportTest, LoneCarriageReturnsBecomeLineBreaks)
{
    // Every lone "\r" becomes "\r\n", the trailing one included.
    ASSERT_TRUE(import(write(songDatabase({{"{t: Old Mac}\rline one\rline two\r"}}).bytes())));
    ASSERT_EQ(songs.getCount(), 1);
    EXPECT_EQ(songs.getSong(0).getText(), "{t: Old Mac}\r\nline one\r\nline two\r\n");
    EXPECT_EQ(songs.getSong(0).getCategory(), "") << "no application-info block: the top level";
}

// A category name from the file never leads out of the song directory or
// below the first folder level, where the collection would not find it.
TEST_F(PalmImportTest, CategoryNamesStayFoldersOfTheSongDirectory)
{
    const QStringList categories = {"..", "../../Escaped", "a/b", "x\\y", "."};
    QList<PalmFixture::Record> records;
    // The loop index serves as the category index and also keeps the five titles apart.
    for (quint8 c = 0; c < categories.size(); ++c)
        records.append({"{t: Song " + QByteArray::number(c) + "}\r\n", c, c});
    ASSERT_TRUE(import(write(songDatabase(records, categories).bytes())));

    for (const QString &file : filesInHome()) {
        // Songs/Category/file has two slashes, so any deeper path would fail this check.
        if (file.startsWith("Songs/"))
            EXPECT_LE(file.count('/'), 2) << qPrintable(file);
        else
            EXPECT_TRUE(file == "import.pdb" || file.startsWith(".")) << qPrintable(file);
    }
    EXPECT_EQ(songs.getCount(), categories.size());
    QStringList found;
    // Only three category names come back: slashes and backslashes are dropped from them, while
    // all five songs still count.
    for (QString c = songs.firstCategory(); !c.isEmpty(); c = songs.nextCategory())
        found << c;
    EXPECT_EQ(found, (QStringList{"....Escaped", "ab", "xy"}));
    EXPECT_TRUE(prompt.texts.isEmpty());
}

// Song titles from the file name the new song files: a title of 300 bytes
// made a name the file system refused and the song was not imported, and an
// escape character in a category named a folder a terminal listing obeyed.
TEST_F(PalmImportTest, SongsOfAnyTitleAreImportedIntoTheSongFolder)
{
    QList<PalmFixture::Record> records;
    for (const HostileName &hostile : hostileNames())
        records.append({"{t: " + hostile.bytes + "}\r\nLa " + QByteArray::number(records.size()), 1});
    ASSERT_TRUE(import(write(songDatabase(records, {"Unfiled", "Bad\x1b[2J"}).bytes())));
    EXPECT_EQ(songs.getCount(), records.size()) << "every record a song of its own";
    for (int i = 0; i < songs.getCount(); ++i)
        EXPECT_TRUE(liesDirectlyIn(songs.getSong(i).getPath(), options.sourcedir + "/Bad[2J")) << qPrintable(songs.getSong(i).getPath());
    EXPECT_TRUE(prompt.texts.isEmpty()) << qPrintable(prompt.texts.join(u'\n'));
}

TEST_F(PalmImportTest, OtherFilesAreRefused)
{
    PalmFixture data = songDatabase({{"{t: X}"}});
    data.type = "DATA";
    PalmFixture otherCreator = songDatabase({{"{t: X}"}});
    otherCreator.creator = "SONG";
    PalmFixture songType = songDatabase({{"{t: X}"}});
    songType.type = "SONG";
    const QByteArray valid = songDatabase({{"{t: X}"}, {"{t: Y}"}}).bytes();
    QByteArray backwards = valid;
    PalmFixture::putBe32(backwards, PalmFixture::listStart + 8, 80); // second record before the first

    const struct {
        const char *what;
        // A null array means no file is written at all. songDatabase({}).bytes() is a real file
        // with no records, which gives no message and no import.
        QByteArray bytes; // none: no file at all
        bool imported;
        QString message;
    } cases[] = {
        {"type DATA", data.bytes(), false, "Can't import file %1.\nNot a valid Melvane songs database."},
        {"creator SONG", otherCreator.bytes(), false, "Can't import file %1.\nNot a valid Melvane songs database."},
        {"type SONG", songType.bytes(), true, ""},
        {"no records", songDatabase({}).bytes(), false, ""},
        {"no file", QByteArray(), false, "Can't import file %1.\nNot a valid Palm database."},
        {"shorter than its header", valid.left(60), false, "Can't import file %1.\nNot a valid Palm database."},
        {"shorter than its record list", valid.left(86), false, "Can't import file %1.\nNot a valid Palm database."},
        {"offset beyond the end", [&] {
             QByteArray bytes = valid;
             PalmFixture::putBe32(bytes, PalmFixture::listStart + 8, 100000);
             return bytes;
         }(),
         false, "Can't import file %1.\nNot a valid Palm database."},
        {"offsets running backwards", backwards, false, "Can't import file %1.\nNot a valid Palm database."},
    };
    for (const auto &c : cases) {
        // Each case starts with no song folder and no database, so a refused case can be seen to
        // leave nothing behind.
        QDir(options.sourcedir).removeRecursively();
        QFile::remove(home.filePath("import.pdb"));
        const QString path = c.bytes.isNull() ? home.filePath("import.pdb") : write(c.bytes);
        prompt.texts.clear();
        prompt.icons.clear();
        // A sentinel value that every refused case must leave untouched.
        options.cursongpath = "unchanged";
        EXPECT_EQ(import(path), c.imported) << c.what;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompt.texts.isEmpty()) << c.what;
        } else {
            // The %1 in each expected message is filled with the path of the database.
            EXPECT_EQ(prompt.texts, QStringList{c.message.arg(path)}) << c.what;
            EXPECT_EQ(prompt.icons, QList{UserPrompt::Icon::Error}) << c.what;
        }
        if (!c.imported) {
            EXPECT_EQ(songs.getCount(), 0) << c.what;
            EXPECT_EQ(options.cursongpath, "unchanged") << c.what;
        }
    }
}

// The sample song installed beside the program imports as a song with chords.
TEST_F(PalmImportTest, SampleSongImports)
{
    // The path comes from the MELVANE_SAMPLE_SONG macro. This first assert tells a missing sample
    // apart from a failing import.
    ASSERT_TRUE(QFileInfo::exists(MELVANE_SAMPLE_SONG));
    ASSERT_TRUE(import(MELVANE_SAMPLE_SONG));
    ASSERT_EQ(songs.getCount(), 1);
    const CSong &song = songs.getSong(0);
    EXPECT_EQ(song.getTitle(), "Greensleeves");
    EXPECT_EQ(song.getKey(), "Am");
    EXPECT_EQ(song.getCategory(), "");
    EXPECT_TRUE(song.getChords().contains("E"));
    EXPECT_EQ(options.cursongpath, song.getPath());
}
