/*
 * Checks how CSong writes songs to disk: names for new songs, category folders, encoding, line
 * breaks, permissions and file time, failed writes, categories that lead out of the song folder,
 * hostile titles, PDFs and notes, and imports. It also checks that SaveInProgress::waitUntilIdle
 * ends when a save ends or when its time runs out. The fixture points options.sourcedir at Songs
 * in the test home and builds unsaved songs with newSong. Failures are checked through the texts
 * and icons that RecordingUserPrompt records, and writes through RecordingObserver. Some tests
 * narrow the file system for a while, through FileSizeLimit or folder permissions, to make a write
 * fail.
 */
#include "song/Song.h"

#include "platform/SongFileObserver.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"
#include "song/SaveInProgress.h"
#include "support/FileSizeLimit.h"
#include "support/HostileNames.h"
#include "support/TestHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <functional>
#include <thread>

namespace {

// Registers itself when built and passes nullptr to install when destroyed; this file needs only
// writes and folder creations.
struct RecordingObserver : SongFileObserver {
    RecordingObserver() { install(this); }
    ~RecordingObserver() override { install(nullptr); }
    void fileWritten(const QString &path) override { written << path; }
    void folderCreated(const QString &category) override { created << category; }
    QStringList written;
    QStringList created;
};

class SongSaveTest : public HomeTest
{
protected:
    SongSaveTest() { options.sourcedir = home.filePath(QStringLiteral("Songs")); }

    // Sets the category before the text; the song has no path, so save has to choose the name and
    // folder.
    CSong newSong(const QString &text, const QString &category = QString()) const
    {
        CSong song(options);
        song.setCategory(category);
        song.setText(text);
        return song;
    }

    COptions options;
    RecordingObserver observer;
    RecordingUserPrompt prompt;
};

} // namespace

TEST_F(SongSaveTest, NewSongsTakeTheFirstFreeNumberedName)
{
    const QString expected[] = {"Song.pro", "Song0.pro", "Song1.pro"};
    for (const QString &name : expected) {
        CSong song = newSong(QStringLiteral("{title: Song}\r\n[G]La"));
        EXPECT_TRUE(song.save());
        EXPECT_EQ(song.getPath(), options.sourcedir + u'/' + name);
    }
    CSong named = newSong(QStringLiteral("{title: What?}\r\n{subtitle: A/B: C}"));
    // "?", "/" and ":" are dropped from the name, " - " joins the title and the subtitle, and the
    // argument chooses whether ".pro" is added.
    EXPECT_EQ(named.makeFileName(true), "What - AB C.pro");
    EXPECT_EQ(named.makeFileName(false), "What - AB C");
    EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(SongSaveTest, NewCategoryFolderIsCreatedAndAnnounced)
{
    CSong first = newSong(QStringLiteral("{title: One}"), QStringLiteral("Rock"));
    ASSERT_TRUE(first.save());
    CSong second = newSong(QStringLiteral("{title: Two}"), QStringLiteral("Rock"));
    ASSERT_TRUE(second.save());
    EXPECT_EQ(observer.created, QStringList{"Rock"});
    EXPECT_EQ(observer.written, QStringList({options.sourcedir + "/Rock/One.pro", options.sourcedir + "/Rock/Two.pro"}));
    EXPECT_EQ(readAll(second.getPath()), "{title: Two}");
}

TEST_F(SongSaveTest, WritesUtf8WithoutMarkOrTheCodePage)
{
    const struct {
        int writeNonUnicode;
        QByteArray expected;
    } cases[] = {
        {0, "{title: Caf\xC3\xA9}\r\n"},
        {1, "{title: Caf\xE9}\r\n"},
    };
    for (const auto &c : cases) {
        options.writeNonUnicode = c.writeNonUnicode;
        // The old file ends in CR LF, so the new text keeps its CR LF breaks.
        const QString path = home.writeFile(QStringLiteral("Songs/Cafe.pro"), "old\r\n");
        CSong song(path, options);
        song.setText(QStringLiteral("{title: Caf\u00e9}\r\n"));
        ASSERT_TRUE(song.save());
        EXPECT_EQ(readAll(path), c.expected);
        CSong reread(path, options);
        EXPECT_EQ(reread.getTitle(), QStringLiteral("Caf\u00e9"));
    }
}

TEST_F(SongSaveTest, SavingAnUnreadSongKeepsItsText)
{
    const QString path = home.writeFile(QStringLiteral("Songs/Rock/Unread.pro"), "{title: Unread}\n[G]La");
    CSong song(path, options);
    ASSERT_TRUE(song.save());
    EXPECT_EQ(readAll(path), "{title: Unread}\n[G]La");
    EXPECT_TRUE(observer.created.isEmpty());
}

// A song whose text was emptied in the editor saved the file's old text and
// reported success.
TEST_F(SongSaveTest, AnEmptiedSongIsSavedEmpty)
{
    const QString path = home.writeFile(QStringLiteral("Songs/Emptied.pro"), "{title: Emptied}\n[G]La");
    CSong song(path, options);
    ASSERT_FALSE(song.getText().isEmpty());
    // The song is emptied after its text was read, so the save must write the empty text and not
    // the text it read.
    song.setText(QString(), true);
    EXPECT_EQ(song.getText(), "");
    ASSERT_TRUE(song.save());
    EXPECT_EQ(readAll(path), "");
    song.reload();
    EXPECT_EQ(song.getText(), "") << "the file is empty now";
}

// Every save used to write CR LF, rewriting each line of an LF file.
TEST_F(SongSaveTest, KeepsTheFilesOwnLineBreaks)
{
    const struct {
        const char *file;
        std::function<void(CSong &)> command;
        const char *expected;
    } cases[] = {
        {"{title: A}\n{key: G}\n[G]La\n", [](CSong &s) { s.transposeText(2, QChar()); }, "{title: A}\n{key: A}\n[A]La\n"},
        {"{title: A}\r\n[G]La\r\n", [](CSong &s) { s.setCapo(3); }, "{title: A}\r\n{Capo: 3}\r\n[G]La\r\n"},
        {"{title: A}\n[G]La", [](CSong &s) { s.setDuration(65); }, "{title: A}\n[G]La\n{time: 1:05}"},
        {"{title: A}\r[G]La\r", [](CSong &s) { s.setTitle("B"); }, "{title: B}\r[G]La\r"},
        {"[G]La\n", [](CSong &s) { s.setSubtitle("S"); }, "{subtitle: S}\n[G]La\n"},
        {"[G]La\n", [](CSong &s) { s.setKey("A"); }, "[G]La\n\n{key: A}"},
        {"{key: G}\n[G]La\n", [](CSong &s) { s.convertToNashville(); }, "{key: G}\n[1]La\n"},
        {"{key: G}\n[1]La\n", [](CSong &s) { s.convertFromNashville(); }, "{key: G}\n[G]La\n"},
        // Mixed: the kind most lines have; none: LF, as for a new file.
        {"a\r\nb\nc\nd", [](CSong &s) { s.setTitle("T"); }, "{title: T}\na\nb\nc\nd"},
        {"[G]La", [](CSong &s) { s.setKey("G"); }, "[G]La\n{key: G}"},
    };
    for (const auto &c : cases) {
        const QString path = home.writeFile(QStringLiteral("Songs/Breaks.pro"), c.file);
        CSong song(path, options);
        c.command(song);
        ASSERT_TRUE(song.save());
        EXPECT_EQ(readAll(path), c.expected) << c.file;
    }

    // A text replaced before the file was read keeps the file's breaks too.
    const QString path = home.writeFile(QStringLiteral("Songs/Unread.pro"), "x\ny\n");
    CSong unread(path, options);
    // The CR LF text replaces the file's text before it is read, and the save still writes the
    // file's LF breaks.
    unread.setText("{title: A}\r\nB");
    ASSERT_TRUE(unread.save());
    EXPECT_EQ(readAll(path), "{title: A}\nB");

    CSong fresh = newSong("{title: New}\r\n[G]La\r\n");
    ASSERT_TRUE(fresh.save());
    EXPECT_EQ(readAll(fresh.getPath()), "{title: New}\n[G]La\n");
    // getText reads the CR LF file first, so the export follows the song's breaks and not LF.
    CSong crlf = CSong(home.writeFile(QStringLiteral("Songs/Crlf.pro"), "{title: C}\r\n"), options);
    crlf.getText();
    ASSERT_TRUE(crlf.exportTo(home.filePath("Crlf.txt")));
    EXPECT_EQ(readAll(home.filePath("Crlf.txt")), "C\r\n") << "an export follows its song";
}

TEST_F(SongSaveTest, SaveKeepsThePermissionsAndRefreshesTheFileTime)
{
    const QString path = home.writeFile(QStringLiteral("Songs/Private.pro"), "{title: Private}");
    // Owner read and write plus group read, a set a rewrite could easily lose.
    const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, permissions));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Sets a fixed old modification time so the check after the save can see that the save
        // refreshed it.
        file.setFileTime(QDateTime::fromSecsSinceEpoch(1000000000), QFileDevice::FileModificationTime);
    }
    CSong song(path, options);
    EXPECT_EQ(song.getFileTime(), 1000000000);
    song.setText(QStringLiteral("{title: Changed}"));
    ASSERT_TRUE(song.save());
    // Both sides go through the same mask, so only those permission bits are compared.
    EXPECT_EQ(QFileInfo(path).permissions() & 0x7077, permissions & 0x7077);
    EXPECT_GT(song.getFileTime(), 1000000000);
}

// A write that fails part-way must leave the user's song as it was.
TEST_F(SongSaveTest, FailedWriteKeepsTheOldFileAndTellsWhy)
{
    const QByteArray old = "{title: Old}\r\n[G]Every byte of this stays.\r\n";
    const QString path = home.writeFile(QStringLiteral("Songs/Big.pro"), old);
    CSong song(path, options);
    // 20000 characters are far past the 100 given to the limit below, so the write fails part-way
    // through.
    const QString text = QStringLiteral("{title: Big}\r\n") + QString(20000, u'x');
    song.setText(text);
    bool idleDuringMessage = false;
    struct IdleCheck : RecordingUserPrompt {
        bool *idle;
        explicit IdleCheck(bool *flag) : idle(flag) {}
        // Records whether any save is still marked as running while the error is shown; the test
        // expects the marker to have ended before the message.
        Answer message(const QString &t, Icon icon, Buttons buttons) override
        {
            *idle = SaveInProgress::waitUntilIdle(0);
            return RecordingUserPrompt::message(t, icon, buttons);
        }
    } check(&idleDuringMessage);
    {
        // The limit lasts only for this scope, so the reads and checks after it run without it.
        const FileSizeLimit limit(100);
        EXPECT_FALSE(song.save());
    }
    EXPECT_EQ(readAll(path), old);
    ASSERT_EQ(check.texts.size(), 1);
    EXPECT_EQ(check.texts.first().toStdString(), QStringLiteral("Can't write file %1.\nFile too large").arg(path).toStdString());
    EXPECT_EQ(check.icons.first(), UserPrompt::Icon::Error);
    EXPECT_TRUE(idleDuringMessage);
    // The write is announced once even though it failed; the old bytes, the text in memory and the
    // single file in the folder show nothing else was left behind.
    EXPECT_EQ(observer.written, QStringList{path});
    EXPECT_EQ(song.getText(), text);
    EXPECT_EQ(QDir(options.sourcedir).entryList(QDir::Files), QStringList{"Big.pro"});
}

TEST_F(SongSaveTest, ReadOnlyFolderKeepsTheOldFile)
{
    // The superuser can write into a read-only folder, so the failure this test needs would not
    // happen.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const QString path = home.writeFile(QStringLiteral("Songs/Locked/Song.pro"), "{title: Old}");
    const QString folder = QFileInfo(path).absolutePath();
    // Read and enter only: the file itself can still be written, but nothing can be created in the
    // folder, and the save must fail without touching the old file.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    CSong song(path, options);
    song.setText(QStringLiteral("{title: New}"));
    EXPECT_FALSE(song.save());
    // Permissions are given back before the checks, so a failing assertion does not leave a folder
    // that cannot be written.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(readAll(path), "{title: Old}");
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_TRUE(prompt.texts.first().startsWith(QStringLiteral("Can't write file %1.\n").arg(path)));
}

TEST_F(SongSaveTest, UnreachableFolderFailsWithTheSystemReason)
{
    home.writeFile(QStringLiteral("Songs/Rock"), "a file where the folder should be");
    CSong song = newSong(QStringLiteral("{title: Blocked}"), QStringLiteral("Rock"));
    EXPECT_FALSE(song.save());
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_TRUE(prompt.texts.first().startsWith(QStringLiteral("Can't write file %1/Rock/Blocked.pro.\n").arg(options.sourcedir)));
    // The message must be longer than its fixed start, so it carries a reason after the path.
    EXPECT_GT(prompt.texts.first().size(), QStringLiteral("Can't write file %1/Rock/Blocked.pro.\n").arg(options.sourcedir).size());
    EXPECT_TRUE(observer.created.isEmpty());
}

TEST_F(SongSaveTest, CategoryNeverLeadsOutOfTheSongDirectory)
{
    // A category that climbs out of Songs is refused, one message is shown and no folder is
    // created beside Songs.
    CSong song = newSong(QStringLiteral("{title: Escape}"), QStringLiteral("../Outside"));
    EXPECT_FALSE(song.save());
    EXPECT_FALSE(QFileInfo::exists(home.filePath("Outside")));
    EXPECT_EQ(prompt.texts.size(), 1);
}

// A title of 300 bytes made a file name the file system refused, and one with
// an escape character a file that a terminal listing obeyed: a new song with
// such a title could not be saved, or was saved where it should not be.
TEST_F(SongSaveTest, NewSongsOfAnyTitleAreSavedInTheSongFolder)
{
    for (const HostileName &hostile : hostileNames()) {
        // Every hostile text is tried both as the title and as the subtitle, since both go into
        // the file name.
        for (const QString &text : {"{title: " + hostile.text() + "}\nLa", "{title: T}\n{st: " + hostile.text() + "}"}) {
            CSong song = newSong(text);
            ASSERT_TRUE(song.save()) << hostile.label;
            EXPECT_TRUE(liesDirectlyIn(song.getPath(), options.sourcedir)) << hostile.label << qPrintable(song.getPath());
            // Written with the song's line breaks; a zero byte would end the text on reading.
            const QString expected = QString(text).replace(u'\r', u'\n').remove(QChar(0));
            EXPECT_EQ(QString::fromUtf8(readAll(song.getPath())), expected) << hostile.label;
            // The export name is built from the same title, so it must also be a plain file name.
            const QString exportName = song.makeFileName(false) + ".tab";
            EXPECT_TRUE(isPlainFileName(exportName)) << hostile.label;
        }
    }
    EXPECT_TRUE(prompt.texts.isEmpty()) << qPrintable(prompt.texts.join(u'\n'));
}

TEST_F(SongSaveTest, PdfsAndNotesAreNeverWritten)
{
    const QString pdf = home.writeFile(QStringLiteral("Songs/Sheet.pdf"), "%PDF");
    CSong sheet(pdf, options);
    EXPECT_FALSE(sheet.save());
    CSong note = newSong(QStringLiteral("{title: Note}"));
    note.setNote(true);
    EXPECT_FALSE(note.save());
    EXPECT_EQ(readAll(pdf), "%PDF");
    EXPECT_TRUE(observer.written.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(options.sourcedir + "/Note.pro"));
}

TEST_F(SongSaveTest, ImportReadsTextAndCopiesPdfs)
{
    const QString utf16 = QStringLiteral("{t: I}\n");
    // A UTF-16 little-endian byte order mark followed by the text's UTF-16 code units.
    const QByteArray bytes = "\xFF\xFE" + QByteArray(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2);
    const QString outside = home.writeFile(QStringLiteral("Downloads/Import.TAB"), bytes);
    CSong song(options);
    song.setCategory(QStringLiteral("Folk"));
    // Importing a text file reads it into memory only: the path stays empty, the breaks become CR
    // LF, and the later save names it after the title in the song's category.
    ASSERT_TRUE(song.loadFromFile(outside));
    EXPECT_EQ(song.getPath(), "");
    EXPECT_EQ(song.getText(), "{t: I}\r\n");
    ASSERT_TRUE(song.save());
    EXPECT_EQ(song.getPath(), options.sourcedir + "/Folk/I.pro");

    options.cursongcategory = QStringLiteral("Sheets");
    // The category folder exists beforehand; the PDF is copied into the folder of
    // options.cursongcategory at once, under its own name.
    QDir().mkpath(options.sourcedir + "/Sheets");
    const QString sheet = home.writeFile(QStringLiteral("Downloads/Score.pdf"), "%PDF-1.7");
    CSong pdf(options);
    ASSERT_TRUE(pdf.loadFromFile(sheet));
    EXPECT_TRUE(pdf.isPdf());
    EXPECT_EQ(pdf.getPath(), options.sourcedir + "/Sheets/Score.pdf");
    EXPECT_EQ(readAll(pdf.getPath()), "%PDF-1.7");
    EXPECT_FALSE(CSong(options).loadFromFile(home.filePath("Downloads/missing.pro")));
}

// A PDF imported onto a disk that ran out of room replaced the sheet of that
// name with a cut-off file (an empty one when it was small) and counted as imported.
TEST_F(SongSaveTest, PdfImportThatRunsOutOfRoomKeepsTheOldSheet)
{
    const QString old = home.writeFile(QStringLiteral("Songs/Score.pdf"), "%PDF old");
    // One size fits within the write buffer and one goes beyond it, so the failure comes either at
    // the final flush or during copying.
    for (const int size : {3000, 200000}) { // within the write buffer and beyond it
        const QString sheet = home.writeFile(QStringLiteral("Downloads/Score.pdf"), "%PDF" + QByteArray(size, 'p'));
        CSong pdf(options);
        QString error;
        {
            const FileSizeLimit limit(1000);
            // Both sizes pass the limit of 1000 bytes, so every import fails, leaves the existing
            // Score.pdf as it was and fills the error.
            EXPECT_FALSE(pdf.loadFromFile(sheet, &error)) << size;
        }
        EXPECT_EQ(readAll(old), "%PDF old") << size;
        EXPECT_FALSE(error.isEmpty()) << size;
    }
}

TEST(SaveInProgressTest, WaitEndsWhenTheSaveEndsOrTheTimeRunsOut)
{
    // With no marker alive, a wait of zero returns true at once.
    EXPECT_TRUE(SaveInProgress::waitUntilIdle(0));
    auto marker = std::make_unique<SaveInProgress>();
    // While a marker is alive, a wait of 20 ms runs out and returns false.
    EXPECT_FALSE(SaveInProgress::waitUntilIdle(20));
    bool waited = false;
    std::thread waiter([&] { waited = SaveInProgress::waitUntilIdle(10000); });
    // Gives the thread time to be waiting before finish is called; the result is checked only
    // after join.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    marker->finish();
    waiter.join();
    EXPECT_TRUE(waited);
    // Destroyed after finish; once it is gone, a wait of zero returns true again.
    marker.reset();
    EXPECT_TRUE(SaveInProgress::waitUntilIdle(0));
}
